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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString title_;
    SettingsAppBar *bar_;
    QPointer<ThemeProvider> theme_;
};
