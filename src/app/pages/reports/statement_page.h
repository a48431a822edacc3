#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BusinessEmptyState;
class PageAppBar;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class ReportFilters;

// The frame of a statement page: the app bar with the page's title and actions, a thin progress bar
// while a load runs, and a scrolling column of the filters, the failure panel (the error translated,
// with a retry), the page's sections, the empty text and the brand footer.
class StatementPage : public QWidget {
    Q_OBJECT
public:
    PageAppBar *appBar() const { return appBar_; }
    ReportFilters *filters() const { return filters_; }
    QProgressBar *progressBar() const { return progress_; }
    BusinessEmptyState *errorPanel() const { return errorPanel_; }
    QLabel *emptyLabel() const { return empty_; }
    QWidget *sections() const { return sections_; }

protected:
    StatementPage(QString title, ReportFilters *filters, QList<QWidget *> actions, QWidget *parent);

    // Shows the frame's state; the page's sections stay as the page built them. The error panel shows
    // whenever there is an error, its retry disabled while loading; the empty text never while loading.
    void showFrame(bool loading, const std::optional<QString> &error, const std::optional<QString> &emptyText,
                   std::function<void()> retry);
    // Removes the page's sections; then add the new ones with addSection.
    void clearSections();
    void addSection(QWidget *section);

private:
    QString title_;
    PageAppBar *appBar_;
    ReportFilters *filters_;
    QProgressBar *progress_;
    BusinessEmptyState *errorPanel_;
    QWidget *sections_;
    QVBoxLayout *sectionsLayout_;
    QLabel *empty_;
};

// A titled group of label-and-value lines.
QWidget *statementSection(QWidget *context, const QString &title, const QIcon &icon,
                          const QList<QWidget *> &lines);
