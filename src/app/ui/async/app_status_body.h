#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class QBoxLayout;
class QLabel;

// The body of a full-page status notice: at least as tall as the view and scrolling when taller,
// its content centred, at most 560 wide with 24 of padding: a round badge with the icon, the title,
// the message, the actions at the column's width and the brand footer.
class AppStatusBody : public QScrollArea {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QString message{};
        QIcon icon{};
        QList<QWidget *> actions{}; // the body takes them over
        bool showFooter = true;
    };
    static constexpr int maxContentWidth = 560;
    static constexpr int badgeRadius = 52;
    static constexpr int iconSize = 48;

    explicit AppStatusBody(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QWidget *column() const { return column_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *messageLabel() const { return message_; }
    QWidget *badge() const { return badge_; }
    QWidget *footer() const { return footer_; }

private:
    void refresh();

    Params params_;
    QWidget *column_;
    QWidget *badge_;
    QLabel *title_;
    QLabel *message_;
    QBoxLayout *actionsLayout_;
    QWidget *footer_;
    QList<QPointer<QWidget>> actions_;
};
