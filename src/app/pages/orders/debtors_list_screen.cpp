/*
 * Shows customers' unpaid orders page by page, with a total above them and filters for branch, due
 * dates and phone. A filter change starts fetchDebtors(), which makes the paged list call
 * readPage(); that reads the filters as they stand and stores the summary beside the rows it
 * returns. The list's change signal then leads to refresh(), which copies the shared state into
 * the widgets. Opening a row reads the order afresh, shows its page and reloads the list
 * afterwards. A change of session empties rows and summary before anything new is read.
 */
#include "pages/orders/debtors_list_screen.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/reply_shape_error.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_dates.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/orders_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Gives the due date as an ISO day, or nothing when the row has none.
std::optional<QString> DebtorsListScreen::rowDate(const DebtorRow &row) {
    if (!row.dueDate)
        return std::nullopt;
    const QString &text = *row.dueDate;
    const QDate day = orderDayOf(text);
    if (day.isValid())
        return day.toString(Qt::ISODate);
    // Text that does not parse as a day is cut at its first "T" and shown as it came. An unparsed
    // "2024-13-40T08:00" becomes "2024-13-40", and text without a "T" stays whole.
    return text.section(QLatin1Char('T'), 0, 0);
}

RecordCard DebtorsListScreen::cardOf(const DebtorRow &row) const {
    RecordCard card;
    card.title = row.customerName.isEmpty() ? QStringLiteral("N/A") : row.customerName;
    card.avatarIcon = order_icons::wallet();
    card.lines.append({QIcon(), row.customerPhone.isEmpty() ? QStringLiteral("N/A") : row.customerPhone});
    // The row being opened shows "…" in place of its amount. The card is computed from opening_,
    // so whoever changes that field must also call refreshCards() for the mark to appear or go.
    card.trailingText = opening_ == row.id ? QStringLiteral("…") : format::money(row.dueAmount);
    return card;
}

QList<RecordCardBadge> DebtorsListScreen::badgesOf(const DebtorRow &row) const {
    const std::optional<QString> date = rowDate(row);
    QList<RecordCardBadge> badges;
    badges.append({appText(this, QStringLiteral("Balan")) + QStringLiteral(": ") +
                       date.value_or(appText(this, QStringLiteral("Lama qaban"))),
                   order_icons::calendar(), BusinessTone::neutral});
    // With 5 days overdue a second badge reads "Dhaaftay 5 maalin"; at 0 or below the due date
    // badge stands alone.
    if (row.daysOverdue > 0)
        badges.append({appText(this, QStringLiteral("Dhaaftay {v0} maalin"),
                               {{QStringLiteral("v0"), QString::number(row.daysOverdue)}}),
                       order_icons::clock(), BusinessTone::warning});
    return badges;
}

