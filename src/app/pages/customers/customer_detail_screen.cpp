/*
 * Shows one customer: the opening debt, the contact data and the previous orders, with ways to the
 * measurements, a new order, the statement and a payment. loadAllData() reads the statement into
 * the shared customer holder and the orders into orders_; refresh() then paints the page from
 * customer_, that statement, orders_ and the loading and failure flags, while rebuildOrders()
 * feeds the list. The holder's changes and the theme lead to refresh() as well. A payment that
 * went through, or a return from the order wizard, ends in a new load, which is how the figures
 * catch up.
 */
#include "pages/customers/customer_detail_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/customers/customer_provider.h"
#include "data/finance/finance_provider.h"
#include "data/orders/order_provider.h"
#include "data/write_outcome.h"
#include "pages/customers/customer_icons.h"
#include "pages/customers/customers_keys.h"
#include "pages/orders/orders_keys.h"
#include "ui/binding/session_open.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/async/first_show.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QColor customerDetailGreen(0x2E, 0x7D, 0x32);

// A statement figure as the service sent it, after "$"; "$0" when it is missing.
QString customerStatementText(const std::optional<CustomerStatement> &statement,
                              StatementFigure CustomerStatementSummary::*figure) {
    // The member pointer lets the summary dialog name its figure in a table. The statement, its
    // summary and the figure's text can each be missing on their own, hence the three steps.
    const std::optional<QString> text =
        statement && statement->summary ? ((*statement->summary).*figure).text : std::nullopt;
    return QStringLiteral("$") + text.value_or(QStringLiteral("0"));
}

// The previous orders inside the page's scrolling body: a record list as tall as its cards, which
// scrolls with the page rather than on its own. Only the cards in view are painted, so ten thousand
// orders cost what a screenful costs.
class PreviousOrdersView : public RecordListView {
public:
    // The height is 0 until the first layout; updateGeometries() then sets the real one. It is
    // fixed so that the page's layout can neither squeeze the list, which would hide cards, nor
    // stretch it, which would leave a gap.
    explicit PreviousOrdersView(QWidget *parent) : RecordListView(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(0);
    }

protected:
    void updateGeometries() override {
        RecordListView::updateGeometries();
        // The content's size is right once the base class has done its work, so that call comes
        // first. Setting the height resizes the view and can bring control back here; the
        // comparison ends that round, because the second pass finds the height already equal.
        const int height = std::max(0, contentsSize().height());
        if (height != this->height())
            setFixedHeight(height);
    }
    void resizeEvent(QResizeEvent *event) override {
        RecordListView::resizeEvent(event);
        // Badges wrap by the width: the cards' heights follow it.
        if (event->size().width() != event->oldSize().width())
            scheduleDelayedItemsLayout();
    }
    // The page scrolls, not the list.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// Compares the order's raw status, in lower case and before appText, so a translated label does
// not change the tone. "La Bixiyay" gives success; a status that is not listed gives primary.
BusinessTone customerOrderTone(const QString &status) {
    const QString lower = status.toLower();
    if (lower == u"la bixiyay" || lower == u"dhamaystiran")
        return BusinessTone::success;
    if (lower == u"la joojiyay")
        return BusinessTone::warning;
    return BusinessTone::primary;
}

} // namespace

// All three figures come from one source, never a mix. With a statement summary they are the
// service's; without one, a customer whose record says 40 shows 40 unpaid and a total of 40, while
// paid keeps its starting value.
OpeningDebtFigures OpeningDebtFigures::of(const Customer &customer,
                                          const std::optional<CustomerStatement> &statement) {
    OpeningDebtFigures figures;
    if (statement && statement->summary) {
        const CustomerStatementSummary &summary = *statement->summary;
        figures.unpaid = summary.openingBalance.amount;
        figures.paid = summary.totalPaid.amount;
        figures.total = summary.totalDebit.amount;
        return figures;
    }
    figures.unpaid = customer.openingBalance;
    figures.total = figures.unpaid;
    return figures;
}

