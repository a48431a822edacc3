#include "pages/orders/debtors_list_screen.h"

#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_dates.h"
#include "pages/orders/order_icons.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 debtorsEveryBranch = 0;

QString debtorTextOf(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

// A paging number read through its text form; 1 when that fails.
int debtorPageNumber(const Json &value) {
    bool ok = false;
    const int number = debtorTextOf(value).trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace

qint64 DebtorsListScreen::rowId(const Json &row) {
    bool ok = false;
    const qint64 id = debtorTextOf(json::field(row, "id")).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

double DebtorsListScreen::rowAmount(const Json &row) {
    bool ok = false;
    const double amount = debtorTextOf(json::field(row, "due_amount")).trimmed().toDouble(&ok);
    return ok ? amount : 0;
}

qint64 DebtorsListScreen::rowDaysOverdue(const Json &row) {
    bool ok = false;
    const qint64 days = debtorTextOf(json::field(row, "days_overdue")).trimmed().toLongLong(&ok);
    return ok ? days : 0;
}

std::optional<QString> DebtorsListScreen::rowDate(const Json &row) {
    const Json &value = json::field(row, "payment_due_date");
    if (value.is_null())
        return std::nullopt;
    const QString text = debtorTextOf(value);
    const QDate day = orderDayOf(text);
    if (day.isValid())
        return day.toString(Qt::ISODate);
    return text.section(QLatin1Char('T'), 0, 0);
}

RecordCard DebtorsListScreen::cardOf(const Json &row) const {
    const Json &customer = json::field(row, "customer");
    const QString name = customer.is_object() ? debtorTextOf(json::field(customer, "name")) : QString();
    const QString phone = customer.is_object() ? debtorTextOf(json::field(customer, "phone")) : QString();
    RecordCard card;
    card.title = name.isEmpty() ? QStringLiteral("N/A") : name;
    card.avatarIcon = order_icons::wallet();
    card.lines.append({QIcon(), phone.isEmpty() ? QStringLiteral("N/A") : phone});
    card.trailingText = opening_ == rowId(row) ? QStringLiteral("…") : format::money(rowAmount(row));
    return card;
}

QList<RecordCardBadge> DebtorsListScreen::badgesOf(const Json &row) const {
    const std::optional<QString> date = rowDate(row);
    QList<RecordCardBadge> badges;
    badges.append({appText(this, QStringLiteral("Balan")) + QStringLiteral(": ") +
                       date.value_or(appText(this, QStringLiteral("Lama qaban"))),
                   order_icons::calendar(), BusinessTone::neutral});
    const qint64 days = rowDaysOverdue(row);
    if (days > 0)
        badges.append({appText(this, QStringLiteral("Dhaaftay {v0} maalin"),
                               {{QStringLiteral("v0"), QString::number(days)}}),
                       order_icons::clock(), BusinessTone::warning});
    return badges;
}

DebtorsListScreen::DebtorsListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("debtorsListScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    model_ = new RecordListModel<Json>([this](const Json &row) { return cardOf(row); },
                                       &DebtorsListScreen::rowId, this);
    model_->setLineCount([](const Json &) { return 1; });
    model_->setBadges([this](const Json &row) { return badgesOf(row); });

    auto *filters = new QWidget;
    auto *filterLayout = new QVBoxLayout(filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(12);
    branchFilter_ = new AppChoiceField({}, filters);
    branchFilter_->setObjectName(QStringLiteral("debtors-branch"));
    filterLayout->addWidget(branchFilter_);
    connect(branchFilter_, &AppChoiceField::chosen, this, [this](qint64 entry) {
        branchId_ = entry == debtorsEveryBranch ? std::nullopt : std::optional<qint64>(entry);
        fetchDebtors();
    });
    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    dateButton_ = kit::textButton(QString(), order_icons::calendar(), filters);
    dateButton_->setObjectName(QStringLiteral("debtors-date"));
    connect(dateButton_, &QPushButton::clicked, this, [this] { pickDateRange(); });
    dateRow->addWidget(dateButton_);
    rangeRow_ = new QWidget(filters);
    auto *rangeLayout = new QHBoxLayout(rangeRow_);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeBadge_ = new BusinessBadge({}, rangeRow_);
    rangeBadge_->setObjectName(QStringLiteral("debtorsRange"));
    rangeLayout->addWidget(rangeBadge_);
    clearDates_ = kit::iconButton(kitIcon(KitIcon::close), QString(), rangeRow_);
    clearDates_->setObjectName(QStringLiteral("debtors-clear-dates"));
    connect(clearDates_, &QToolButton::clicked, this, [this] { setDateRange(std::nullopt); });
    rangeLayout->addWidget(clearDates_);
    dateRow->addWidget(rangeRow_);
    dateRow->addStretch(1);
    filterLayout->addLayout(dateRow);
    summaryTile_ = new BusinessSummary({}, filters);
    summaryTile_->setObjectName(QStringLiteral("debtors-summary"));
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
    params.onSearch = [this](const QString &) { fetchDebtors(); };
    params.onRefresh = [this] { return fetchDebtors(); };
    params.onRetry = [this] { fetchDebtors(!rows_.isEmpty()); };
    params.onLoadMore = [this] {
        if (!loading_ && !loadingMore_ && !error_ && currentPage_ > 0 && currentPage_ < lastPage_)
            fetchDebtors(true);
    };
    params.onOpen = [this](int row) {
        if (row >= 0 && row < model_->rowCount())
            openOrder(rowId(model_->at(row)));
    };
    params.filters = filters;
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->searchField()->setObjectName(QStringLiteral("debtors-search"));
    shell_->searchField()->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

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
    if (const AuthProvider *auth = auth_)
        sessionIdentity_ = auth->sessionIdentity();
    refresh();
}

void DebtorsListScreen::onSessionChanged() {
    const AuthProvider *auth = auth_;
    const QString identity = auth ? auth->sessionIdentity() : QString();
    if (identity == sessionIdentity_)
        return;
    sessionIdentity_ = identity;
    // Nothing of the previous session stays on screen, nor arrives later.
    ++generation_;
    rows_.clear();
    summary_.reset();
    error_.reset();
    currentPage_ = 0;
    lastPage_ = 1;
    loading_ = false;
    loadingMore_ = false;
    refresh();
    if (started_ && auth && auth->token())
        fetchDebtors();
}

DebtorsListScreen::~DebtorsListScreen() {
    // Answers still on their way are dropped.
    ++generation_;
}

bool DebtorsListScreen::isOwner() const {
    const AuthProvider *auth = auth_;
    return auth && auth->role() == Role::Owner;
}

void DebtorsListScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    const QPointer<DebtorsListScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->fetchDebtors();
        AuthProvider *auth = self->auth_;
        BranchProvider *branches = self->branches_;
        if (self->isOwner() && auth && auth->token() && branches)
            branches->fetchBranches(*auth->token());
    });
}

