#pragma once

#include "core/paged_list.h"
#include "data/receipts/receipt_archive.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthProvider;
class QLabel;
class QPushButton;
class QToolButton;
class PageAppBar;

// The receipts the service keeps of orders saved through batch orders, page by page: a list shell
// under an explanatory line, loading until the first page arrives (for good without a session), the
// entries that hold a receipt as cards (each opens its receipt's preview) and the footer's "Soo rar
// kuwo kale" while pages remain. A failure keeps the entries loaded and says so with its retry (in
// place of the list when none is shown); an answer with bad page numbers keeps its entries and says
// so too. Refresh (the button or F5, not while a load runs) starts again from the first page.
class ReceiptArchiveScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptArchiveScreen(QWidget *parent = nullptr);
    ~ReceiptArchiveScreen() override;

    const QList<ReceiptArchiveEntry> &entries() const { return entries_; }
    // The entries that hold a receipt, in order: the rows of the list.
    const QList<ReceiptArchiveEntry> &shownEntries() const { return list_.items(); }
    bool isLoading() const { return list_.isLoading() || list_.isLoadingMore(); }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    const std::optional<QString> &error() const { return list_.error(); }

    ListPageShell *shell() const { return shell_; }
    RecordListModel<ReceiptArchiveEntry> *model() const { return model_; }
    PageAppBar *appBar() const { return shell_->appBar(); }
    QToolButton *refreshButton() const { return shell_->refreshButton(); }
    // The footer's button: the next page, or the retry after a failure.
    QPushButton *loadMoreButton() const { return shell_->footerButton(); }
    QLabel *introLabel() const { return intro_; }

    // The card of an entry: its title, its date and batch lines.
    RecordCard cardOf(const ReceiptArchiveEntry &entry) const;
    // Opens the preview of the shown entry at `shownIndex`.
    void openEntry(int shownIndex);

private:
    QCoro::Task<> reload();
    QCoro::Task<Page<ReceiptArchiveEntry>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);

    Watched<AuthProvider> auth_;
    std::optional<ReceiptArchiveService> service_;
    QList<ReceiptArchiveEntry> entries_; // every entry received, those without a receipt too
    int currentPage_ = 0;
    int lastPage_ = 1;
    std::optional<QString> pageFault_; // the answer being applied had bad page numbers
    PagedList<ReceiptArchiveEntry> list_;
    RecordListModel<ReceiptArchiveEntry> *model_;
    ListPageShell *shell_;
    QLabel *intro_;
    PageScope scope_; // last: closes first
};
