#pragma once

#include "data/home/tutorials.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppTextField;
class BusinessEmptyState;
class QAbstractButton;
class QAction;
class QButtonGroup;
class QLabel;
class QScrollArea;
class PageAppBar;
class TextController;

// The tutorials: a panel with the heading, the search field, the subject chips and the count, then
// the matching tutorials as cards in 1, 2 or 3 columns (by the page's width), or an empty state that
// clears the search. A card opens the tutorial's page on the navigator that shows this page.
class TutorialsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int twoColumnsFrom = 680;
    static constexpr int threeColumnsFrom = 1050;
    static constexpr int gridSpacing = 16;
    static int columnsFor(int width);

    explicit TutorialsScreen(QWidget *parent = nullptr);

    QString subject() const { return subject_; }
    void setSubject(const QString &subject);
    QString query() const;
    QList<TutorialData> matches() const { return matches_; }
    int columns() const { return columnsFor(width()); }

    AppTextField *searchField() const { return search_; }
    QAction *clearSearchAction() const { return clear_; }
    QList<QAbstractButton *> subjectChips() const;
    QLabel *countLabel() const { return count_; }
    QList<QWidget *> cards() const;
    BusinessEmptyState *emptyState() const { return empty_; }
    QScrollArea *scrollArea() const { return scroll_; }

private:
    void refresh();
    void refreshList();

    TextController *searchText_;
    QString subject_;
    QList<TutorialData> matches_;
    PageAppBar *bar_;
    QScrollArea *scroll_;
    QLabel *heading_;
    QLabel *language_;
    AppTextField *search_;
    QAction *clear_;
    QButtonGroup *chips_;
    QLabel *count_;
    QWidget *grid_;
    QList<QPointer<QWidget>> cards_;
    BusinessEmptyState *empty_;
    QString shownLanguage_;
};