void DebtorsListScreen::retranslate() {
    AppChoiceField::Params branch;
    branch.label = appText(this, QStringLiteral("Kala sooc Laanta"));
    branch.choices.append({debtorsEveryBranch, appText(this, QStringLiteral("Dhamaan Laamaha"))});
    if (const BranchProvider *branches = branches_) {
        for (const Branch &entry : branches->branches())
            branch.choices.append({entry.id, entry.name});
    }
    branch.value = branchId_.value_or(debtorsEveryBranch);
    branchFilter_->setParams(branch);
    branchFilter_->setVisible(isOwner());
    dateButton_->setText(appText(this, QStringLiteral("Dooro Taariikh")));
    clearDates_->setToolTip(appText(this, QStringLiteral("Nadiifi")));
    clearDates_->setAccessibleName(clearDates_->toolTip());
    refresh();
}

void DebtorsListScreen::refresh() {
    rangeRow_->setVisible(range_.has_value());
    if (range_) {
        const QString format = QStringLiteral("dd/MM/yyyy");
        rangeBadge_->setParams(
            {range_->start.toString(format) + QStringLiteral(" – ") + range_->end.toString(format),
             QIcon(), BusinessTone::neutral});
    }
    summaryTile_->setVisible(summary_.has_value());
    if (summary_) {
        const Json &summary = *summary_;
        summaryTile_->setParams(
            {appText(this, QStringLiteral("Wadarta Guud ee Deynta Maqan")),
             debtorTextOf(json::field(summary, "currency")) + QStringLiteral(" ") +
                 debtorTextOf(json::field(summary, "total_outstanding_debt")),
             appText(this, QStringLiteral("Tirada Dalabyada: {count}"),
                     {{QStringLiteral("count"), debtorTextOf(json::field(summary, "count"))}}),
             true});
    }
    model_->setRows(rows_);
    ListPageShell::State state;
    state.loading = loading_;
    state.loadingMore = loadingMore_;
    state.hasMore = currentPage_ > 0 && currentPage_ < lastPage_;
    state.error = error_.value_or(QString());
    shell_->setState(state);
}

