#include "pages/orders/upcoming_orders_screen.h"

#include "core/api_client.h"
#include "core/localization.h"
#include "core/service_reads.h"
#include "data/account/auth_provider.h"
#include "data/orders/order.h"
#include "pages/orders/order_status_chip.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString upcomingTextOf(const Json &value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

// One upcoming order: its title, its promised date and its status chip, a chevron at the end.
class UpcomingOrderRow : public QWidget {
public:
    UpcomingOrderRow(const Json &row, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("upcoming-order-") + upcomingTextOf(json::field(row, "id")));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 12, 12, 12);
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        title_ = kit::plainLabel(UpcomingOrdersScreen::rowTitle(row), this);
        title_->setObjectName(QStringLiteral("upcomingTitle"));
        column->addWidget(title_);
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        date_ = kit::plainLabel(upcomingTextOf(json::field(row, "needed_date")), this);
        date_->setObjectName(QStringLiteral("upcomingDate"));
        line->addWidget(date_);
        line->addWidget(new OrderStatusChip(upcomingTextOf(json::field(row, "status")), this));
        line->addStretch(1);
        column->addLayout(line);
        layout->addLayout(column, 1);
        chevron_ = new QLabel(this);
        layout->addWidget(chevron_);
        kit::bindTheme(this, [this] {
            const ColorScheme &c = kit::colors(this);
            kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleSmall, 700));
            kit::styleLabel(date_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
            chevron_->setPixmap(
                kit::tinted(kitIcon(KitIcon::chevronRight), 20, c.onSurfaceVariant, devicePixelRatioF()));
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &c = kit::colors(this);
        painter.setPen(QPen(hasFocus() ? c.primary : c.outlineVariant, hasFocus() ? 2 : 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            onTap_) {
            onTap_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onTap_;
    QLabel *title_;
    QLabel *date_;
    QLabel *chevron_;
};

// A page number of the pagination: an integer, else the failure of the read.
int upcomingPageNumber(const Json &pagination, const char *key, int fallback) {
    const Json &value = json::field(pagination, key);
    if (value.is_null())
        return fallback;
    if (!value.is_number_integer())
        throw ReplyShapeError(std::string("upcoming orders: \"") + key + "\" is not an integer");
    return static_cast<int>(value.get<qint64>());
}

} // namespace

QString UpcomingOrdersScreen::rowTitle(const Json &row) {
    const Json &number = json::field(row, "order_number");
    const QString id = upcomingTextOf(number.is_null() ? json::field(row, "id") : number);
    const Json &customer = json::field(row, "customer");
    const QString name = customer.is_object() ? upcomingTextOf(json::field(customer, "name")) : QString();
    return QStringLiteral("#") + id + QStringLiteral(" · ") + name;
}

UpcomingOrdersScreen::UpcomingOrdersScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upcomingOrdersScreen"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *refreshButton = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton->setObjectName(QStringLiteral("upcomingRefresh"));
    connect(refreshButton, &QToolButton::clicked, this, [this] { load(1); });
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
    connect(retry_, &QPushButton::clicked, this, [this] { load(requestedPage_); });
    failedLayout->addWidget(retry_, 0, Qt::AlignCenter);
    stack_->addWidget(failedBody);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("upcomingList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    listBody_ = new QWidget;
    listLayout_ = new QVBoxLayout(listBody_);
    listLayout_->setContentsMargins(16, 8, 16, 16);
    listLayout_->setSpacing(8);
    scroll_->setWidget(listBody_);
    stack_->addWidget(scroll_);
    layout->addWidget(stack_, 1);

    auth_ = watch<AuthProvider>(this, [this] { scopeChanged(); });
    kit::bindTheme(this, [this] { refresh(); });
    scopeChanged();
}

UpcomingOrdersScreen::~UpcomingOrdersScreen() {
    ++generation_;
    if (cancellation_)
        cancellation_->cancel();
}

QString UpcomingOrdersScreen::text(const char *english, const char *somali) const {
    return QString::fromUtf8(currentLanguage(this) == u"en" ? english : somali);
}

void UpcomingOrdersScreen::scopeChanged() {
    const AuthProvider *auth = auth_;
    if (!auth)
        return; // taken once the page sits in a frame
    const std::optional<QString> token = auth->token();
    const std::optional<qint64> branch = auth->selectedBranchId();
    if (scopeReady_ && token == scopeToken_ && branch == scopeBranch_)
        return;
    scopeToken_ = token;
    scopeBranch_ = branch;
    scopeReady_ = true;
    rows_ = Json::array();
    currentPage_ = 1;
    lastPage_ = 1;
    total_ = 0;
    load(1);
}

QCoro::Task<> UpcomingOrdersScreen::load(int page) {
    requestedPage_ = page;
    const quint64 generation = ++generation_;
    if (cancellation_)
        cancellation_->cancel();
    cancellation_ = ApiCancellation::create();
    const std::shared_ptr<ApiCancellation> cancellation = cancellation_;
    loading_ = true;
    failed_ = false;
    refresh();
    if (!scopeToken_) {
        rows_ = Json::array();
        loading_ = false;
        refresh();
        co_return;
    }
    const QPointer<UpcomingOrdersScreen> self(this);
    FormFields query;
    query.append({QStringLiteral("upcoming_page"), QString::number(page)});
    if (scopeBranch_)
        query.append({QStringLiteral("branch_id"), QString::number(*scopeBranch_)});
    QString path = QStringLiteral("/dashboard");
    QString token = *scopeToken_;
    bool failed = false;
    bool cancelled = false;
    Json rows = Json::array();
    int current = 1;
    int last = 1;
    int total = 0;
    try {
        const Json reply =
            co_await service::get(std::move(path), std::move(token), std::move(query), cancellation);
        if (!reply.is_object())
            throw ReplyShapeError("upcoming orders: the reply is not a map");
        const Json &list = json::field(reply, "upcoming_due_date_orders");
        if (list.is_array())
            rows = list;
        else if (!list.is_null())
            throw ReplyShapeError("upcoming orders: the orders are not a list");
        const Json &pagination = json::field(reply, "upcoming_orders_pagination");
        if (!pagination.is_null() && !pagination.is_object())
            throw ReplyShapeError("upcoming orders: the pagination is not a map");
        current = upcomingPageNumber(pagination, "current_page", 1);
        last = upcomingPageNumber(pagination, "last_page", 1);
        total = upcomingPageNumber(pagination, "total", static_cast<int>(rows.size()));
    } catch (const ApiRequestCancelled &) {
        cancelled = true;
    } catch (...) {
        failed = true;
    }
    if (!self || self->generation_ != generation)
        co_return;
    if (!cancelled) {
        if (failed) {
            self->failed_ = true;
        } else {
            self->rows_ = std::move(rows);
            self->currentPage_ = current;
            self->lastPage_ = last;
            self->total_ = total;
        }
    }
    self->loading_ = false;
    self->refresh();
}

QCoro::Task<> UpcomingOrdersScreen::openOrder(Json row) {
    const QPointer<UpcomingOrdersScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    OrderGroup order;
    try {
        order = OrderGroup::fromJson(row);
    } catch (const ReplyShapeError &) {
        co_return; // an order the service sent in a shape that cannot be shown
    }
    // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
    const pages::OrderDetail key{order};
    co_await navigator->push(PageCatalogue::make(key, order.displayId()));
    if (self)
        self->load(self->currentPage_);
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
    // The page's rows are few (one page): widgets, made anew.
    while (QLayoutItem *item = listLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const ColorScheme &c = kit::colors(this);
    if (rows_.empty()) {
        QLabel *empty =
            kit::plainLabel(text("No upcoming orders.", "Ma jiraan dalabyo soo socda."), listBody_);
        empty->setObjectName(QStringLiteral("upcomingEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        kit::styleLabel(empty, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        listLayout_->addWidget(empty);
    }
    const QPointer<UpcomingOrdersScreen> self(this);
    for (const Json &row : rows_) {
        listLayout_->addWidget(new UpcomingOrderRow(
            row,
            [self, row] {
                if (self)
                    self->openOrder(row);
            },
            listBody_));
    }
    listLayout_->addSpacing(12);
    const QString pageLine =
        currentLanguage(this) == u"en"
            ? QStringLiteral("Page %1 of %2 · %3 orders").arg(currentPage_).arg(lastPage_).arg(total_)
            : QStringLiteral("Bogga %1 / %2 · %3 dalab").arg(currentPage_).arg(lastPage_).arg(total_);
    QLabel *line = kit::plainLabel(pageLine, listBody_);
    line->setObjectName(QStringLiteral("upcomingPageLine"));
    line->setAlignment(Qt::AlignCenter);
    kit::styleLabel(line, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    listLayout_->addWidget(line);
    auto *buttons = new QWidget(listBody_);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(12);
    buttonLayout->addStretch(1);
    QPushButton *previous =
        kit::textButton(text("Previous", "Hore"), outlineIcon(R"(<path d="M15 6l-6 6 6 6"/>)"), buttons);
    previous->setObjectName(QStringLiteral("upcomingPrevious"));
    previous->setEnabled(currentPage_ >= 2);
    connect(previous, &QPushButton::clicked, this, [this] { load(currentPage_ - 1); });
    QPushButton *next = kit::textButton(text("Next", "Xiga"), kitIcon(KitIcon::chevronRight), buttons);
    next->setObjectName(QStringLiteral("upcomingNext"));
    next->setLayoutDirection(Qt::RightToLeft);
    next->setEnabled(currentPage_ < lastPage_);
    connect(next, &QPushButton::clicked, this, [this] { load(currentPage_ + 1); });
    buttonLayout->addWidget(previous);
    buttonLayout->addWidget(next);
    buttonLayout->addStretch(1);
    listLayout_->addWidget(buttons);
    listLayout_->addStretch(1);
    stack_->setCurrentWidget(scroll_);
}
