#pragma once

#include <QFrame>

class AccessNavigationObserver;
class AppAccessGate;
class Navigator;
class Registry;
class ThemeProvider;
class UpdateService;

// The application frame: the registry of state holders, the root navigator under the global keys inside
// the access gates, and the themes and language of the theme holder, applied to the whole application
// on every change.
class MyApp : public QFrame {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    Registry &registry() { return *registry_; }
    Navigator *rootNavigator() const { return root_; }
    AccessNavigationObserver *accessNavigation() const { return accessNavigation_; }
    static constexpr const char *title = "Quorvane";

private:
    void applyTheme();
    void applyPaletteAndLanguage();
    void applyStyleSheet();

    UpdateService *updateService_;
    Registry *registry_;
    AccessNavigationObserver *accessNavigation_;
    Navigator *root_;
    AppAccessGate *gates_;
    ThemeProvider *theme_;
    bool styleSheetHeld_ = false; // until the first frame has been painted
};