CustomerDetailScreen::CustomerDetailScreen(Customer customer, QWidget *parent)
    : QWidget(parent), customer_(std::move(customer)) {
    setObjectName(QStringLiteral("customerDetailScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    refresh_ = kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString(), this), "customer-refresh");
    connect(refresh_, &QToolButton::clicked, this, [this] { scope_.launch(loadAllData()); });
    // F5 reloads as the refresh button does.
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    // The key answers only while the focus is in this page or a widget inside it, so a different
    // page in the same window does not reload this one.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { scope_.launch(loadAllData()); });
    frame_ = new DetailPageFrame({.title = customer_.name, .actions = {refresh_}}, this);
    layout->addWidget(frame_);
    frame_->spinner()->setObjectName(QStringLiteral("customer-loading"));
    scroll_ = kit::named(frame_->scrollArea(), "customer-body");
    QWidget *body = frame_->content();
    QVBoxLayout *column = frame_->column();

    // The opening-debt card.
    debtCard_ = kit::named(new QFrame(body), "opening-debt-card");
    auto *debt = kit::column(debtCard_, 8, {20, 16, 20, 16});
    auto *debtHeader = new QHBoxLayout;
    QLabel *debtTitle = kit::plainLabel(debtCard_);
    kit::textFollowsTheme(debtTitle, QStringLiteral("Haraaga Daynta Hore"), &ColorScheme::onPrimaryContainer,
                          kit::fontOfSize(15, 700));
    debtHeader->addWidget(debtTitle, 1);
    history_ =
        kit::named(kit::iconButton(kitIcon(KitIcon::schedule), QString(), debtCard_), "opening-debt-history");
    connect(history_, &QToolButton::clicked, this, [this] { showPaymentHistory(); });
    debtHeader->addWidget(history_);
    debt->addLayout(debtHeader);
    unpaid_ = kit::plainLabel(debtCard_, "opening-debt-unpaid");
    debt->addWidget(unpaid_);
    auto *columns = new QHBoxLayout;
    // Builds a caption over a value and stores the value label through the reference, so that
    // total_ and paid_ are set here. Their texts come later, from refresh().
    const auto figureColumn = [this, columns](const QString &caption, QLabel *&value, const char *name) {
        auto *box = new QVBoxLayout;
        QLabel *label = kit::plainLabel(debtCard_);
        kit::textFollowsTheme(label, caption, &ColorScheme::onPrimaryContainer, kit::fontOfSize(12));
        value = kit::plainLabel(debtCard_, name);
        box->addWidget(label);
        box->addWidget(value);
        columns->addLayout(box, 1);
    };
    figureColumn(QStringLiteral("Wadarta Daynta"), total_, "opening-debt-total");
    figureColumn(QStringLiteral("La Bixiyay"), paid_, "opening-debt-paid");
    debt->addLayout(columns);
    pay_ = kit::named(new QPushButton(debtCard_), "opening-debt-payment");
    kit::iconFollowsTheme(pay_, kitIcon(KitIcon::wallet), 18, &ColorScheme::onPrimary);
    pay_->setMinimumHeight(44);
    connect(pay_, &QPushButton::clicked, this, [this] { showPaymentDialog(); });
    debt->addWidget(pay_);
    column->addWidget(debtCard_);

    // The customer section.
    contact_ = kit::named(new QFrame(body), "customer-contact");
    auto *contact = kit::column(contact_, 10, {16, 16, 16, 16});
    auto *titleRow = new QHBoxLayout;
    QLabel *contactIcon = kit::plainLabel(contact_);
    kit::pixmapFollowsTheme(contactIcon, kitIcon(KitIcon::person), 24, &ColorScheme::primary);
    titleRow->addWidget(contactIcon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    // The name and phone texts are set once, here and below, because nothing on this page changes
    // customer_; refresh() only restyles these labels.
    contactTitle_ = kit::plainLabel(customer_.name, contact_);
    QLabel *contactSubtitle = kit::plainLabel(contact_);
    contactSubtitle->setWordWrap(true);
    kit::textFollowsTheme(contactSubtitle,
                          QStringLiteral("Profile-ka macmiilka · Xiriir, cabbirro iyo dalabyo"),
                          &ColorScheme::onSurfaceVariant, kit::fontOfSize(12));
    titles->addWidget(contactTitle_);
    titles->addWidget(contactSubtitle);
    titleRow->addLayout(titles, 1);
    contact->addLayout(titleRow);
    auto *person = new QHBoxLayout;
    avatar_ = kit::plainLabel(contact_);
    avatar_->setFixedSize(40, 40);
    avatar_->setAlignment(Qt::AlignCenter);
    person->addWidget(avatar_);
    auto *namePhone = new QVBoxLayout;
    name_ = kit::named(kit::plainLabel(customer_.name, contact_), "customer-name");
    phone_ = kit::named(kit::plainLabel(customer_.phone, contact_), "customer-phone");
    namePhone->addWidget(name_);
    namePhone->addWidget(phone_);
    person->addLayout(namePhone, 1);
    phoneIcon_ = kit::plainLabel(contact_);
    person->addWidget(phoneIcon_);
    contact->addLayout(person);
    contact->addWidget(kit::divider(contact_));
    auto *place = new QHBoxLayout;
    QLabel *locationIcon = kit::plainLabel(contact_);
    kit::pixmapFollowsTheme(locationIcon, customer_icons::location(), 20, &ColorScheme::onSurfaceVariant);
    place->addWidget(locationIcon);
    address_ = kit::wrappedLabel(contact_, "customer-address");
    place->addWidget(address_, 1);
    contact->addLayout(place);
    contact->addWidget(kit::divider(contact_));
    auto *buttons = new QHBoxLayout;
    contactButton(buttons, kitIcon(KitIcon::ruler), QStringLiteral("Cabbirada"), "customer-measurements",
                  &CustomerDetailScreen::openMeasurements);
    contactButton(buttons, kitIcon(KitIcon::receipt), QStringLiteral("Guudmar (Statement)"),
                  "customer-statement", &CustomerDetailScreen::showStatementSummary);
    contactButton(buttons, kitIcon(KitIcon::add), QStringLiteral("Dalab Cusub"), "customer-new-order",
                  &CustomerDetailScreen::openNewOrder);
    contact->addLayout(buttons);
    column->addWidget(contact_);

    // The previous orders.
    auto *ordersHeader = new QHBoxLayout;
    QLabel *ordersTitle = kit::plainLabel(body);
    kit::textFollowsTheme(ordersTitle, QStringLiteral("Dalabyadii Hore"), &ColorScheme::onSurface,
                          kit::fontOfSize(16, 700));
    ordersCount_ = kit::plainLabel(body, "customer-orders-count");
    ordersHeader->addWidget(ordersTitle, 1);
    ordersHeader->addWidget(ordersCount_);
    column->addLayout(ordersHeader);
    ordersModel_ = new RecordListModel<OrderGroup>(
        [this](const OrderGroup &order) {
            RecordCard card;
            card.title =
                QStringLiteral("%1 %2").arg(appText(this, QStringLiteral("Dalab")), order.displayId());
            card.avatarIcon = kitIcon(KitIcon::receipt);
            QString products;
            if (order.items.isEmpty()) {
                products = appText(this, QStringLiteral("Dalab faaruq ah"));
            } else {
                // An order with three items whose first product is "Suit" reads "Suit (+2)". The
                // empty case is dealt with above because first() must not be called on an empty
                // list; an item without a product name takes a general word.
                const OrderItem &first = order.items.first();
                products = first.product && !first.product->name.isEmpty()
                               ? first.product->name
                               : appText(this, QStringLiteral("Dharka"));
                if (order.items.size() >= 2)
                    products += QStringLiteral(" (+%1)").arg(order.items.size() - 1);
            }
            card.lines.append({QIcon(), products});
            card.trailingText = format::money(order.totalPrice);
            return card;
        },
        this);
    // Has to agree with the card maker above, which appends exactly one line to every card.
    ordersModel_->setLineCount([](const OrderGroup &) { return 1; });
    // Each order has two badges, its status and either the amount due or the paid mark. A change
    // here must be carried into the height key below.
    ordersModel_->setBadges([this](const OrderGroup &order) {
        QList<RecordCardBadge> badges;
        badges.append({appText(this, order.status), QIcon(), customerOrderTone(order.status)});
        if (order.hasDue()) {
            const QString due = appText(this, QStringLiteral("Haray (Due)")) + QStringLiteral(": ");
            badges.append({due + format::money(order.due), QIcon(), BusinessTone::warning});
        } else {
            badges.append({appText(this, QStringLiteral("La Bixiyay")), QIcon(), BusinessTone::success});
        }
        return badges;
    });
    // Orders whose badges are made from the same texts are as high: one of them is measured.
    ordersModel_->setHeightKey([](const OrderGroup &order) {
        // The amount is part of the key because its length can change where the badges wrap; paid
        // orders of one status share one key. The newline and the letter keep the status apart
        // from the rest: "X" with something due gives "X", a newline, "d" and the amount.
        return order.hasDue() ? order.status + QStringLiteral("\nd") + format::money(order.due)
                              : order.status + QStringLiteral("\np");
    });
    ordersList_ = kit::named(new PreviousOrdersView(body), "customer-orders");
    ordersList_->setRecordModel(ordersModel_);
    connect(ordersList_, &RecordListView::openRequested, this, [this](int row) {
        // A row outside the model is ignored. The order is passed on by id, which stays right when
        // a reload moves the rows.
        if (row >= 0 && row < ordersModel_->rowCount())
            openOrder(ordersModel_->idAt(row));
    });
    // The keyboard's current card is kept in view of the page.
    connect(ordersList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid() || !scroll_->widget())
                    return;
                // visualRect() is in the viewport's coordinates, ensureVisible() wants those of
                // the scrolled widget, hence the mapping. The point is the card's middle and the
                // margin half its height plus 8: a card 100 high at 400 gives point 450 and margin
                // 58, so 392 to 508 comes into view.
                const QRect card = ordersList_->visualRect(current);
                const QPoint top = ordersList_->viewport()->mapTo(scroll_->widget(), card.topLeft());
                scroll_->ensureVisible(top.x(), top.y() + card.height() / 2, 0, card.height() / 2 + 8);
            });
    // The cards keep margins of their own: the list reaches into the page's, so that they line up
    // with the cards above.
    auto *ordersRow = new QVBoxLayout;
    ordersRow->setContentsMargins(-RecordCardDelegate::marginX, -RecordCardDelegate::marginY,
                                  -RecordCardDelegate::marginX, 0);
    ordersRow->addWidget(ordersList_);
    column->addLayout(ordersRow);
    noOrders_ = kit::plainLabel(body, "customer-no-orders");
    noOrders_->setAlignment(Qt::AlignCenter);
    kit::textFollowsTheme(noOrders_, QStringLiteral("Macmiilkan wax dalab ah ma sameyn."),
                          &ColorScheme::onSurfaceVariant, kit::fontOfSize(14));
    column->addWidget(noOrders_);
    ordersError_ = kit::named(new BusinessEmptyState({}, body), "customer-orders-failed");
    column->addWidget(ordersError_);
    column->addStretch(1);

    customers_ = watch<CustomerProvider>(this, [this] { refresh(); });
    // The cards carry texts and tones of their own, so a theme change makes them again before the
    // page is repainted. Both bindings come after the widgets, since refresh() uses them without
    // null checks.
    kit::bindTheme(this, [this] {
        rebuildOrders();
        refresh();
    });
    onFirstShow(
        this, [this] { scope_.launch(loadAllData()); },
        [this] {
            // The holder keeps one statement for every customer: another customer's is never shown here.
            if (CustomerProvider *provider = customers_)
                provider->clearStatement();
            refresh();
        });
}

// Makes one of the round buttons in the contact card. The slot is passed as a pointer to a method
// without arguments or result, so a coroutine needs a plain method in front of it, as
// openNewOrder() is for runNewOrder().
void CustomerDetailScreen::contactButton(QHBoxLayout *row, const QIcon &icon, const QString &text,
                                         const char *name, void (CustomerDetailScreen::*open)()) {
    auto *button = kit::named(new QToolButton(contact_), QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(44, 44));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(button, &QToolButton::clicked, this, open);
    row->addWidget(button, 1);
    // The icon in a light circle of the primary colour, the text under it.
    kit::bindTheme(button, [this, button, icon, text] {
        const ColorScheme &c = kit::colors(this);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1;"
                                             " font-weight: 700; font-size: 12px; padding: 6px; }"
                                             "QToolButton:hover { background: %2; border-radius: 12px; }")
                                  .arg(kit::css(c.onSurface), kit::css(c.primary, 0.06)));
        const qreal ratio = devicePixelRatioF();
        // The pixmap holds physical pixels and the painter works in logical ones: at a ratio of 2
        // it is 88 by 88, still drawn as 44 by 44. The icon of 22 sits at (44 - 22) / 2 = 11 on
        // both axes.
        QPixmap circle(QSize(44, 44) * ratio);
        circle.setDevicePixelRatio(ratio);
        circle.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished before the pixmap is
            // copied into the icon.
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            QColor fill = c.primary;
            fill.setAlphaF(0.12);
            painter.setBrush(fill);
            painter.drawEllipse(QRectF(0, 0, 44, 44));
            painter.drawPixmap(QPointF(11, 11), kit::tinted(icon, 22, c.primary, ratio));
        }
        button->setIcon(QIcon(circle));
        button->setText(appText(this, text));
        button->setAccessibleName(button->text());
    });
}

