#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A titled card grouping related fields: a head row (the icon on a primary-container tile, the title
// with the optional subtitle under it, the optional trailing button) and, 24 lower, the child at the
// card's full width. Surface colour, a one-pixel outline-variant border at 60 %, corners of 24, 20 of
// padding.
class FormSection : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QString subtitle{};
        QIcon icon{};
        QWidget *child = nullptr;    // the section takes it over
        QWidget *trailing = nullptr; // an icon button; the section takes it over
    };
    static constexpr int radius = 24;
    static constexpr int padding = 20;
    static constexpr int iconSize = 22;
    static constexpr int tileRadius = 14;
    static constexpr int tilePadding = 11;
    static constexpr int childGap = 24;

    explicit FormSection(Params params, QWidget *parent = nullptr);
    // A section of `child` under `icon` whose title and subtitle are source texts, shown in the
    // page's language (again on every change of it); an empty subtitle shows none.
    static FormSection *translated(const QIcon &icon, QWidget *child, const QString &title,
                                   const QString &subtitle = {}, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QWidget *iconTile() const { return tile_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    QWidget *textColumn() const { return texts_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Params params_;
    QWidget *tile_;
    QWidget *texts_;
    QLabel *title_;
    QLabel *subtitle_;
    QWidget *subtitleGap_;
    QHBoxLayout *head_;
    QVBoxLayout *body_;
    QPointer<QWidget> child_;
    QPointer<QWidget> trailing_;
};

// A quiet hint box: the icon (20) and the message (13-pixel text, line height 1.5), both in the
// on-secondary-container colour on the secondary container, corners of 14 and 14 of padding.
class FormNotice : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString message{};
        QIcon icon{};
    };
    static constexpr int radius = 14;
    static constexpr int padding = 14;
    static constexpr int iconSize = 20;
    static constexpr int gap = 10;

    explicit FormNotice(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QLabel *messageLabel() const { return message_; }
    QLabel *iconLabel() const { return icon_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Params params_;
    QLabel *icon_;
    QLabel *message_;
};
