#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The app bar of the catalogue and settings pages: 76 high at any width, the title in the large
// title style at 20 pixels and weight 700 on at most two lines, the actions at its end. With
// `showBack`, a back button stands before the title whenever the page's navigator can go back from it.
// With `centerTitle` the title is centred between the back button and the actions.
class PageAppBar : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QList<QWidget *> actions{}; // the bar takes them over
        bool showBack = true;
        bool centerTitle = false; // the title centred in the bar, as the long list pages have it
    };
    static constexpr int barHeight = 76;
    static constexpr int titlePixels = 20;
    static constexpr int maxTitleLines = 2;

    explicit PageAppBar(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QLabel *titleLabel() const { return title_; }
    QToolButton *backButton() const { return back_; }
    QString shownTitle() const; // the title as laid out, lines joined by "\n", elided after two

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void updateBack();
    void layoutTitle();

    Params params_;
    QToolButton *back_;
    QLabel *title_;
    QHBoxLayout *row_;
    QHBoxLayout *actionsRow_;
    QList<QPointer<QWidget>> actions_;
    QMetaObject::Connection stackLink_;
};

namespace kit {
// The tooltip of back buttons, a label of the toolkit's own: "Dib u noqo" in Somali, "Back" in English.
QString backTooltip(const QObject *context);
// F5 runs `refresh`, with the focus anywhere on `page` (as the page's refresh button does).
void onRefreshKey(QWidget *page, std::function<void()> refresh);
} // namespace kit
