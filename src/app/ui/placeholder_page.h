#pragma once

#include <QPointer>
#include <QWidget>

class SettingsAppBar;
class ThemeProvider;

// A page that stands in for one that is not part of the program yet: an app bar with the entry's
// title (and a back button) and nothing else.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // `title` is a source text, shown through appText in the interface language.
    explicit PlaceholderPage(QString title, QWidget *parent = nullptr);
    QString title() const { return title_; }
    // A sign-out button in the app bar, for a stand-in that is the only page of a signed-in account;
    // it ends the session here and on the service.
    void addSignOut();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString title_;
    SettingsAppBar *bar_;
    QPointer<ThemeProvider> theme_;
    QList<QWidget *> actions_;
};
