#pragma once

#include <QIcon>
#include <QPushButton>

// The extended floating button of a list page (an icon and a label in the primary-container
// colours, corners of 16, a soft shadow), kept by its page at the bottom right over the list.
class FloatingActionButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 56;
    static constexpr int margin = 16;

    explicit FloatingActionButton(QWidget *parent = nullptr);

    void setContent(const QString &label, const QIcon &icon);
    // Moves it to the bottom right of its parent.
    void place();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon icon_;
};
