#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus ring of every control. The text inputs draw their own focused border (the
// theme's style sheet); every other control that takes the focus from the keyboard (Tab, a shortcut,
// a route that opens on it) gets this ring around it: a rounded line in the theme's ring colour (the
// style sheet's "QWidget#focusRing { color: ... }"), two pixels outside the control, above its
// siblings. It follows the control as it moves, resizes, shows and hides, and goes when the focus
// leaves it or the control was focused by a click.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 3;
    static constexpr int width = 2;

    // Follows the application's focus from now on (once per application; later calls do nothing).
    static void install();
    // The ring now shown, and the control it surrounds (none while no ring shows).
    static FocusRing *current();
    QWidget *target() const { return target_; }
    // Whether a control focused from the keyboard gets the ring (a text input draws its own).
    static bool drawsRingFor(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class FocusRingAccess;
    explicit FocusRing(QWidget *target);
    void follow(QWidget *target);
    void place();

    QPointer<QWidget> target_;
};
