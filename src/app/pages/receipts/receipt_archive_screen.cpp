#include "pages/receipts/receipt_archive_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/reply_shape_error.h"
#include "data/account/auth_provider.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

const QString archiveIntroText =
    QStringLiteral("Nuqulkii rasiidka ee waqtigii dalabka la keydiyay. Macmiil kasta si gaar ah ula wadaag.");

} // namespace

ReceiptArchiveScreen::ReceiptArchiveScreen(QWidget *parent)
    : QWidget(parent), list_(
                           [this](int page, std::shared_ptr<ApiCancellation> cancellation) {
                               return readPage(page, std::move(cancellation));
                           },
                           [](const ReceiptArchiveEntry &entry) { return entry.receiptId(); }) {
    setObjectName(QStringLiteral("ReceiptArchiveScreen"));
    auth_ = watch<AuthProvider>(this, {});
    // Entries come as the service sends them, page after page, none merged with another.
    list_.setKeyless([](const ReceiptArchiveEntry &) { return true; });
    list_.describeFailuresWith([](std::exception_ptr failure) { return errorTextOf(failure); });
    list_.setOnPageApplied([this](const Page<ReceiptArchiveEntry> &, bool) {
        if (pageFault_)
            list_.setError(std::exchange(pageFault_, std::nullopt), false);
    });
    // Loading from the start: the first page is asked for once the page has been laid out.
    list_.prepare();
    model_ = new RecordListModel<ReceiptArchiveEntry>(
        [this](const ReceiptArchiveEntry &entry) { return cardOf(entry); },
        [](const ReceiptArchiveEntry &entry) { return entry.receiptId(); }, this);
    model_->setLineCount([](const ReceiptArchiveEntry &) { return 2; });

    intro_ = kit::wrappedLabel(nullptr, "receiptArchiveIntro");
    ListPageShell::Params params;
    params.title = QStringLiteral("Rasiidyada dalabyada badan");
    params.searchable = false;
    params.header = intro_;
    params.emptyText = QStringLiteral("Rasiid keydsan weli ma jiro.");
    params.emptyIcon = kitIcon(KitIcon::receipt);
    params.loadMoreLabel = QStringLiteral("Soo rar kuwo kale");
    params.loadMoreOnScroll = false;
    params.refreshWhileLoading = false;
    params.onOpen = [this](int row) { openEntry(row); };
    shell_ = new ListPageShell(std::move(params), model_, this);
    kit::column(this)->addWidget(shell_);

    ListPageShell::Loads loads;
    loads.reload = [this](QString) { return reload(); };
    loads.loadMore = [this] {
        const AuthProvider *auth = auth_.get();
        return auth && auth->isSignedIn() ? list_.loadMore() : ListPageShell::nothing();
    };
    bindOwnList(shell_, model_, &list_, std::move(loads));
    kit::bindTheme(this, [this] {
        kit::styleLabel(intro_, kit::colors(this).onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                        appText(this, archiveIntroText));
        model_->refreshCards();
    });
}

// The list goes before the shell (a child widget): the running load is dropped here.
ReceiptArchiveScreen::~ReceiptArchiveScreen() { list_.dispose(); }

RecordCard ReceiptArchiveScreen::cardOf(const ReceiptArchiveEntry &entry) const {
    RecordCard card;
    card.title = entry.title();
    card.avatarIcon = kitIcon(KitIcon::receipt);
    const QString lines = appTextForLanguage(
        currentLanguage(this), QStringLiteral("{v0}\nKoox: {v1}"),
        {{QStringLiteral("v0"), entry.createdAt}, {QStringLiteral("v1"), entry.batchLabel()}});
    for (const QString &line : lines.split(u'\n'))
        card.lines.append({QIcon(), line});
    return card;
}

// Without a session nothing is read and the list stays loading.
QCoro::Task<> ReceiptArchiveScreen::reload() {
    const AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        return ListPageShell::nothing();
    entries_.clear();
    currentPage_ = 0;
    return list_.reload(PagedListBase::Reload::ClearRows);
}

// Reads the page after the last one received (the list's own count is not the service's), keeps
// every entry and hands the list those with a receipt. The list has a further page while the last
// page numbers read say so; an answer with bad ones keeps the numbers held and reports itself.
QCoro::Task<Page<ReceiptArchiveEntry>>
ReceiptArchiveScreen::readPage(int page, std::shared_ptr<ApiCancellation> cancellation) {
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        throw AuthException(QStringLiteral("Unauthenticated."), 401);
    const std::optional<qint64> branchId = auth->selectedBranchId();
    if (!service_)
        service_.emplace();
    QCoro::Task<ReceiptArchivePage> reading = service_->page(auth, branchId, currentPage_ + 1);
    const ReceiptArchivePage read = co_await scope_(std::move(reading));
    if (cancellation->isCancelled())
        throw ApiRequestCancelled(); // a newer load came first
    entries_.append(read.entries);
    Page<ReceiptArchiveEntry> shown;
    shown.currentPage = page;
    for (const ReceiptArchiveEntry &entry : read.entries)
        if (entry.hasReceipt())
            shown.items.append(entry);
    if (read.currentPage && read.lastPage) {
        currentPage_ = *read.currentPage;
        lastPage_ = *read.lastPage;
    } else {
        pageFault_ = errorTextOf(std::make_exception_ptr(
            ReplyShapeError("the receipt archive's page numbers are not whole numbers")));
    }
    shown.lastPage = currentPage_ < lastPage_ ? page + 1 : page;
    co_return shown;
}

void ReceiptArchiveScreen::openEntry(int shownIndex) {
    const QList<ReceiptArchiveEntry> &shown = list_.items();
    if (shownIndex < 0 || shownIndex >= shown.size())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const ReceiptArchiveEntry &entry = shown.at(shownIndex);
    const std::optional<OrderGroup> order = entry.order();
    if (!order) {
        // A stored receipt of an unexpected shape cannot be drawn.
        showGlobalSnackBar(QStringLiteral("Rasiidka lama diyaarin karin."), true);
        return;
    }
    navigator->push(new ReceiptPreviewScreen(*order, entry.businessName(signedInUser(auth_.get()))));
}