// The list receives its page reader before the widgets exist. readPage() uses shell_ and refresh()
// uses nearly all the widgets, so no load may start and the list may not signal a change until the
// constructor has built them.
DebtorsListScreen::DebtorsListScreen(QWidget *parent)
    : QWidget(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readPage(page, std::move(cancellation));
      }) {
    setObjectName(QStringLiteral("debtorsListScreen"));
    kit::markAsPage(this);
    list_.describeFailuresWith([](std::exception_ptr failure) { return errorTextOf(failure); });
    connect(&list_, &PagedListBase::changed, this, &DebtorsListScreen::refresh);
    model_ = new RecordListModel<DebtorRow>([this](const DebtorRow &row) { return cardOf(row); }, this);
    model_->setLineCount([](const DebtorRow &) { return 1; });
    model_->setBadges([this](const DebtorRow &row) { return badgesOf(row); });

    auto *filters = new QWidget;
    QVBoxLayout *filterLayout = kit::column(filters, 12);
    branchFilter_ = kit::named(new AppChoiceField({}, filters), "debtors-branch");
    filterLayout->addWidget(branchFilter_);
    connect(branchFilter_, &AppChoiceField::chosen, this, [this](qint64 entry) {
        branchId_ = filteredBranch(entry);
        scope_.launch(fetchDebtors());
    });
    auto *dateRow = kit::nestedRow(8);
    dateButton_ = kit::named(kit::textButton(QString(), order_icons::calendar(), filters), "debtors-date");
    connect(dateButton_, &QPushButton::clicked, this, [this] { scope_.launch(pickDateRange()); });
    dateRow->addWidget(dateButton_);
    rangeRow_ = new QWidget(filters);
    QHBoxLayout *rangeLayout = kit::row(rangeRow_);
    rangeBadge_ = kit::named(new BusinessBadge({}, rangeRow_), "debtorsRange");
    rangeLayout->addWidget(rangeBadge_);
    clearDates_ = kit::iconButton(kitIcon(KitIcon::close), QString(), rangeRow_);
    clearDates_->setObjectName(QStringLiteral("debtors-clear-dates"));
    connect(clearDates_, &QToolButton::clicked, this, [this] { setDateRange(std::nullopt); });
    rangeLayout->addWidget(clearDates_);
    dateRow->addWidget(rangeRow_);
    dateRow->addStretch(1);
    filterLayout->addLayout(dateRow);
    summaryTile_ = kit::named(new BusinessSummary({}, filters), "debtors-summary");
    filterLayout->addWidget(summaryTile_);

    ListPageShell::Params params;
    params.title = QStringLiteral("Maamulka Deymaha");
    params.searchHint = QStringLiteral("Raadi Telefoon...");
    params.emptyText = QStringLiteral("Lama helin wax deyn ah.");
    params.emptyIcon = order_icons::tick();
    params.retryLabel = QStringLiteral("Isku day mar kale");
    params.loadMoreLabel = QStringLiteral("Soo rar bogga xiga");
    params.loadMoreDistance = 180;
    params.searchWhileTyping = false;
    // With rows on screen a retry asks for the next page and keeps them; with none it starts again
    // from the first page.
    params.onRetry = [this] { scope_.launch(fetchDebtors(!list_.items().isEmpty())); };
    params.onLoadMore = [this] {
        // While an error stands, scrolling asks for nothing more, so a failing request is not
        // repeated by itself; the retry button is the way on.
        if (!list_.error() && !summaryError_ && currentPage() > 0 && list_.hasMore())
            scope_.launch(fetchDebtors(true));
    };
    // The row index is turned into an order id at once, because the rows may change while the
    // order is being read.
    params.onOpen = [this](int row) { scope_.launch(openOrder(model_->at(row).id)); };
    params.filters = filters;
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->searchField()->setObjectName(QStringLiteral("debtors-search"));
    shell_->bind({.reload = [this](QString) { return fetchDebtors(); },
                  .firstLoad =
                      [this] {
                          scope_.launch(fetchDebtors());
                          readBranchesForOwner(auth_, branches_);
                      }});
    shell_->searchField()->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    kit::column(this)->addWidget(shell_);

    // The watchers come after the widgets because their callbacks write to them.
    orders_ = watch<OrderProvider>(this, {});
    auth_ = watch<AuthProvider>(this, [this] {
        onSessionChanged();
        retranslate();
    });
    branches_ = watch<BranchProvider>(this, [this] { retranslate(); });
    kit::bindTheme(this, [this] {
        retranslate();
        model_->refreshCards();
    });
    // Remembering the present identity keeps the first notice about the same session from clearing
    // the list.
    if (const AuthProvider *auth = auth_)
        sessionIdentity_ = auth->sessionIdentity();
    refresh();
}

