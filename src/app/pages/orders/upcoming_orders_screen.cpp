#include "pages/orders/upcoming_orders_screen.h"

#include "core/api_errors.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/orders/order.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/order_status_chip.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

UpcomingOrdersScreen::UpcomingOrdersScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upcomingOrdersScreen"));
    kit::markAsPage(this);
    QVBoxLayout *layout = kit::column(this, 0);
    auto *refreshButton = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton->setObjectName(QStringLiteral("upcomingRefresh"));
    connect(refreshButton, &QToolButton::clicked, this, [this] { scope_.launch(load(1)); });
    appBar_ = new PageAppBar({QString(), {refreshButton}, true, false}, this);
    layout->addWidget(appBar_);

    stack_ = new QStackedWidget(this);
    loadingBody_ = new QWidget(stack_);
    auto *loadingLayout = new QVBoxLayout(loadingBody_);
    loadingLayout->addWidget(new AppLoading(28, loadingBody_), 0, Qt::AlignCenter);
    stack_->addWidget(loadingBody_);
    auto *failedBody = new QWidget(stack_);
    auto *failedLayout = new QVBoxLayout(failedBody);
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), failedBody);
    retry_->setObjectName(QStringLiteral("upcomingRetry"));
    connect(retry_, &QPushButton::clicked, this, [this] { scope_.launch(load(requestedPage_)); });
    failedLayout->addWidget(retry_, 0, Qt::AlignCenter);
    stack_->addWidget(failedBody);

    // The rows of a page as record cards: the title, the date it is needed, the status badge.
    listBody_ = new QWidget(stack_);
    listBody_->setObjectName(QStringLiteral("upcomingList"));
    QVBoxLayout *listLayout = kit::column(listBody_, 8, {0, 0, 0, 16});
    model_ = new RecordListModel<UpcomingOrder>(
        [](const UpcomingOrder &row) {
            RecordCard card;
            card.title = row.title();
            card.avatarIcon = order_icons::clock();
            card.lines.append({order_icons::calendar(), row.neededDate});
            return card;
        },
        this);
    model_->setBadges([this](const UpcomingOrder &row) {
        return QList<RecordCardBadge>{
            {appText(this, row.status), QIcon(), OrderStatusChip::chipTone(row.status)}};
    });
    view_ = new RecordListView(listBody_);
    view_->setObjectName(QStringLiteral("upcomingRows"));
    view_->setRecordModel(model_);
    connect(view_, &RecordListView::openRequested, this, [this](int row) {
        if (row >= 0 && row < model_->rowCount())
            scope_.launch(openOrder(model_->at(row)));
    });
    listLayout->addWidget(view_, 1);
    empty_ = kit::plainLabel(listBody_, "upcomingEmpty");
    empty_->setAlignment(Qt::AlignCenter);
    listLayout->addWidget(empty_, 1);
    pageLine_ = kit::plainLabel(listBody_, "upcomingPageLine");
    pageLine_->setAlignment(Qt::AlignCenter);
    listLayout->addWidget(pageLine_);
    auto *buttons = new QWidget(listBody_);
    QHBoxLayout *buttonLayout = kit::row(buttons, 12);
    buttonLayout->addStretch(1);
    previous_ = kit::textButton(QString(), outlineIcon(R"(<path d="M15 6l-6 6 6 6"/>)"), buttons);
    previous_->setObjectName(QStringLiteral("upcomingPrevious"));
    connect(previous_, &QPushButton::clicked, this, [this] { scope_.launch(load(currentPage_ - 1)); });
    next_ = kit::textButton(QString(), kitIcon(KitIcon::chevronRight), buttons);
    next_->setObjectName(QStringLiteral("upcomingNext"));
    next_->setLayoutDirection(Qt::RightToLeft);
    connect(next_, &QPushButton::clicked, this, [this] { scope_.launch(load(currentPage_ + 1)); });
    buttonLayout->addWidget(previous_);
    buttonLayout->addWidget(next_);
    buttonLayout->addStretch(1);
    listLayout->addWidget(buttons);
    stack_->addWidget(listBody_);
    layout->addWidget(stack_, 1);

    orders_ = watch<OrderProvider>(this, {});
    auth_ = watch<AuthProvider>(this, [this] { scopeChanged(); });
    kit::bindTheme(this, [this] {
        refresh();
        model_->refreshCards();
    });
    scopeChanged();
}

