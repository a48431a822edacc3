#pragma once

#include "data/receipts/receipt_archive.h"
#include "ui/binding/watch.h"
#include "ui/kit/page_scope.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class LazyWidgetList;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class PageAppBar;

// The receipts the service keeps of orders saved through batch orders, page by page: an explanatory
// line, the progress bar while loading, the error of the last load, the entries that hold a receipt
// (each opens its receipt's preview) and "Soo rar kuwo kale" while pages remain. The refresh action
// starts again from the first page.
class ReceiptArchiveScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptArchiveScreen(QWidget *parent = nullptr);

    const QList<ReceiptArchiveEntry> &entries() const { return entries_; }
    // The entries that hold a receipt, picked out once per change of the entries.
    const QList<ReceiptArchiveEntry> &shownEntries() const { return shown_; }
    bool isLoading() const { return loading_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    const std::optional<QString> &error() const { return error_; }

    PageAppBar *appBar() const { return bar_; }
    QToolButton *refreshButton() const { return refresh_; }
    QPushButton *loadMoreButton() const { return loadMore_; }
    QProgressBar *progressBar() const { return progress_; }
    QLabel *errorLabel() const { return errorLabel_; }
    QLabel *emptyLabel() const { return empty_; }
    LazyWidgetList *list() const { return list_; }
    // The tile of a shown entry while it is built (it is built when in view).
    QWidget *tile(int shownIndex) const;

    QCoro::Task<> load(bool refresh = false);
    // Opens the preview of the shown entry at `shownIndex`.
    void openEntry(int shownIndex);

private:
    void refresh();
    void clearEntries();
    void appendEntries(const QList<ReceiptArchiveEntry> &more);
    QWidget *buildTile(int shownIndex);

    Watched<AuthProvider> auth_;
    std::optional<ReceiptArchiveService> service_;
    QList<ReceiptArchiveEntry> entries_;
    QList<ReceiptArchiveEntry> shown_;
    bool loading_ = true;
    int currentPage_ = 0;
    int lastPage_ = 1;
    std::optional<QString> error_;

    PageAppBar *bar_;
    QToolButton *refresh_;
    LazyWidgetList *list_;
    QLabel *intro_;
    QProgressBar *progress_;
    QLabel *errorLabel_;
    QLabel *empty_;
    QPushButton *loadMore_;
    PageScope scope_; // last: closes first
};
