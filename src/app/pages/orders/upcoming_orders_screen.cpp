#include "pages/orders/upcoming_orders_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/orders/order.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/order_status_chip.h"
#include "pages/orders/orders_keys.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_binding.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

QCoro::Task<Page<UpcomingOrder>> noOrders() { co_return Page<UpcomingOrder>(); }

} // namespace

UpcomingOrdersScreen::UpcomingOrdersScreen(QWidget *parent)
    : QWidget(parent), list_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          OrderProvider *provider = orders_;
          return provider ? provider->fetchUpcomingOrders(page, scopeBranch_, std::move(cancellation))
                          : noOrders();
      }) {
    setObjectName(QStringLiteral("upcomingOrdersScreen"));
    kit::markAsPage(this);
    // Rows are shown as the service sends them, the same id twice included.
    list_.setKeyless([](const UpcomingOrder &) { return true; });

    // The rows of a page as record cards: the title, the date it is needed, the status badge.
    model_ = new RecordListModel<UpcomingOrder>(
        [](const UpcomingOrder &row) {
            RecordCard card;
            card.title = row.title();
            card.avatarIcon = order_icons::clock();
            card.lines.append({order_icons::calendar(), row.neededDate});
            return card;
        },
        this);
    // One line and one badge each: the heights need no card made.
    model_->setLineCount([](const UpcomingOrder &) { return 1; });
    model_->setBadge([this](const UpcomingOrder &row) {
        return RecordCardBadge{appText(this, row.status), QIcon(), OrderStatusChip::chipTone(row.status)};
    });
    ListPageShell::Params params;
    params.title = QStringLiteral("Dalabyada degdegga ah");
    params.emptyText = QStringLiteral("Ma jiraan dalabyo soo socda.");
    params.searchable = false;
    params.errorTitle = QString(); // the failure itself, over the retry
    params.retryLabel = QStringLiteral("Dalabyada lama soo rarin. Ku celi");
    params.onRetry = [this] { scope_.launch(load(requestedPage_)); };
    params.onOpen = [this](int row) { scope_.launch(openOrder(model_->at(row))); };
    params.previousLabel = QStringLiteral("Hore");
    params.nextLabel = QStringLiteral("Xiga");
    params.pageLine = [this] {
        return appText(this, QStringLiteral("Bogga {page} / {last} · {total} dalab"),
                       {{QStringLiteral("page"), QString::number(currentPage())},
                        {QStringLiteral("last"), QString::number(lastPage())},
                        {QStringLiteral("total"), QString::number(total())}});
    };
    shell_ = new ListPageShell(std::move(params), model_, this);
    kit::column(this, 0)->addWidget(shell_);
    shell_->refreshButton()->setObjectName(QStringLiteral("upcomingRefresh"));
    shell_->errorState()->actionButton()->setObjectName(QStringLiteral("upcomingRetry"));
    shell_->view()->setObjectName(QStringLiteral("upcomingRows"));
    shell_->pageLine()->setObjectName(QStringLiteral("upcomingPageLine"));
    shell_->previousButton()->setObjectName(QStringLiteral("upcomingPrevious"));
    shell_->nextButton()->setObjectName(QStringLiteral("upcomingNext"));

    ListPageShell::Loads loads;
    loads.reload = [this](QString) { return load(1); };
    loads.loadPage = [this](int page) { return load(page); };
    bindOwnList(shell_, model_, &list_, std::move(loads));
    orders_ = watch<OrderProvider>(this, {});
    auth_ = watch<AuthProvider>(this, [this] { scopeChanged(); });
    kit::bindTheme(this, [this] { model_->refreshCards(); }); // the badges' texts
    scopeChanged();
}

RecordListView *UpcomingOrdersScreen::view() const { return shell_->view(); }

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
    shell_->reloadNow(); // before the first showing nothing: the first load follows it
}

// Every load shows its page alone: the rows of the page before go at once, so that only the spinner
// shows while it loads and only the failure when it fails.
QCoro::Task<> UpcomingOrdersScreen::load(int page) {
    requestedPage_ = page;
    return list_.loadPage(page, PagedListBase::Reload::ClearRows);
}

QCoro::Task<> UpcomingOrdersScreen::openOrder(UpcomingOrder row) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !row.order)
        co_return; // an order the service sent in a shape that cannot be shown
    const OrderGroup order = *row.order;
    const pages::OrderDetail key{order};
    QWidget *page = PageCatalogue::make(key, order.displayId());
    co_await scope_(navigator->push(page));
    co_await scope_(load(currentPage()));
}
