/*
 * Builds the kit's buttons and the helpers that keep icons, pixmaps and label texts in the theme's
 * colours. AppButton keeps its state in Params: the constructor and setParams both end in refresh,
 * which derives the text, the enabled state and the busy indicator from it, so the three cannot
 * drift apart. The button makers in kit return plain Qt buttons and give bindTheme a callback that
 * reads the colours afresh, because a style sheet or a tinted pixmap holds fixed colours and has
 * to be rebuilt for a new theme.
 */
#include "ui/kit/app_button.h"

#include "core/localization.h"
#include "ui/async/app_loading.h"
#include "ui/kit/kit_style.h"

#include <QLabel>

AppButton::AppButton(Params params, QWidget *parent)
    : QPushButton(parent), params_(std::move(params)), loading_(new AppLoading(loadingSize, this)) {
    setObjectName(QStringLiteral("appButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
        // A press that arrives while loading or without an action does nothing.
        if (!params_.loading && params_.onPressed) {
            const auto action = params_.onPressed; // the action may replace the params
            action();
        }
    });
    refresh();
}

void AppButton::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

// Has to run after each change of params_, since the widget does not read them by itself. Qt draws
// "&&" as one "&", so the label "Save & exit" is set as "Save && exit".
void AppButton::refresh() {
    // A label is plain text: an "&" in it is shown, never taken as a keyboard shortcut marker.
    setText(params_.loading ? QString() : QString(params_.label).replace(u'&', QStringLiteral("&&")));
    // The accessible name takes the label without doubling and keeps it while loading, so a screen
    // reader can still name the button when its visible text is empty.
    setAccessibleName(params_.label);
    setEnabled(params_.onPressed && !params_.loading);
    loading_->setVisible(params_.loading);
    loading_->setGeometry(rect());
}

void AppButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    // The indicator is in no layout, so its geometry has to follow the button's size here as well
    // as in refresh.
    loading_->setGeometry(rect());
}

namespace kit {

void iconFollowsTheme(QAbstractButton *button, const QIcon &icon, int size, QColor ColorScheme::*role) {
    // textButton and outlinedButton pass on an empty icon when their caller gives none; no binding
    // is made then and the button stays text only.
    if (icon.isNull())
        return;
    button->setIconSize(QSize(size, size));
    bindTheme(button, [button, icon, size, role] {
        button->setIcon(QIcon(tinted(icon, size, colors(button).*role, button->devicePixelRatioF())));
    });
}

void pixmapFollowsTheme(QLabel *label, const QIcon &icon, int size, QColor ColorScheme::*role) {
    bindTheme(label, [label, icon, size, role] {
        label->setPixmap(tinted(icon, size, colors(label).*role, label->devicePixelRatioF()));
    });
}

// The text is captured as the code wrote it and looked up with appText in each run; capturing the
// translated text would freeze its language.
void textFollowsTheme(QLabel *label, const QString &text, QColor ColorScheme::*role, const QFont &font) {
    bindTheme(label, [label, text, role, font] {
        styleLabel(label, colors(label).*role, font, appText(label, text));
    });
}

QPushButton *textButton(const QString &text, const QIcon &icon, QWidget *parent, QColor ColorScheme::*role) {
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    bindTheme(button, [button, role] {
        const ColorScheme &c = colors(button);
        // The border adds to the minimum height: 36 + 2 * 2 = 40, twice the radius of 20, so the
        // ends are half circles.
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                             // The focus ring's room is kept when unfocused, so that
                                             // the text is never clipped when the ring shows.
                                             " border: 2px solid transparent;"
                                             " border-radius: 20px; min-height: 36px; padding: 0 10px; }"
                                             "QPushButton:hover { background: %2; }"
                                             "QPushButton:focus { border: 2px solid %1; outline: none; }"
                                             "QPushButton:disabled { color: %3; }")
                                  .arg(css(c.*role), css(c.*role, 0.08), css(c.onSurface, 0.38)));
    });
    iconFollowsTheme(button, icon, 18, role);
    return button;
}

QPushButton *outlinedButton(const QString &text, const QIcon &icon, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    bindTheme(button, [button] {
        const ColorScheme &c = colors(button);
        // Focus widens the border from 1 to 2 and cuts the padding from 20 to 19, so both states
        // take 21 pixels a side and the text does not shift sideways. Between rules of equal
        // weight the later one wins, so :checked has to stay after :hover, or pointing at the
        // chosen segment would hide its fill.
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                             " border: 1px solid %2; border-radius: 20px; min-height: 40px;"
                                             " padding: 0 20px; }"
                                             "QPushButton:hover { background: %3; }"
                                             "QPushButton:focus { border: 2px solid %1; padding: 0 19px;"
                                             " outline: none; }"
                                             // A checkable one (a segment) shows which one is chosen.
                                             "QPushButton:checked { background: %6; color: %7; }"
                                             "QPushButton:disabled { color: %4; border-color: %5; }")
                                  .arg(css(c.primary), css(c.outline), css(c.primary, 0.08),
                                       css(c.onSurface, 0.38), css(c.onSurface, 0.12),
                                       css(c.secondaryContainer), css(c.onSecondaryContainer)));
    });
    iconFollowsTheme(button, icon, 18, &ColorScheme::primary);
    return button;
}

void setTip(QWidget *widget, const QString &toolTip) {
    widget->setToolTip(toolTip);
    widget->setAccessibleName(toolTip);
}

QToolButton *iconButton(const QIcon &icon, const QString &toolTip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // The fixed 40 pixels are twice the radius in the style sheet, which makes the hover fill a
    // circle; a change to one needs the other changed too.
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    bindTheme(button, [button] {
        const ColorScheme &c = colors(button);
        button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none;"
                                             " border-radius: 20px; }"
                                             "QToolButton:hover { background: %1; }"
                                             "QToolButton:focus { border: 2px solid %2; outline: none; }")
                                  .arg(css(c.onSurface, 0.08), css(c.primary)));
    });
    iconFollowsTheme(button, icon, 24, &ColorScheme::onSurfaceVariant);
    return button;
}

} // namespace kit