// Two detail pages can share the holder: after customer 8 was read, the page of customer 5 gets
// nothing here and its callers fall back.
std::optional<CustomerStatement> CustomerDetailScreen::statement() const {
    CustomerProvider *provider = customers_;
    if (!provider || provider->statementCustomerId() != customer_.id)
        return std::nullopt;
    return provider->statement();
}

OpeningDebtFigures CustomerDetailScreen::figures() const {
    return OpeningDebtFigures::of(customer_, statement());
}

// Reads statement and orders again and keeps the spinner up meanwhile. The refresh button, F5, the
// first show, a payment and the order wizard all come through here, so runs can overlap.
QCoro::Task<> CustomerDetailScreen::loadAllData() {
    const bool current = sessionOpenFor(this);
    // Without an open session nothing is read, and the spinner is taken down so that the page does
    // not wait for a reply that will not come.
    if (!current) {
        loading_ = false;
        refresh();
        co_return;
    }
    // Each run takes the next number. If a second run starts while the first waits, the first
    // finds 1 against 2 at its end and leaves the spinner to the second.
    const quint64 generation = ++loadGeneration_;
    loading_ = true;
    refresh();
    CustomerProvider *provider = customers_;
    // Both reads run together; the spinner stays until both have ended.
    std::optional<QCoro::Task<>> statementRead;
    if (provider)
        statementRead.emplace(provider->fetchStatement(customer_.id));
    // A QCoro task starts when it is created, so the orders are already being read while the
    // statement is awaited below. Creating it after that await would put the two reads one behind
    // the other.
    QCoro::Task<> ordersRead = fetchCustomerOrders();
    if (statementRead)
        co_await scope_(std::move(*statementRead));
    co_await std::move(ordersRead);
    if (generation != loadGeneration_)
        co_return;
    loading_ = false;
    refresh();
}

