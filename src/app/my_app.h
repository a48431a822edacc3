#pragma once

#include <QFrame>

class Navigator;
class Registry;
class ThemeProvider;
class UpdateService;

// The application frame: the registry of state holders, the root navigator under the global keys and
// the themes and language of the theme holder, applied to the whole application on every change.
class MyApp : public QFrame {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    Registry &registry() { return *registry_; }
    Navigator *rootNavigator() const { return root_; }
    static constexpr const char *title = "Quorvane";

private:
    void applyTheme();

    UpdateService *updateService_;
    Registry *registry_;
    Navigator *root_;
    ThemeProvider *theme_;
};
