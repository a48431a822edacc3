/*
 * Builds the frame of an account page, with a menu row, the page's child and a footer in a centred
 * column, and a card offering the same language and theme choices as combo boxes. Neither widget
 * keeps the choice as its own: a pick goes to the ThemeProvider found from the widget, and
 * refresh(), bound through kit::bindTheme, reads the provider and dresses the controls. Without a
 * provider they show Soomaali and the system mode, and a pick changes nothing. The frame also
 * follows the on-screen keyboard and hides the footer while it takes up height.
 */
#include "ui/frames/account_surface.h"
#include "ui/kit/combo_wheel.h"

#include "core/localization.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString menuSheet(const ColorScheme &c) {
    // Each arg() call fills the lowest place markers still left, so the calls must keep this
    // order. %3 stands in both the least and the greatest height, which fixes the height of a row.
    return QStringLiteral("QMenu { background: %1; color: %2; border-radius: 12px; padding: 6px 0; }"
                          "QMenu::item { min-height: %3px; max-height: %3px; padding: 0 24px 0 12px; }"
                          "QMenu::item:selected { background: %4; color: %5; }"
                          "QMenu::indicator { width: 18px; height: 18px; padding-left: 8px; }")
        .arg(kit::css(c.surfaceContainer), kit::css(c.onSurface))
        .arg(AccountSurface::menuItemHeight)
        .arg(kit::css(c.secondaryContainer), kit::css(c.onSecondaryContainer));
}

QAction *menuItem(QMenu *menu, QActionGroup *group, const QVariant &value) {
    // The text starts empty and is set by the caller or by refresh(). The value travels in the
    // action's data, and the group, exclusive by default, keeps one item checked.
    QAction *action = menu->addAction(QString());
    action->setCheckable(true);
    action->setData(value);
    group->addAction(action);
    return action;
}

void popUnder(QMenu *menu, QWidget *button) {
    // popup(), not exec(): no nested event loop.
    menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
}

} // namespace

AccountSurface::AccountSurface(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("accountSurface"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("accountColumn"));
    column_->setMaximumWidth(maxWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The side stretches have factor 0, so the column takes the width first, up to its maximum,
    // and what remains is split between the sides, which centres it.
    outer->addStretch(0);
    outer->addWidget(column_, 1);
    outer->addStretch(0);

    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);
    auto *menus = new QHBoxLayout;
    menus->setContentsMargins(16, 4, 16, 4);
    menus->setSpacing(4);
    bar_ = params.bar;
    // The bar becomes the column's child and takes the free width of the row. Without one an empty
    // stretch does so, and the two buttons stay at the right end either way.
    if (bar_) {
        bar_->setParent(column_);
        menus->addWidget(bar_, 1);
    } else {
        menus->addStretch(1);
    }
    language_ = new QToolButton(column_);
    language_->setObjectName(QStringLiteral("languageMenuButton"));
    language_->setCursor(Qt::PointingHandCursor);
    theme_ = new QToolButton(column_);
    theme_->setObjectName(QStringLiteral("themeMenuButton"));
    theme_->setCursor(Qt::PointingHandCursor);
    theme_->setFixedSize(40, 40);
    theme_->setIconSize(QSize(24, 24));
    menus->addWidget(language_);
    menus->addWidget(theme_);
    columnLayout_->addLayout(menus);
    footer_ = new BelvantorFooter(column_);
    // The footer sits at index 1 until setChild() inserts the page there and pushes it down to 2.
    columnLayout_->addWidget(footer_);

    languageMenu_ = new QMenu(this);
    languageMenu_->setObjectName(QStringLiteral("languageMenu"));
    // A menu is a window of its own, and without this attribute it would not inherit the font and
    // palette set on this widget.
    languageMenu_->setAttribute(Qt::WA_WindowPropagation);
    auto *languages = new QActionGroup(languageMenu_);
    // The codes given as data are the ones refresh() compares with the provider's language to set
    // the check mark.
    menuItem(languageMenu_, languages, QStringLiteral("so"))->setText(QStringLiteral("Soomaali"));
    menuItem(languageMenu_, languages, QStringLiteral("en"))->setText(QStringLiteral("English"));
    // triggered comes from a user's pick and not from setChecked(), so refresh() can set the marks
    // without calling the provider again.
    connect(languages, &QActionGroup::triggered, this, [this](QAction *action) {
        if (ThemeProvider *provider = ThemeProvider::of(this))
            provider->setLanguage(action->data().toString());
    });
    themeMenu_ = new QMenu(this);
    themeMenu_->setObjectName(QStringLiteral("themeMenu"));
    themeMenu_->setAttribute(Qt::WA_WindowPropagation);
    auto *modes = new QActionGroup(themeMenu_);
    // The order matters: refresh() gives the items their names by index.
    for (const AppThemeMode mode : {AppThemeMode::System, AppThemeMode::Light, AppThemeMode::Dark})
        menuItem(themeMenu_, modes, QVariant::fromValue(static_cast<int>(mode)));
    connect(modes, &QActionGroup::triggered, this, [this](QAction *action) {
        if (ThemeProvider *provider = ThemeProvider::of(this))
            provider->setThemeMode(static_cast<AppThemeMode>(action->data().toInt()));
    });
    connect(language_, &QToolButton::clicked, this, [this] { popUnder(languageMenu_, language_); });
    connect(theme_, &QToolButton::clicked, this, [this] { popUnder(themeMenu_, theme_); });

    // This has to wait until the footer exists, because followKeyboard() sets the inset at once
    // and that shows or hides the footer.
    followKeyboard();
    kit::bindTheme(this, [this] { refresh(); });
    setChild(params.child);
}