QCoro::Task<> CustomerDetailScreen::fetchCustomerOrders() {
    Registry *registry = Registry::of(this);
    OrderProvider *provider = registry ? registry->read<OrderProvider>() : nullptr;
    if (!provider)
        co_return;
    QCoro::Task<std::optional<QList<OrderGroup>>> reading = provider->searchOrders(customer_.id);
    const std::optional<QList<OrderGroup>> read = co_await scope_(std::move(reading));
    // A read that failed (no value) differs from a customer without orders (an empty list). On a
    // failure orders_ keeps what an earlier read brought, and refresh() shows the error only when
    // there is nothing to list.
    if (!read) {
        qDebug() << "Could not fetch customer orders: the read failed";
        ordersFailed_ = true;
    } else {
        ordersFailed_ = false;
        orders_ = *read;
    }
    rebuildOrders();
    refresh();
}

// Paints the page from the present members, so it can be called again after each change of state.
// It does not make the order cards again: after a change of orders_, rebuildOrders() has to run
// too.
void CustomerDetailScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    frame_->setState(loading_ ? DetailPageFrame::State::loading : DetailPageFrame::State::content);
    kit::setTip(refresh_, appText(this, QStringLiteral("Cusbooneysii")));

    const OpeningDebtFigures shown = figures();
    debtCard_->setStyleSheet(QStringLiteral("#opening-debt-card { background: %1; border-radius: 16px; }")
                                 .arg(kit::css(c.primaryContainer)));
    kit::setTip(history_, appText(this, QStringLiteral("Taariikhda Bixinta")));
    kit::styleLabel(unpaid_, c.onPrimaryContainer, kit::fontOfSize(32, 800), format::money(shown.unpaid));
    for (QLabel *value : {total_, paid_})
        kit::styleLabel(value, c.onPrimaryContainer, kit::fontOfSize(16, 700));
    total_->setText(format::money(shown.total));
    paid_->setText(format::money(shown.paid));
    // The same limit guards showPaymentDialog(), so the button's state and the dialog agree.
    const bool payable = shown.unpaid > payableDebt;
    pay_->setEnabled(payable);
    pay_->setText(
        appText(this, payable ? QStringLiteral("BIXI DAYNTA HORE") : QStringLiteral("MA JIRTO DAYN HORE")));
    pay_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " font-weight: 700; padding: 8px 16px; }"
                       "QPushButton:disabled { background: %3; color: %4; }")
            .arg(kit::css(c.primary), kit::css(c.onPrimary), kit::css(c.onSurface, 0.12),
                 kit::css(c.onSurface, 0.38)));

    contact_->setStyleSheet(QStringLiteral("#customer-contact { background: %1; border: 1px solid %2;"
                                           " border-radius: 16px; }")
                                .arg(kit::css(c.surfaceContainerLowest), kit::css(c.outlineVariant)));
    kit::styleLabel(contactTitle_, c.onSurface, kit::fontOfSize(17, 700));
    avatar_->setPixmap(kit::tinted(kitIcon(KitIcon::person), 22, c.onPrimaryContainer, devicePixelRatioF()));
    avatar_->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(kit::css(c.primaryContainer)));
    kit::styleLabel(name_, c.onSurface, kit::fontOfSize(15, 700));
    kit::styleLabel(phone_, c.onSurfaceVariant, kit::fontOfSize(13));
    phoneIcon_->setPixmap(kit::tinted(kitIcon(KitIcon::phone), 22, customerDetailGreen, devicePixelRatioF()));
    // An address of blanks counts as none: the label then says that no place was given, in the
    // fainter colour.
    const bool hasAddress = customer_.address && !customer_.address->trimmed().isEmpty();
    kit::styleLabel(address_, hasAddress ? c.onSurface : c.onSurfaceVariant, kit::fontOfSize(13),
                    hasAddress ? *customer_.address : appText(this, QStringLiteral("Goob lama sheegin")));

    kit::styleLabel(ordersCount_, c.onSurfaceVariant, kit::fontOfSize(13),
                    QStringLiteral("%1 %2").arg(orders_.size()).arg(appText(this, QStringLiteral("Dalab"))));
    // One of the three is visible: with orders the list, even after a failed reload; without
    // orders the error if the last read failed, else the empty notice.
    ordersList_->setVisible(!orders_.isEmpty());
    ordersError_->setVisible(orders_.isEmpty() && ordersFailed_);
    noOrders_->setVisible(orders_.isEmpty() && !ordersFailed_);
    ordersError_->setParams(
        {.message = appText(this, QStringLiteral("Dalabyada lama soo rari karin. Dib u tijaabi.")),
         .actionLabel = appText(this, QStringLiteral("Isku day mar kale")),
         .onAction = [this] { scope_.launch(loadAllData()); }});
}

