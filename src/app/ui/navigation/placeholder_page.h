#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppButton;
class QVBoxLayout;
class PageAppBar;
class ThemeProvider;

// A page that stands in for one that is not part of the program yet: an app bar with the entry's
// title (and a back button) and, at most, buttons on to the pages that already exist behind it.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // `title` is a source text, shown through appText in the interface language.
    explicit PlaceholderPage(QString title, QWidget *parent = nullptr);
    QString title() const { return title_; }
    // A sign-out button in the app bar, for a stand-in that is the only page of a signed-in account;
    // it ends the session here and on the service.
    void addSignOut();
    // A button under the app bar labelled `title` (a source text) that runs `open`.
    void addLink(const QString &title, std::function<void()> open);
    QList<AppButton *> links() const { return linkButtons_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString title_;
    PageAppBar *bar_;
    QPointer<ThemeProvider> theme_;
    QList<QWidget *> actions_;
    QVBoxLayout *linksLayout_;
    QList<QString> linkTitles_;
    QList<AppButton *> linkButtons_;
};