// The provider may report changes that leave the user the same, so the identity is compared and an
// equal one ends the method early.
void DebtorsListScreen::onSessionChanged() {
    const AuthProvider *auth = auth_;
    const QString identity = auth ? auth->sessionIdentity() : QString();
    if (identity == sessionIdentity_)
        return;
    sessionIdentity_ = identity;
    // Nothing of the previous session stays on screen, nor arrives later.
    list_.clear();
    summary_.reset();
    summaryError_.reset();
    refresh();
    // Before the shell has started there is nothing to repeat: its firstLoad reads the debtors
    // when the time comes.
    if (shell_->hasStarted() && auth && auth->isSignedIn())
        scope_.launch(fetchDebtors());
}

DebtorsListScreen::~DebtorsListScreen() {
    // Answers still on their way are dropped.
    list_.dispose();
}

// The last page loaded, or 0 before the first. After page 1 the next page is 2, so this gives 1.
int DebtorsListScreen::currentPage() const { return list_.firstPageLoaded() ? list_.nextPage() - 1 : 0; }

void DebtorsListScreen::retranslate() {
    showBranchFilter(branchFilter_, {.label = appText(this, QStringLiteral("Kala sooc Laanta"))},
                     appText(this, QStringLiteral("Dhamaan Laamaha")), branches_, branchId_);
    // The branch choice is shown to owners. readPage() makes the same test, so a branch chosen
    // earlier does not filter for someone who cannot see the field.
    branchFilter_->setVisible(signedInUser(auth_).isOwner());
    dateButton_->setText(appText(this, QStringLiteral("Dooro Taariikh")));
    kit::setTip(clearDates_, appText(this, QStringLiteral("Nadiifi")));
    // The summary's texts are translated in refresh(), so a language change has to pass through it
    // too.
    refresh();
}

// Copies the present state into the widgets and sends no request, so it can be called after any
// change of state.
void DebtorsListScreen::refresh() {
    rangeRow_->setVisible(range_.has_value());
    if (range_) {
        const QString format = QStringLiteral("dd/MM/yyyy");
        rangeBadge_->setParams(
            {range_->start.toString(format) + QStringLiteral(" – ") + range_->end.toString(format), QIcon(),
             BusinessTone::neutral});
    }
    summaryTile_->setVisible(summary_.has_value());
    if (summary_) {
        summaryTile_->setParams({appText(this, QStringLiteral("Wadarta Guud ee Deynta Maqan")),
                                 summary_->currency + QStringLiteral(" ") + summary_->totalOutstanding,
                                 appText(this, QStringLiteral("Tirada Dalabyada: {count}"),
                                         {{QStringLiteral("count"), summary_->count}}),
                                 true});
    }
    model_->setRows(list_.items());
    ListPageShell::State state;
    state.loading = list_.isLoading();
    state.loadingMore = list_.isLoadingMore();
    state.hasMore = currentPage() > 0 && list_.hasMore();
    // A list failure goes before a summary failure, and an empty text stands for no error.
    state.error = list_.error().value_or(summaryError_.value_or(QString()));
    shell_->setState(state);
}

// Takes a new range, or none to clear it. The badge is updated first, so it does not wait for the
// answer.
void DebtorsListScreen::setDateRange(std::optional<DateRange> range) {
    range_ = std::move(range);
    refresh();
    scope_.launch(fetchDebtors());
}

QCoro::Task<> DebtorsListScreen::fetchDebtors(bool more) {
    const AuthProvider *auth = auth_;
    const OrderProvider *provider = orders_;
    if (!auth || !provider || !auth->isSignedIn())
        co_return;
    // Asking for more is ignored while a load runs, before the first page and after the last. A
    // full reload is not held back by a running load, since changed filters make that load's
    // answer out of date.
    if (more && (list_.isLoading() || list_.isLoadingMore() || currentPage() == 0 || !list_.hasMore()))
        co_return;
    summaryError_.reset();
    if (more) {
        co_await list_.loadMore();
    } else {
        // A reload drops the old total together with the rows, as both belong to the former
        // filters. Loading more keeps the total until the next page brings its own.
        summary_.reset();
        co_await list_.reload(PagedListBase::Reload::ClearRows);
    }
}