void CustomerDetailScreen::rebuildOrders() {
    // This also runs when the theme changes and orders_ does not: the second call has the cards
    // made again although the rows are the same.
    ordersModel_->setRows(orders_);
    ordersModel_->refreshCards();
}

// The id is looked up in the present orders_, since a reload may have replaced them; an id that is
// no longer there opens nothing.
void CustomerDetailScreen::openOrder(qint64 orderId) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    for (const OrderGroup &order : orders_)
        if (order.id == orderId) {
            navigator->push(PageCatalogue::make(pages::OrderDetail{order}, order.displayId()));
            return;
        }
}

void CustomerDetailScreen::openMeasurements() {
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageCatalogue::make(pages::CustomerMeasurement{customer_},
                                            appText(this, QStringLiteral("Cabbirada"))));
}

void CustomerDetailScreen::openNewOrder() { scope_.launch(runNewOrder()); }

// The wizard starts with this customer filled in. Its result is not looked at: the page loads
// again however the wizard was closed, so a new order shows up and a cancelled one costs a read.
QCoro::Task<> CustomerDetailScreen::runNewOrder() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    pages::CreateOrder preset;
    preset.args.customer = customer_;
    QWidget *wizard = PageCatalogue::make(preset, QStringLiteral("Dalab Cusub"));
    QCoro::Task<Navigator::Result> opened = navigator->push(wizard);
    co_await scope_(std::move(opened));
    co_await loadAllData();
}

