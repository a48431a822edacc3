#pragma once

#include "ui/theme/app_theme.h"

#include <QIcon>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The bordered panel of the business lists: the child in a surface-coloured box with a one-pixel
// outline-variant border, corners of 20 and 16 of padding, with a margin of 16 across, 8 above and
// 12 below.
class CollectionPanel : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QWidget *child = nullptr; // the panel takes it over
    };
    static constexpr QMargins margin{16, 8, 16, 12};
    static constexpr int padding = 16;
    static constexpr int radius = 20;

    explicit CollectionPanel(Params params, QWidget *parent = nullptr);
    explicit CollectionPanel(QWidget *child, QWidget *parent = nullptr)
        : CollectionPanel(Params{child}, parent) {}

    void setChild(QWidget *child);
    QWidget *child() const { return child_; }
    QRect boxRect() const; // the painted box, in widget coordinates

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> child_;
};

// The meaning of a badge's colours.
// warning: the error colours (a debt, an overdue date); caution: dark orange on light orange (partly
// done, partly paid, waiting for approval); positive: dark green on light green (approved); gold: a
// top tailor's mark. Every tone's text keeps a contrast of at least 4.5:1 in both themes.
enum class BusinessTone { neutral, primary, warning, success, caution, positive, gold };
Q_DECLARE_METATYPE(BusinessTone)

struct ToneColors {
    QColor background{};
    QColor foreground{};
};
ToneColors businessToneColors(BusinessTone tone, const ColorScheme &colors);

// A small pill showing a status: the optional icon (15, then 5 of space) and the label in the medium
// label style, on the tone's colours, corners of 10, padding 10 across and 7 down.
class BusinessBadge : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{};
        QIcon icon{};
        BusinessTone tone = BusinessTone::neutral;
    };
    static constexpr int radius = 10;
    static constexpr int paddingX = 10;
    static constexpr int paddingY = 7;
    static constexpr int iconSize = 15;
    static constexpr int iconGap = 5;

    explicit BusinessBadge(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QRect iconRect() const; // empty without an icon
    QRect labelRect() const;
    ToneColors toneColors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int lineHeight() const;
    Params params_;
};

// The empty or error state of a list: the icon in a primary-container circle, the title, the
// optional message and, when both a label and an action are given, an outlined retry button.
class BusinessEmptyState : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QString message{};
        QIcon icon{};
        QString actionLabel{};
        std::function<void()> onAction{};
        bool actionEnabled = true; // false: the button shows but cannot be pressed
    };
    static constexpr int padding = 24;
    static constexpr int iconSize = 32;
    static constexpr int circleSize = 64;

    explicit BusinessEmptyState(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *messageLabel() const { return message_; }
    QPushButton *actionButton() const { return action_; } // hidden unless label and action are given

private:
    void refresh();

    Params params_;
    QWidget *circle_;
    QLabel *title_;
    QLabel *message_;
    QWidget *messageGap_;
    QWidget *actionGap_;
    QPushButton *action_;
};

// The coloured card heading a list with a total: the label, the value in a large bold style and the
// optional caption; error-container colours when `warning`, primary-container colours otherwise.
class BusinessSummary : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{};
        QString value{};
        QString caption{};
        bool warning = false;
    };
    static constexpr int radius = 20;
    static constexpr int padding = 20;

    explicit BusinessSummary(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QColor backgroundColor() const;
    QColor textColor() const;
    QLabel *valueLabel() const { return value_; }
    QLabel *captionLabel() const { return caption_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Params params_;
    QLabel *label_;
    QLabel *value_;
    QLabel *caption_;
    QWidget *captionGap_;
};
