#pragma once

#include "data/settings/theme_provider.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

class BelvantorFooter;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

// The frame of the sign-in family of pages: centred at most 620 wide, a row at the top with the
// page's own bar at its start (a back button, a title) and the language menu and the theme menu at
// its end, the page's content taking the rest of the height and the brand footer while no on-screen
// keyboard covers the bottom of the window. The menus' texts are chosen by the language directly
// (not through the text tables).
class AccountSurface : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QWidget *child = nullptr; // the surface takes it over
        QWidget *bar = nullptr;   // at the start of the top row, taking the room the menus leave
    };
    static constexpr int maxWidth = 620;
    static constexpr int menuItemHeight = 48;

    explicit AccountSurface(Params params, QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return child_; }

    QToolButton *languageButton() const { return language_; }
    QToolButton *themeButton() const { return theme_; }
    QMenu *languageMenu() const { return languageMenu_; }
    QMenu *themeMenu() const { return themeMenu_; }
    BelvantorFooter *footer() const { return footer_; }
    QWidget *column() const { return column_; }
    bool isShowingDarkIcon() const { return darkIcon_; }

    // The height the on-screen keyboard covers at the bottom of the window; the footer shows only at 0.
    // Follows the input method by itself; tests may set it.
    void setBottomInset(int inset);

private:
    void refresh();
    void followKeyboard();

    QWidget *column_;
    QVBoxLayout *columnLayout_;
    QToolButton *language_;
    QToolButton *theme_;
    QMenu *languageMenu_;
    QMenu *themeMenu_;
    BelvantorFooter *footer_;
    QPointer<QWidget> child_;
    QWidget *bar_ = nullptr;
    int bottomInset_ = 0;
    bool darkIcon_ = false;
};

// The appearance card of the customer's settings: the title, the language field and the theme field,
// each built anew (under a new object name, "customer-language-<language>" and
// "customer-theme-<mode>") whenever the setting changes, by this card or another way.
class AppearanceSettings : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceSettings(QWidget *parent = nullptr);

    QComboBox *languageField() const { return languageField_; }
    QComboBox *themeField() const { return themeField_; }
    QLabel *titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QWidget *labelled(QComboBox *field); // the field under its caption, an icon at its start

    QVBoxLayout *layout_;
    QLabel *title_;
    QPointer<QWidget> languageBox_;
    QPointer<QWidget> themeBox_;
    QPointer<QComboBox> languageField_;
    QPointer<QComboBox> themeField_;
    QString languageKey_;
    QString themeKey_;
};