// ---- the payment history and the statement summary -----------------------------------------------

void CustomerDetailScreen::showPaymentHistory() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const ColorScheme &c = kit::colors(this);
    // A copy of the statement as the holder has it now. The sheet starts no read of its own, and
    // its rows are made once from this copy.
    const std::optional<CustomerStatement> shown = statement();
    const QList<StatementPayment> payments = shown ? shown->recentPayments : QList<StatementPayment>();
    auto *sheet = new SheetFrame({.title = QStringLiteral("Taariikhda Bixinta Daynta Hore"),
                                  .margins = {20, 12, 20, 16},
                                  .spacing = 10,
                                  .scrolling = !payments.isEmpty()});
    sheet->setObjectName(QStringLiteral("opening-debt-history-sheet"));
    sheet->setFixedHeight(400);
    kit::styleLabel(sheet->titleLabel(), c.onSurface, kit::fontOfSize(17, 700));
    if (payments.isEmpty()) {
        auto *none = kit::plainLabel(
            appText(this, QStringLiteral("Weli wax lacag ah lagama bixin daynta hore.")), sheet);
        none->setObjectName(QStringLiteral("opening-debt-history-empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        kit::styleLabel(none, c.onSurfaceVariant, kit::fontOfSize(14));
        sheet->body()->addWidget(none, 1);
        // The line stands in the middle of the sheet's height.
        static_cast<QVBoxLayout *>(sheet->layout())->setStretchFactor(sheet->body()->parentWidget(), 1);
    }
    QWidget *list = sheet->body()->parentWidget();
    for (const StatementPayment &payment : payments) {
        // Compares addresses to find the first payment, which gets no divider above it. The list
        // is const, so the loop and first() refer to the same elements; on a non-const list
        // first() could detach.
        if (&payment != &payments.first())
            sheet->addRow(kit::divider(list));
        auto *line = kit::named(new QWidget(list), "opening-debt-payment-line");
        auto *row = kit::row(line, -1, {0, 6, 0, 6});
        auto *arrow = kit::plainLabel(QStringLiteral("↑"), line);
        kit::styleLabel(arrow, customerDetailGreen, kit::fontOfSize(20, 700));
        row->addWidget(arrow);
        auto *texts = new QVBoxLayout;
        // The amount is already text and is not formatted again. Further down, a payment without a
        // method is shown as "Cash" and one without a date as "-".
        auto *amount = kit::named(
            kit::plainLabel(QStringLiteral("$") + payment.amount.value_or(QString()), line), "amount");
        kit::styleLabel(amount, c.onSurface, kit::fontOfSize(15, 700));
        const QString method = payment.paymentMethod.value_or(QStringLiteral("Cash"));
        const QString note = payment.note.value_or(QString());
        auto *detail = kit::plainLabel(method + QStringLiteral(" - ") + note, line);
        kit::styleLabel(detail, c.onSurfaceVariant, kit::fontOfSize(12));
        texts->addWidget(amount);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        auto *date = kit::plainLabel(payment.paymentDate.value_or(QStringLiteral("-")), line);
        kit::styleLabel(date, c.onSurfaceVariant, kit::fontOfSize(12));
        row->addWidget(date);
        sheet->addRow(line);
    }
    (void)SheetFrame::show(navigator, sheet, {.name = QStringLiteral("openingDebtHistory")});
}

// Shows four figures of the statement as it is now. Without a statement for this customer the
// dialog still opens, and its rows read "$0".
void CustomerDetailScreen::showStatementSummary() {
    const ColorScheme &c = kit::colors(this);
    const std::optional<CustomerStatement> shown = statement();
    // Only figures to read: the frame's one button closes it.
    auto *dialog = new DialogFrame({.title = QStringLiteral("Guudmar (Statement)"),
                                    .cancelLabel = QStringLiteral("Xir"),
                                    .routeName = QStringLiteral("customerStatement"),
                                    .width = 440});
    dialog->setObjectName(QStringLiteral("customer-statement-dialog"));
    dialog->setDefaultShown(false);
    // One row of the dialog. The member pointer picks the figure, so a further row needs an entry
    // in the table and no other code.
    struct Line {
        const char *label;
        const char *key; // the value label's name
        StatementFigure CustomerStatementSummary::*figure;
        QColor colour;
        int weight;
    };
    // The order here is the order on screen. The last row, what is still owed, is set apart by the
    // error colour and weight 700.
    const Line lines[] = {
        {"Wadarta Dalabyada:", "total_invoiced", &CustomerStatementSummary::totalInvoiced, c.onSurface, 400},
        {"Wadarta Daynta Hore:", "total_debit", &CustomerStatementSummary::totalDebit, c.onSurface, 400},
        {"Wadarta La Bixiyay:", "total_paid", &CustomerStatementSummary::totalPaid, c.primary, 400},
        {"Haraaga Daynta Hore:", "opening_balance", &CustomerStatementSummary::openingBalance, c.error, 700}};
    for (const Line &line : lines) {
        if (&line != &lines[0])
            dialog->header()->addWidget(kit::divider(dialog));
        auto *row = new QHBoxLayout;
        auto *label = kit::plainLabel(appText(this, QString::fromUtf8(line.label)), dialog);
        kit::styleLabel(label, c.onSurfaceVariant, kit::fontOfSize(14));
        auto *value = kit::named(kit::plainLabel(customerStatementText(shown, line.figure), dialog),
                                 QString::fromLatin1(line.key));
        kit::styleLabel(value, line.colour, kit::fontOfSize(14, line.weight));
        row->addWidget(label, 1);
        row->addWidget(value);
        dialog->header()->addLayout(row);
    }
    (void)DialogFrame::show(this, dialog); // its button closes it
}

void CustomerDetailScreen::showPaymentDialog() {
    // The button is disabled at this limit, but it shows the figures of the last refresh; the
    // check uses those of this moment.
    if (figures().unpaid <= payableDebt)
        return;
    // Starts the read of the accounts without waiting for it, so the dialog opens at once. Without
    // an open session the read is left out and the dialog opens all the same.
    if (sessionOpenFor(this)) {
        Registry *registry = Registry::of(this);
        if (FinanceProvider *finance = registry ? registry->read<FinanceProvider>() : nullptr)
            finance->fetchAccounts();
    }
    const AccountPaymentDialog::Params params{
        .title = QStringLiteral("Diiwaangeli Lacag Bixin"),
        .amountLabel = QStringLiteral("Lacagta (Amount)"),
        .noAccountsText = QStringLiteral("Macmiilkan laantiisa ma lahan Account, fadlan ku dar."),
        .confirmText = QStringLiteral("Keydi"),
        .noteLabel = QStringLiteral("Faahfaahin (Note)"),
        .branchId = customer_.branchId,
        .checks = AccountPaymentDialog::Checks::told,
        .dismissible = false,
        .routeName = QStringLiteral("openingDebtPayment")};
    // The pointer turns null when the page is destroyed, so a payment confirmed after that does
    // not call into a page that is gone: it ends at once, with nothing sent.
    const QPointer<CustomerDetailScreen> page(this);
    AccountPaymentDialog::open(this, params, [page](AccountPayment payment) {
        return page ? page->payOpeningDebt(std::move(payment)) : AccountPaymentDialog::ended();
    });
}

// Sends the payment and tells the dialog whether to close. The payment is taken by value, so it
// stays in the coroutine's frame across the await. A saved payment and one without an answer close
// the dialog and load the page again; the other outcomes leave it open. A missing amount is turned
// away before it is dereferenced.
QCoro::Task<AccountPaymentEnd> CustomerDetailScreen::payOpeningDebt(AccountPayment payment) {
    const bool current = sessionOpenFor(this);
    CustomerProvider *provider = customers_;
    if (!current || !provider || !payment.amount)
        co_return AccountPaymentEnd::stays();
    // ISODate text has the form yyyy-MM-ddTHH:mm:ss; its first ten characters are the date, taken
    // from the local clock.
    const QString date = QDateTime::currentDateTime().toString(Qt::ISODate).left(10);
    QCoro::Task<WriteOutcome> paying =
        provider->makePayment(customer_.id, *payment.amount, date, payment.accountId, payment.note);
    const WriteOutcome paid = co_await scope_(std::move(paying));
    if (paid.isSaved()) {
        showGlobalSnackBar(appText(this, QStringLiteral("Lacagta Deynti Hore waa la diiwaangeliyay.")));
        // The load is launched and not awaited, so the dialog closes without waiting for the
        // reads.
        scope_.launch(loadAllData());
        co_return AccountPaymentEnd::closed();
    }
    if (paid.kind == WriteOutcome::Kind::unknown) {
        // The payment may have been recorded: the page shows what the service holds now, and the
        // user checks it before paying again.
        showGlobalSnackBar(appText(this, QStringLiteral("Jawaab lama helin: lacag-bixintu waxaa laga yaabaa "
                                                        "inay dhacday. Macmiilka dib ayaa loo akhriyay; hubi "
                                                        "intaadan ku celin.")),
                           true);
        scope_.launch(loadAllData());
        co_return AccountPaymentEnd::closed();
    }
    // A refusal (an amount above the debt) shows under the amount, which stays for the user to change.
    if (paid.kind == WriteOutcome::Kind::refused)
        co_return AccountPaymentEnd::stays(paid.text);
    // What is left is a failure that is neither a refusal nor a missing answer: it is told in a
    // toast, with a general text when the outcome carries none.
    showGlobalSnackBar(paid.text.isEmpty() ? appText(this, QStringLiteral("Cilad ayaa dhacday")) : paid.text,
                       true);
    co_return AccountPaymentEnd::stays();
}