void DebtorsListScreen::setDateRange(std::optional<DateRange> range) {
    range_ = std::move(range);
    refresh();
    fetchDebtors();
}

QCoro::Task<> DebtorsListScreen::fetchDebtors(bool more) {
    if (more && (loading_ || loadingMore_ || currentPage_ >= lastPage_))
        co_return;
    AuthProvider *auth = auth_;
    OrderProvider *provider = orders_;
    if (!auth || !provider || !auth->token())
        co_return;
    if (!more)
        ++generation_;
    const quint64 generation = generation_;
    error_.reset();
    if (more) {
        loadingMore_ = true;
    } else {
        loading_ = true;
        loadingMore_ = false;
        rows_.clear();
        summary_.reset();
        currentPage_ = 0;
    }
    refresh();
    const QPointer<DebtorsListScreen> self(this);
    const int page = more ? currentPage_ + 1 : 1;
    const QString phone = shell_->searchText().trimmed();
    const std::optional<QDate> from = range_ ? std::optional<QDate>(range_->start) : std::nullopt;
    const std::optional<QDate> to = range_ ? std::optional<QDate>(range_->end) : std::nullopt;
    const std::optional<qint64> branch = isOwner() ? branchId_ : std::nullopt;
    try {
        const Json reply = co_await provider->fetchDebtors(*auth->token(), page, phone, from, to, branch);
        if (!self || self->generation_ != generation)
            co_return;
        const Json &debtors = json::field(reply, "debtors");
        if (!debtors.is_object())
            throw ReplyShapeError("debtors: the reply holds no \"debtors\" map");
        const Json &data = json::field(debtors, "data");
        if (data.is_array()) {
            for (const Json &row : data)
                self->rows_.append(row);
        }
        self->currentPage_ = debtorPageNumber(json::field(debtors, "current_page"));
        self->lastPage_ = debtorPageNumber(json::field(debtors, "last_page"));
        const Json &summary = json::field(reply, "summary");
        if (!summary.is_object())
            throw ReplyShapeError("debtors: the reply holds no \"summary\" map");
        self->summary_ = summary;
    } catch (...) {
        const QString text = errorTextOf(std::current_exception());
        if (self && self->generation_ == generation)
            self->error_ = text;
    }
    if (!self || self->generation_ != generation)
        co_return;
    self->loading_ = false;
    self->loadingMore_ = false;
    self->refresh();
}

QCoro::Task<> DebtorsListScreen::pickDateRange() {
    const QPointer<DebtorsListScreen> self(this);
    DateRangePickerOptions options;
    options.initialRange = range_;
    options.firstDate = QDate(2023, 1, 1);
    options.lastDate = QDate(2101, 1, 1);
    options.helpText = QStringLiteral("Dooro Taariikh");
    options.cancelText = QStringLiteral("Jooji");
    options.confirmText = QStringLiteral("Xaqiiji");
    options.saveText = QStringLiteral("Keydi");
    const std::optional<DateRange> range = co_await ::pickDateRange(this, std::move(options));
    if (!self || !range)
        co_return;
    self->setDateRange(*range);
}

QCoro::Task<> DebtorsListScreen::openOrder(qint64 orderId) {
    AuthProvider *auth = auth_;
    OrderProvider *provider = orders_;
    if (opening_ || !auth || !auth->token() || !provider)
        co_return;
    const QPointer<DebtorsListScreen> self(this);
    opening_ = orderId;
    model_->refreshCards();
    try {
        const std::optional<OrderGroup> order = co_await provider->refreshOrder(*auth->token(), orderId);
        if (!self)
            co_return;
        if (!order) {
            showGlobalSnackBar(appText(self, QStringLiteral("Xogta lama soo helin.")), true);
        } else if (Navigator *navigator = Navigator::of(self)) {
            // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
            const pages::OrderDetail key{*order};
            co_await navigator->push(PageCatalogue::make(key, order->displayId()));
            if (self)
                co_await self->fetchDebtors();
        }
    } catch (...) {
        if (self)
            showGlobalSnackBar(appText(self, QStringLiteral("Cilad: {v0}"),
                                       {{QStringLiteral("v0"), errorTextOf(std::current_exception())}}),
                               true);
    }
    if (!self)
        co_return;
    self->opening_.reset();
    self->model_->refreshCards();
}