void AccountSurface::setChild(QWidget *child) {
    // Without this test, setting the same child again would schedule the deletion of the widget
    // about to be shown.
    if (child_ == child)
        return;
    if (child_) {
        columnLayout_->removeWidget(child_);
        child_->hide();
        // The old child leaves the widget tree at once, while its deletion waits for the event
        // loop, so the swap may be started from one of its own signals.
        child_->setParent(nullptr);
        child_->deleteLater();
    }
    child_ = child;
    if (child) {
        // Index 1 lies between the menu row and the footer, and the stretch gives the child the
        // spare height. show() is needed because a widget added to a visible parent stays hidden;
        // a null child leaves the place empty.
        columnLayout_->insertWidget(1, child, 1);
        child->show();
    }
}

void AccountSurface::refresh() {
    const ThemeProvider *provider = ThemeProvider::of(this);
    // Any language other than "en" counts as Soomaali, here and in the check marks below.
    const bool english = provider && provider->language() == u"en";
    const AppThemeMode mode = provider ? provider->themeMode() : AppThemeMode::System;
    const ColorScheme &c = kit::colors(this);

    // Each language is named in its own words, so this text does not go through appText.
    language_->setText(english ? QStringLiteral("English") : QStringLiteral("Soomaali"));
    language_->setToolTip(appText(this, QStringLiteral("Luqadda")));
    language_->setAccessibleName(language_->toolTip());
    const QString buttonSheet =
        QStringLiteral("QToolButton { background: transparent; color: %1; border: none;"
                       " border-radius: 20px; min-height: 40px; padding: 0 12px; }"
                       "QToolButton:hover { background: %2; }"
                       "QToolButton:focus { border: 2px solid %3; outline: none; }")
            .arg(kit::css(c.onSurface), kit::css(c.onSurface, 0.08), kit::css(c.primary));
    language_->setStyleSheet(buttonSheet);
    language_->setFont(kit::font(TextStyle::labelLarge));
    for (QAction *action : languageMenu_->actions())
        action->setChecked(action->data().toString() == (english ? u"en" : u"so"));

    // The icon follows isDarkMode(), while the check mark in the menu follows the chosen mode,
    // which may be the system's.
    darkIcon_ = provider && provider->isDarkMode();
    theme_->setIcon(QIcon(kit::tinted(kitIcon(darkIcon_ ? KitIcon::darkMode : KitIcon::lightMode), 24,
                                      c.onSurfaceVariant, devicePixelRatioF())));
    theme_->setToolTip(appText(this, QStringLiteral("Muuqaalka")));
    theme_->setAccessibleName(theme_->toolTip());
    // The shared sheet pads 12 on each side, which would leave 40 - 24 = 16 pixels for an icon 24
    // wide, so the padding is taken away here.
    theme_->setStyleSheet(buttonSheet + QStringLiteral("QToolButton { padding: 0; }"));
    // In the order of the menu's items as the constructor adds them: system, light, dark.
    const QStringList names = QStringList{appText(this, QStringLiteral("Raac qalabka")),
                                          appText(this, QStringLiteral("Qaabka cad")),
                                          appText(this, QStringLiteral("Qaabka madow"))};
    const QList<QAction *> modes = themeMenu_->actions();
    for (int i = 0; i < modes.size() && i < names.size(); ++i) {
        modes[i]->setText(names[i]);
        modes[i]->setChecked(static_cast<AppThemeMode>(modes[i]->data().toInt()) == mode);
    }
    languageMenu_->setStyleSheet(menuSheet(c));
    themeMenu_->setStyleSheet(menuSheet(c));
}

