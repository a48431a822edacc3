#pragma once

#include "ui/theme/app_theme.h"

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include <functional>

class AppLoading;
class QAbstractButton;
class QLabel;

// The filled button of forms and status pages, as wide as its parent. While `loading` it is disabled
// and shows a busy indicator of size 22 in place of the label; without `onPressed` it is disabled.
class AppButton : public QPushButton {
    Q_OBJECT
public:
    struct Params {
        QString label{};
        std::function<void()> onPressed{};
        bool loading = false;
    };
    static constexpr int loadingSize = 22;

    explicit AppButton(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    AppLoading *loadingIndicator() const { return loading_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    Params params_;
    AppLoading *loading_;
};

// The kit's other button kinds, coloured from the theme and following its changes.
namespace kit {
// A text button (flat, no fill) in a colour role, primary unless told, with an optional leading icon.
QPushButton *textButton(const QString &text, const QIcon &icon = {}, QWidget *parent = nullptr,
                        QColor ColorScheme::*role = &ColorScheme::primary);
// An outlined button in the primary colour with a rounded one-pixel outline and an optional icon.
QPushButton *outlinedButton(const QString &text, const QIcon &icon = {}, QWidget *parent = nullptr);
// A round 40-pixel icon button with a 24-pixel icon and a tooltip (also its accessible name).
QToolButton *iconButton(const QIcon &icon, const QString &toolTip, QWidget *parent = nullptr);
// Sets the tooltip of `widget`, which is also its accessible name.
void setTip(QWidget *widget, const QString &toolTip);
// A one-colour icon shown at `size` in the theme's `role` colour, drawn again on every theme change.
void iconFollowsTheme(QAbstractButton *button, const QIcon &icon, int size, QColor ColorScheme::*role);
void pixmapFollowsTheme(QLabel *label, const QIcon &icon, int size, QColor ColorScheme::*role);
// A fixed text of the code, shown in the interface language in the theme's `role` colour and `font`,
// set again on every change of theme or language.
void textFollowsTheme(QLabel *label, const QString &text, QColor ColorScheme::*role, const QFont &font);
} // namespace kit