// Reads one page for the list and, on the way, sets the summary. It has to return a page or throw,
// so a missing provider or a signed-out user is treated as a cancelled request.
QCoro::Task<Page<DebtorRow>> DebtorsListScreen::readPage(int page,
                                                         std::shared_ptr<ApiCancellation> cancellation) {
    AuthProvider *auth = auth_;
    OrderProvider *provider = orders_;
    if (!auth || !provider || !auth->isSignedIn())
        throw ApiRequestCancelled();
    // The filters as they stand at every load: the phone typed, the dates, the owner's branch.
    const QString phone = shell_->searchText().trimmed();
    const std::optional<QDate> from = range_ ? std::optional<QDate>(range_->start) : std::nullopt;
    const std::optional<QDate> to = range_ ? std::optional<QDate>(range_->end) : std::nullopt;
    const std::optional<qint64> branch = signedInUser(auth_).isOwner() ? branchId_ : std::nullopt;
    QCoro::Task<DebtorsPage> reading = provider->fetchDebtors(page, phone, from, to, branch, cancellation);
    const DebtorsPage read = co_await scope_(std::move(reading));
    if (cancellation->isCancelled())
        throw ApiRequestCancelled(); // a newer load came first: its summary counts, not this one's
    // Each page's summary replaces the one before it. A reply without one still delivers its rows,
    // and the missing part is reported through summaryError_.
    summary_ = read.summary;
    if (!read.summary)
        summaryError_ = errorTextOf(
            std::make_exception_ptr(ReplyShapeError("debtors: the reply holds no \"summary\" map")));
    co_return read.page;
}

QCoro::Task<> DebtorsListScreen::pickDateRange() {
    QCoro::Task<std::optional<DateRange>> picking =
        pickFilterRange(this, QStringLiteral("Dooro Taariikh"), QDate(2023, 1, 1), QDate(2101, 1, 1), range_);
    const std::optional<DateRange> range = co_await scope_(std::move(picking));
    // Leaving the picker without a range changes nothing; clearing the dates goes through
    // setDateRange() with no value.
    if (range)
        setDateRange(*range);
}

// Reads the order again by its id, because a row holds just part of it. When no order comes back,
// an error toast is shown and the list stays as it is.
QCoro::Task<> DebtorsListScreen::readAndShowOrder(OrderProvider *provider, qint64 orderId) {
    QCoro::Task<std::optional<OrderGroup>> reading = provider->refreshOrder(orderId);
    const std::optional<OrderGroup> order = co_await scope_(std::move(reading));
    if (!order) {
        showGlobalSnackBar(appText(this, QStringLiteral("Xogta lama soo helin.")), true);
    } else if (Navigator *navigator = Navigator::of(this)) {
        const pages::OrderDetail key{*order};
        QWidget *page = PageCatalogue::make(key, order->displayId());
        co_await scope_(navigator->push(page));
        // The order may have been changed on its page, paid for instance, so the list is read
        // again from its first page once the push has finished.
        co_await scope_(fetchDebtors());
    }
}

// opening_ acts as a lock as well as a mark: while one order is being opened, a tap on another row
// is ignored.
QCoro::Task<> DebtorsListScreen::openOrder(qint64 orderId) {
    AuthProvider *auth = auth_;
    OrderProvider *provider = orders_;
    if (opening_ || !auth || !auth->isSignedIn() || !provider)
        co_return;
    opening_ = orderId;
    model_->refreshCards();
    QCoro::Task<> showing = readAndShowOrder(provider, orderId);
    // The attempt hands back a failure as a value instead of throwing it, so the lines below still
    // run. Otherwise opening_ would stay set, the row would keep its "…" and later taps would be
    // refused.
    const Attempted<void> shown = co_await scope_.attempt(std::move(showing));
    if (!shown)
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad: {v0}"),
                                   {{QStringLiteral("v0"), errorTextOf(shown.failure)}}),
                           true);
    opening_.reset();
    model_->refreshCards();
}