void AccountSurface::followKeyboard() {
    QInputMethod *input = QGuiApplication::inputMethod();
    if (!input)
        return;
    const auto update = [this, input] {
        // A hidden keyboard counts as 0 whatever rectangle it still reports. A visible one 291.6
        // high gives 292, and the footer hides.
        setBottomInset(input->isVisible() ? std::max(0, qRound(input->keyboardRectangle().height())) : 0);
    };
    connect(input, &QInputMethod::visibleChanged, this, update);
    connect(input, &QInputMethod::keyboardRectangleChanged, this, update);
    // The keyboard may already be up when the surface is built, and then no signal would tell of
    // it.
    update();
}

void AccountSurface::setBottomInset(int inset) {
    bottomInset_ = inset;
    footer_->setVisible(inset == 0);
}

// ---- AppearanceSettings ----

AppearanceSettings::AppearanceSettings(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appearanceSettings"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(17, 17, 17, 17); // the border, then 16 of padding
    layout_->setSpacing(16);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("appearanceTitle"));
    layout_->addWidget(title_);
    // Only the title is made in the constructor; the two fields are built by refresh().
    kit::bindTheme(this, [this] { refresh(); });
}

// Wraps the combo box in a new widget with a caption above it and two labels inside it, for the
// icon and the arrow. They stay empty here: dress() in refresh() finds them by their object names,
// so the names must match in both places.
QWidget *AppearanceSettings::labelled(QComboBox *field) {
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *caption = kit::plainLabel(box);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(caption);
    field->setParent(box);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->setFont(kit::font(TextStyle::bodyLarge));
    // The left padding clears the icon, which starts at 14 and is 20 wide: 34, plus a gap of 10.
    // On the right, 14 + 20 leaves 6. The style's own arrow is switched off because a label draws
    // it.
    field->setStyleSheet(
        QStringLiteral("QComboBox { padding-left: 44px; padding-right: 40px; }"
                       "QComboBox::drop-down { border: none; background: transparent; width: 0; }"
                       "QComboBox::down-arrow { image: none; width: 0; }"));
    auto *iconLabel = kit::plainLabel(field);
    iconLabel->setObjectName(QStringLiteral("fieldIcon"));
    // Clicks on the icon, and on the arrow below, pass through to the combo box and open it.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconLabel->setFixedSize(20, 20);
    iconLabel->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
    auto *arrow = kit::plainLabel(field);
    arrow->setObjectName(QStringLiteral("fieldArrow"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setFixedSize(20, 20);
    arrow->setStyleSheet(iconLabel->styleSheet());
    // Keep the icon at the field's start and the arrow at its end, centred on its height.
    class IconPlacer : public QObject {
    public:
        IconPlacer(QComboBox *combo, QLabel *icon, QLabel *arrow)
            : QObject(combo), icon_(icon), arrow_(arrow) {
            combo->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Resize) {
                auto *combo = static_cast<QWidget *>(watched);
                // In a field 300 wide and 48 high the icon sits at (14, 14) and the arrow at x =
                // 300 - 14 - 20 = 266.
                icon_->move(14, (combo->height() - icon_->height()) / 2);
                arrow_->move(combo->width() - 14 - arrow_->width(), (combo->height() - arrow_->height()) / 2);
            }
            // False lets the combo box handle the resize itself as well.
            return false;
        }

    private:
        QLabel *icon_;
        QLabel *arrow_;
    };
    // The combo box is its parent and deletes it. It is in place before the field joins the
    // layout, so the first resize reaches it.
    new IconPlacer(field, iconLabel, arrow);
    column->addWidget(field);
    return box;
}

void AppearanceSettings::refresh() {
    const ThemeProvider *provider = ThemeProvider::of(this);
    const QString language = provider ? provider->language() : QStringLiteral("so");
    const AppThemeMode mode = provider ? provider->themeMode() : AppThemeMode::System;
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium));
    title_->setText(appText(this, QStringLiteral("Muuqaalka iyo luqadda")));

    const QList<std::pair<QString, AppThemeMode>> themeItems{
        {QStringLiteral("Qalabka"), AppThemeMode::System},
        {QStringLiteral("Cad"), AppThemeMode::Light},
        {QStringLiteral("Madow"), AppThemeMode::Dark}};
    // Position 0 is the title, so the language box goes to 1 and the theme box to 2. The old box
    // is hidden at once because it lives on until the event loop deletes it.
    const auto replace = [this](QPointer<QWidget> &box, QWidget *next, int position) {
        if (box) {
            layout_->removeWidget(box);
            box->hide();
            box->deleteLater(); // the field may be the one whose choice led here
        }
        box = next;
        layout_->insertWidget(position, next);
    };

    // A field whose value changed is built anew under its new key; otherwise only its texts and
    // colours follow the language and theme.
    const QString languageKey = QStringLiteral("customer-language-") + language;
    // When the language goes from "so" to "en", the key changes from customer-language-so to
    // customer-language-en and a new box is built. A change of theme alone leaves this field as it
    // is.
    if (languageKey != languageKey_ || !languageField_) {
        auto *languages = new QComboBox;
        kit::keepWheelForScrolling(languages);
        languages->setObjectName(languageKey);
        languages->addItem(QStringLiteral("Soomaali"), QStringLiteral("so"));
        languages->addItem(QStringLiteral("English"), QStringLiteral("en"));
        // activated is sent only for a user's choice, so setting the index here does not call the
        // provider.
        languages->setCurrentIndex(language == u"en" ? 1 : 0);
        connect(languages, &QComboBox::activated, this, [this, languages](int index) {
            const QVariant value = languages->itemData(index);
            // An index without an item yields an invalid value, which is ignored.
            if (value.isValid())
                if (ThemeProvider *holder = ThemeProvider::of(this))
                    holder->setLanguage(value.toString());
        });
        replace(languageBox_, labelled(languages), 1);
        languageField_ = languages;
        languageKey_ = languageKey;
    }
    const QString themeKey = QStringLiteral("customer-theme-") + themeModeName(mode);
    if (themeKey != themeKey_ || !themeField_) {
        auto *themes = new QComboBox;
        kit::keepWheelForScrolling(themes);
        themes->setObjectName(themeKey);
        for (const auto &[name, value] : themeItems) {
            themes->addItem(name, static_cast<int>(value));
            // The item just added is the last one, so count() - 1 is its index.
            if (value == mode)
                themes->setCurrentIndex(themes->count() - 1);
        }
        connect(themes, &QComboBox::activated, this, [this, themes](int index) {
            const QVariant value = themes->itemData(index);
            if (value.isValid())
                if (ThemeProvider *holder = ThemeProvider::of(this))
                    holder->setThemeMode(static_cast<AppThemeMode>(value.toInt()));
        });
        replace(themeBox_, labelled(themes), 2);
        themeField_ = themes;
        themeKey_ = themeKey;
    }

    // Runs on every refresh, for new and kept boxes alike, so that texts, colours and icons follow
    // the language and theme without a rebuild.
    const auto dress = [this, &c](QWidget *box, const QString &label, const QIcon &icon) {
        auto *caption = box->findChild<QLabel *>(QStringLiteral("fieldLabel"));
        kit::styleLabel(caption, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 500));
        caption->setText(label);
        auto *field = box->findChild<QComboBox *>();
        field->setAccessibleName(label);
        field->findChild<QLabel *>(QStringLiteral("fieldIcon"))
            ->setPixmap(kit::tinted(icon, 20, c.onSurfaceVariant, devicePixelRatioF()));
        field->findChild<QLabel *>(QStringLiteral("fieldArrow"))
            ->setPixmap(
                kit::tinted(kitIcon(KitIcon::expandMore), 20, c.onSurfaceVariant, devicePixelRatioF()));
    };
    dress(languageBox_, appText(this, QStringLiteral("Luqadda")), kitIcon(KitIcon::translate));
    dress(themeBox_, appText(this, QStringLiteral("Muuqaalka")), kitIcon(KitIcon::contrast));
    // The items were added in the order of themeItems, so the index matches. Only the text
    // changes; the item's data and the selection stay.
    for (int i = 0; i < themeItems.size() && i < themeField_->count(); ++i)
        themeField_->setItemText(i, appText(this, themeItems[i].first));
    // paintEvent() reads the colours itself, so a new theme needs a repaint even when the size
    // stays the same.
    update();
}

void AppearanceSettings::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.outlineVariant, 1));
    painter.setBrush(c.surface);
    // A pen 1 wide is centred on its path. Moved in by half a pixel, the path of a card 200 wide
    // runs from 0.5 to 199.5, and the border fills whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