UpcomingOrdersScreen::~UpcomingOrdersScreen() = default;

QString UpcomingOrdersScreen::text(const char *english, const char *somali) const {
    return QString::fromUtf8(currentLanguage(this) == u"en" ? english : somali);
}

void UpcomingOrdersScreen::scopeChanged() {
    const AuthProvider *auth = auth_;
    if (!auth)
        return; // taken once the page sits in a frame
    const std::optional<QString> session =
        auth->isSignedIn() ? std::optional<QString>(auth->sessionIdentity()) : std::nullopt;
    const std::optional<qint64> branch = auth->selectedBranchId();
    if (scopeReady_ && session == scopeSession_ && branch == scopeBranch_)
        return;
    scopeSession_ = session;
    scopeBranch_ = branch;
    scopeReady_ = true;
    rows_.clear();
    currentPage_ = 1;
    lastPage_ = 1;
    total_ = 0;
    scope_.launch(load(1));
}

QCoro::Task<> UpcomingOrdersScreen::load(int page) {
    requestedPage_ = page;
    loading_ = true;
    failed_ = false;
    refresh();
    OrderProvider *provider = orders_;
    if (!scopeSession_ || !provider) {
        upcoming_.cancel();
        rows_.clear();
        loading_ = false;
        refresh();
        co_return;
    }
    const std::optional<qint64> branch = scopeBranch_;
    // Named locals: GCC 12 destroys a temporary inside a co_await expression twice.
    const LatestRequest<UpcomingOrders>::Read read = [provider, page,
                                                      branch](std::shared_ptr<ApiCancellation> cancellation) {
        return provider->fetchUpcomingOrders(page, branch, std::move(cancellation));
    };
    QCoro::Task<UpcomingOrders> running = upcoming_.run(read);
    const Attempted<UpcomingOrders> answer = co_await scope_.attempt(std::move(running));
    if (answer.value) {
        rows_ = answer.value->rows;
        currentPage_ = answer.value->currentPage;
        lastPage_ = answer.value->lastPage;
        total_ = answer.value->total;
    } else if (!endedWith<ApiRequestCancelled>(answer.failure)) {
        failed_ = true;
    } else if (upcoming_.hasLiveRun()) {
        co_return; // a newer load has taken over
    }
    loading_ = false;
    refresh();
}

QCoro::Task<> UpcomingOrdersScreen::openOrder(UpcomingOrder row) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !row.order)
        co_return; // an order the service sent in a shape that cannot be shown
    const OrderGroup order = *row.order;
    const pages::OrderDetail key{order};
    QWidget *page = PageCatalogue::make(key, order.displayId());
    co_await scope_(navigator->push(page));
    co_await scope_(load(currentPage_));
}

void UpcomingOrdersScreen::refresh() {
    PageAppBar::Params bar = appBar_->params();
    bar.title = text("Upcoming orders", "Dalabyada degdegga ah");
    appBar_->setParams(bar);
    retry_->setText(text("Could not load orders. Retry", "Dalabyada lama soo rarin. Ku celi"));
    if (loading_) {
        stack_->setCurrentWidget(loadingBody_);
        return;
    }
    if (failed_) {
        stack_->setCurrentWidget(retry_->parentWidget());
        return;
    }
    const ColorScheme &c = kit::colors(this);
    model_->setRows(rows_);
    view_->setVisible(!rows_.isEmpty());
    empty_->setVisible(rows_.isEmpty());
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    text("No upcoming orders.", "Ma jiraan dalabyo soo socda."));
    const QString pageLine =
        currentLanguage(this) == u"en"
            ? QStringLiteral("Page %1 of %2 · %3 orders").arg(currentPage_).arg(lastPage_).arg(total_)
            : QStringLiteral("Bogga %1 / %2 · %3 dalab").arg(currentPage_).arg(lastPage_).arg(total_);
    kit::styleLabel(pageLine_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall), pageLine);
    previous_->setText(text("Previous", "Hore"));
    previous_->setEnabled(currentPage_ >= 2);
    next_->setText(text("Next", "Xiga"));
    next_->setEnabled(currentPage_ < lastPage_);
    stack_->setCurrentWidget(listBody_);
}
