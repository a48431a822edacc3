/*
 * Shows one order in two tabs, details and production, and lets a manager change its status, take
 * a payment, deliver it on credit, edit it or cancel it. Both tabs are built from currentOrder_,
 * which refreshOrder replaces with a fresh read. A write first takes the page through
 * beginOperation, which sets loading_ and puts up the spinner, then waits for the service, and
 * endOperation builds both tabs anew. A successful cancellation closes the page instead. Two
 * fields keep overlapping work apart: loading_ admits one write at a time, and readGeneration_
 * lets a late read be recognised and dropped.
 */
#include "pages/orders/order_detail_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/orders/order_provider.h"
#include "data/receipts/receipt_business_name.h"
#include "data/write_outcome.h"
#include "pages/orders/order_dates.h"
#include "pages/orders/order_icons.h"
#include "pages/orders/order_money_dialogs.h"
#include "pages/orders/orders_keys.h"
#include "pages/production/production_keys.h"
#include "pages/receipts/receipts_keys.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/kit/elided_label.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kept_icon.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/localization/somali_localizations.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

const QDate OrderDetailScreen::lastPromisedDate(2101, 1, 1);
// Says that the order has been read again, so it may be shown only after refreshOrder has ended,
// as showOutcomeUnknown does.
const QString OrderDetailScreen::outcomeUnknownText =
    QStringLiteral("Jawaab lama helin: waxaa laga yaabaa inay dhacday. "
                   "Dalabka dib ayaa loo akhriyay; hubi intaadan ku celin.");

namespace {

// The failure of an action the page cannot send (no order holder in its frame).
WriteOutcome noOrderHolder() { return WriteOutcome::failed(QStringLiteral("no order holder")); }

// Doubles as a marker: row() compares against this exact value and paints the theme's error colour
// instead. Another shade of red passed to row() would not be recognised.
const QColor orderDetailRed(0xD3, 0x2F, 0x2F);
const QColor orderDetailGreen(0x2E, 0x7D, 0x32);
const QColor orderDetailOrange(0xEF, 0x6C, 0x00);
const QColor orderDetailPurple(0x7B, 0x1F, 0xA2);
const QColor orderDetailBlue(0x15, 0x65, 0xC0);
const QColor orderDetailGrey(0x75, 0x75, 0x75);

constexpr int chipTextWidth = 240;    // the widest text of a header chip
constexpr int wrappedTextChars = 300; // of a service text shown wrapped

// The notice over the production cards.
const QString productionNoticeText =
    QStringLiteral("Maamul shaqada (Assign & Complete). Shay walba wuxuu leeyahay taariikh u gaar ah.");

// A new, empty tab named `name` for `scroll`, whose tab before it goes; the caller puts it in once built.
QVBoxLayout *freshTab(QScrollArea *scroll, const char *name) {
    // takeWidget hands the old tab back without deleting it, so it must be released here.
    // deleteLater leaves it alive until control is back in the event loop, so a signal handler of
    // one of its own widgets can still return.
    if (QWidget *old = scroll->takeWidget())
        old->deleteLater();
    // The tab has no parent yet. Callers reach it through the layout's parentWidget(), and it gets
    // its owner when they pass it to setWidget.
    auto *tab = kit::named(new QWidget, QString::fromLatin1(name));
    return kit::column(tab, 16, {16, 16, 16, 24});
}

const KeptIcon orderShareIcon{
    R"(<circle cx="18" cy="5" r="3"/><circle cx="6" cy="12" r="3"/>)"
    R"(<circle cx="18" cy="19" r="3"/><path d="M8.6 13.5l6.8 4M15.4 6.5l-6.8 4"/>)"};

const KeptIcon orderCancelIcon{R"(<circle cx="12" cy="12" r="9"/><path d="M9 9l6 6M15 9l-6 6"/>)"};

const KeptIcon orderSyncIcon{R"(<path d="M20 12a8 8 0 0 1-14 5.3M4 12a8 8 0 0 1 14-5.3"/>)"
                             R"(<path d="M18 3v4h-4M6 21v-4h4"/>)"};

const KeptIcon orderLabelIcon{R"(<path d="M3 12V4h8l10 10-7 7z"/><circle cx="7.5" cy="7.5" r="1.5"/>)"};

const KeptIcon orderWarningIcon{R"(<path d="M12 3l10 18H2z"/><path d="M12 10v5M12 18v.01"/>)"};

const KeptIcon orderConstructionIcon{R"(<path d="M14.7 6.3a4 4 0 0 0-5.4 5.4L3 18l3 3 6.3-6.3)"
                                     R"(a4 4 0 0 0 5.4-5.4l-2.5 2.5-2.5-.5-.5-2.5z"/>)"};

const KeptIcon orderEditNoteIcon{R"(<path d="M4 6h10M4 10h10M4 14h6"/><path d="M13 20v-3l6-6 3 3-6 6z"/>)"};

// The parent must not be null, because its pixel ratio is read here for the pixmap.
QLabel *orderIconLabel(const QIcon &icon, int size, const QColor &color, QWidget *parent) {
    auto *label = kit::plainLabel(parent);
    label->setPixmap(kit::tinted(icon, size, color, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// One line of text named `name`, cut with an ellipsis when it does not fit (service texts).
ElidedLabel *orderLine(const QString &text, const char *name, const QColor &colour, const QFont &font,
                       QWidget *parent) {
    auto *label = kit::named(new ElidedLabel(parent), QString::fromLatin1(name));
    label->setFullText(text);
    kit::styleLabel(label, colour, font);
    return label;
}

// A rounded, bordered card of the Details tab.
QFrame *orderCard(const ColorScheme &c, const char *name, QWidget *parent) {
    auto *card = kit::named(new QFrame(parent), QString::fromLatin1(name));
    // The selector names the one frame. QLabel is itself a QFrame, so a rule for plain QFrame
    // would draw the border and background around the labels inside the card as well.
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
            .arg(QString::fromLatin1(name), kit::css(c.surface), kit::css(c.outlineVariant)));
    return card;
}

// The date part of a service date as the page writes it: `write` for a readable day, the text as
// sent otherwise, "-" when there is none.
QString orderDayText(const QString &text, const std::function<QString(QDate)> &write) {
    // With a writer for dd-MM-yyyy, "2024-03-05 09:30:00" gives "05-03-2024", "soon" stays "soon"
    // and a blank text gives "-". A well-formed but impossible date such as "2024-02-30" makes an
    // invalid QDate, so it too is shown as sent.
    const QDate day = orderDayOf(text);
    if (day.isValid())
        return write(day);
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

// Builds the fixed parts once: buttons, menu, tab bar and two empty scroll areas. Texts, tints and
// visibility are left to refresh(), which runs again whenever the details are rebuilt, so the
// buttons start here with empty texts.
OrderDetailScreen::OrderDetailScreen(OrderGroup order, QWidget *parent)
    : QWidget(parent), currentOrder_(std::move(order)) {
    setObjectName(QStringLiteral("orderDetailScreen"));
    kit::markAsPage(this);
    auth_ = watch<AuthProvider>(this, {});
    orders_ = watch<OrderProvider>(this, {});
    QVBoxLayout *layout = kit::column(this, 0);

    share_ = kit::named(kit::iconButton(orderShareIcon(), QString(), this), "order-share");
    connect(share_, &QToolButton::clicked, this, [this] { openReceipt(); });
    edit_ = kit::named(kit::iconButton(kitIcon(KitIcon::edit), QString(), this), "order-edit");
    connect(edit_, &QToolButton::clicked, this, [this] { scope_.launch(openEdit()); });
    menuButton_ = kit::named(kit::iconButton(kitIcon(KitIcon::moreVert), QString(), this), "order-menu");
    menu_ = kit::named(new QMenu(menuButton_), "order-menu-entries");
    cancelAction_ = kit::named(menu_->addAction(QString()), "cancel");
    cancelAction_->setData(QStringLiteral("cancel"));
    connect(cancelAction_, &QAction::triggered, this, [this] { scope_.launch(confirmCancelOrder()); });
    menuButton_->setMenu(menu_);
    // The button has no action of its own, so a press opens the menu at once.
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    frame_ = new DetailPageFrame({.actions = {share_, edit_, menuButton_}}, this);
    layout->addWidget(frame_);
    appBar_ = frame_->appBar();

    const kit::SectionTabs tabs =
        kit::sectionTabs(this, "order-tabs", {QStringLiteral("FAAHFAAHIN"), QStringLiteral("PRODUCTION")},
                         {kitIcon(KitIcon::receipt), orderConstructionIcon()});
    tabs_ = tabs.controller;
    tabBar_ = tabs.bar;
    frame_->setHeader(tabBar_);
    frame_->spinner()->setParams({32});
    frame_->spinner()->setObjectName(QStringLiteral("order-loading"));

    body_ = kit::named(tabs.body, "order-body");
    const auto makeScroll = [this](const char *name) {
        QScrollArea *scroll = kit::scrollColumn(body_, {}, 0).scroll;
        scroll->setObjectName(QString::fromLatin1(name));
        body_->addWidget(scroll);
        return scroll;
    };
    // Added in the order of the tab labels above: details first, production second. Swapping these
    // two lines would put the contents under the wrong labels.
    detailsScroll_ = makeScroll("order-details-tab");
    productionScroll_ = makeScroll("order-production-tab");
    frame_->setBody(body_);

    // Possible this early because the production tab does not depend on the signed-in role. It
    // needs productionScroll_, so it has to come after the scroll areas are made.
    rebuildProduction();
    // Colours are written into the style sheets and pixmaps of the details widgets, so a change of
    // theme needs the tab built anew. rebuildDetails also calls refresh(), which tints the bar's
    // icons again.
    kit::bindTheme(this, [this] { rebuildDetails(); });
    // The signed-in role is known once the page sits in its frame; the order is read again once
    // the page has been drawn.
    onFirstShow(
        this, [this] { scope_.launch(refreshOrder()); }, [this] { rebuildDetails(); });
}

bool OrderDetailScreen::isManager() const {
    // Asked at each use and not stored, so a role that changes while the page is open counts at
    // the next build or click.
    return signedInUser(auth_).isManager();
}

QStringList OrderDetailScreen::statusEntries(const QString &current) {
    // The current status comes first, so its index is 0. If the known statuses are A, B, C and the
    // current one is B, the result is B, A, C. A status outside the known list is kept at the top,
    // which makes the list one entry longer.
    QStringList entries{current};
    for (const QString &status : order_status::all())
        if (status != current)
            entries.append(status);
    return entries;
}

// ---- the frame ----------------------------------------------------------------------------------

void OrderDetailScreen::refresh() {
    // Brings the frame up to date without touching the tabs: title, icons, tips, menu and spinner.
    // beginOperation can therefore call it while the tabs must stay as they are.
    const bool manager = isManager();
    // The current parameters are read, changed in the title and written back, so the bar's other
    // settings survive.
    PageAppBar::Params bar = appBar_->params();
    bar.title = appText(this, QStringLiteral("Dalab")) + QLatin1Char(' ') + currentOrder_.displayId();
    appBar_->setParams(bar);
    const ColorScheme &c = kit::colors(this);
    const qreal ratio = devicePixelRatioF();
    share_->setIcon(QIcon(kit::tinted(orderShareIcon(), 24, orderDetailGreen, ratio)));
    kit::setTip(share_, appText(this, QStringLiteral("La wadaag Rasiidka")));
    edit_->setIcon(QIcon(kit::tinted(kitIcon(KitIcon::edit), 24, orderDetailBlue, ratio)));
    kit::setTip(edit_, appText(this, QStringLiteral("Wax ka beddel Dalabka (Edit)")));
    // Editing and the menu with the cancellation are for managers; the receipt button stays
    // visible for other roles too.
    edit_->setVisible(manager);
    menuButton_->setVisible(manager);
    menuButton_->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; }"
                       "QToolButton:hover { background: %1; }"
                       "QToolButton:focus { border: 2px solid %2; outline: none; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }")
            .arg(kit::css(c.onSurface, 0.08), kit::css(c.primary)));
    cancelAction_->setText(appText(this, QStringLiteral("Ka Noqo Dalabka")));
    cancelAction_->setIcon(QIcon(kit::tinted(orderCancelIcon(), 20, c.error, ratio)));
    // One operation at a time: no cancellation while another change of the order runs.
    cancelAction_->setEnabled(!loading_);
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; }"
                                        "QMenu::item { color: %3; min-height: 48px; padding: 0 24px 0 12px; }"
                                        "QMenu::item:disabled { color: %4; }"
                                        "QMenu::item:selected { background: %5; }")
                             .arg(kit::css(c.surface), kit::css(c.outlineVariant), kit::css(c.error),
                                  kit::css(c.onSurface, 0.38), kit::css(c.error, 0.08)));

    tabBar_->setLabels(
        {appText(this, QStringLiteral("FAAHFAAHIN")), appText(this, QStringLiteral("PRODUCTION"))});
    // The spinner follows loading_ here, so code that changes the flag has to call refresh(),
    // directly or through rebuildDetails, for the page to show it.
    frame_->setState(loading_ ? DetailPageFrame::State::loading : DetailPageFrame::State::content);
}

// Replaces the whole details tab with one built from currentOrder_. refresh() runs before the
// loading check, so the title and spinner are brought up to date even when the tab itself is left
// alone.
void OrderDetailScreen::rebuildDetails() {
    refresh();
    if (loading_)
        return; // built anew when the operation ends
    const ColorScheme &c = kit::colors(this);
    QVBoxLayout *column = freshTab(detailsScroll_, "order-details");
    QWidget *tab = column->parentWidget();
    column->addWidget(buildHeader(tab));
    // The debt card carries the payment buttons, so it needs both a manager and an amount still
    // due. After a payment that settles the order, the next rebuild leaves it out.
    if (isManager() && currentOrder_.hasDue())
        column->addWidget(buildDebtCard(tab));
    column->addWidget(buildCustomerCard(tab));
    auto *items = kit::plainLabel(appText(this, QStringLiteral("Alaabta (Items)")), tab);
    kit::styleLabel(items, c.onSurface, kit::fontOfSize(18, 700));
    column->addWidget(items);
    for (const OrderItem &item : currentOrder_.items)
        column->addWidget(PageCatalogue::make(pages::ProductionItemCard{item, currentOrder_.branchId, true}));
    column->addWidget(buildInfoCard(tab));
    auto *statusTitle = kit::plainLabel(appText(this, QStringLiteral("Beddel Heerka Dalabka (Status)")), tab);
    kit::styleLabel(statusTitle, c.onSurface, kit::fontOfSize(15, 700));
    column->addWidget(statusTitle);
    const QStringList entries = statusEntries(currentOrder_.status);
    AppChoiceField::Params status;
    status.icon = orderEditNoteIcon();
    // A choice is identified by its position in entries, not by the status text. The text shown
    // goes through appText, while the untranslated status stays in entries for the service.
    for (int i = 0; i < entries.size(); ++i)
        status.choices.append({i, appText(this, entries.at(i))});
    // Index 0 is the current status, because statusEntries puts it first.
    status.value = 0;
    auto *field = kit::named(new AppChoiceField(status, tab), "order-status");
    // The handler keeps its own copy of entries, so an index means the status it meant when the
    // field was built, even if currentOrder_ has changed since. The range check also makes the
    // narrowing to int harmless.
    connect(field, &AppChoiceField::chosen, this, [this, entries](qint64 index) {
        if (index >= 0 && index < entries.size())
            scope_.launch(updateStatus(entries.at(static_cast<int>(index))));
    });
    // The former field went with the old tab, so the member has to follow the new one. Since
    // endOperation rebuilds this tab after a failed change too, the field then falls back to the
    // status the order really has.
    statusField_ = field;
    column->addWidget(field);
    column->addStretch(1);
    // Set once the tab is filled; the scroll area becomes its owner.
    detailsScroll_->setWidget(tab);
}

void OrderDetailScreen::rebuildProduction() {
    // Nothing is lost by leaving here: endOperation clears loading_ and calls this method again.
    // It is kept apart from rebuildDetails because new cards lose their histories, so refreshOrder
    // calls it just when the garments or the branch differ.
    if (loading_)
        return;
    QVBoxLayout *column = freshTab(productionScroll_, "order-production");
    auto *banner = new FormNotice({.icon = kitIcon(KitIcon::info)}, column->parentWidget());
    banner->setObjectName(QStringLiteral("order-production-notice"));
    // A change of theme rebuilds the details tab but not this one, so the notice has its own
    // binding. The message is set there as well, which is why the constructor above gets just the
    // icon.
    kit::bindTheme(banner, [this, banner] {
        banner->setParams({.message = appText(this, productionNoticeText), .icon = kitIcon(KitIcon::info)});
    });
    column->addWidget(banner);
    for (const OrderItem &item : currentOrder_.items)
        column->addWidget(
            PageCatalogue::make(pages::ProductionItemCard{item, currentOrder_.branchId, false}));
    column->addStretch(1);
    productionScroll_->setWidget(column->parentWidget());
}

QWidget *OrderDetailScreen::buildHeader(QWidget *parent) {
    const ColorScheme &c = kit::colors(this);
    // Makes one chip: a tinted icon and a short text in a frame of the same tint. The frame is
    // created without a parent and finds its place when wrapRow takes the chips.
    const auto chip = [&](const char *name, const QIcon &icon, const QColor &tint, const QString &text) {
        auto *box = kit::named(new QFrame, QString::fromLatin1(name));
        box->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                .arg(QString::fromLatin1(name), kit::css(tint, 0.10), kit::css(tint, 0.35)));
        QHBoxLayout *row = kit::row(box, 6, {8, 4, 10, 4});
        row->addWidget(orderIconLabel(icon, 16, tint, parent));
        ElidedLabel *label = orderLine(text, "chipText", c.onSurface, kit::fontOfSize(13, 600), box);
        // The status and date come from the service and may be long; beyond this width the text is
        // cut with an ellipsis instead of stretching the header.
        label->setMaximumWidth(chipTextWidth);
        row->addWidget(label);
        return static_cast<QWidget *>(box);
    };
    QList<QWidget *> chips;
    chips.append(chip("order-chip-status", orderSyncIcon(), c.primary, appText(this, currentOrder_.status)));
    // The customer type is the fallback: an orderType other than "sadaqo" or "staff", an empty one
    // included, is shown as "Macaamiil".
    QColor typeTint = orderDetailBlue;
    QString typeText = QStringLiteral("Macaamiil");
    if (currentOrder_.orderType == u"sadaqo") {
        typeTint = orderDetailPurple;
        typeText = QStringLiteral("Sadaqo (Free)");
    } else if (currentOrder_.orderType == u"staff") {
        typeTint = orderDetailOrange;
        typeText = QStringLiteral("Shaqaale");
    }
    chips.append(chip("order-chip-type", orderLabelIcon(), typeTint, appText(this, typeText)));
    // Cuts at the first "T": "2024-05-01T00:00:00.000000Z" shows as "2024-05-01". A text without a
    // "T", such as "2024-05-01 09:30:00", is shown whole.
    if (currentOrder_.neededDate)
        chips.append(chip("order-chip-needed", order_icons::calendar(), c.primary,
                          currentOrder_.neededDate->section(QLatin1Char('T'), 0, 0)));
    // Without a customer record the subtitle is built from the id: customerId 12 gives the
    // translated "Macmiil" followed by " #12".
    FormSection::Params section;
    section.title = appText(this, QStringLiteral("Dalab")) + QLatin1Char(' ') + currentOrder_.displayId();
    // A wrapped text: bounded, so that a name of any length costs what a few lines cost.
    section.subtitle = currentOrder_.customer
                           ? ElidedLabel::bounded(currentOrder_.customer->name, wrappedTextChars)
                           : appText(this, QStringLiteral("Macmiil")) + QStringLiteral(" #") +
                                 QString::number(currentOrder_.customerId);
    section.icon = kitIcon(KitIcon::receipt);
    section.child = wrapRow(chips, 8, 8);
    return kit::named(new FormSection(section, parent), "order-header");
}

QWidget *OrderDetailScreen::buildDebtCard(QWidget *parent) {
    // rebuildDetails calls this for a manager's view of an order with a debt. The two dialog
    // methods behind the buttons test those conditions again, because the order or the role may
    // have changed since the card was drawn.
    const ColorScheme &c = kit::colors(this);
    auto *card = kit::named(new QFrame(parent), "order-debt-card");
    card->setStyleSheet(QStringLiteral("QFrame#order-debt-card { background: %1; border-radius: 16px; }")
                            .arg(kit::css(c.errorContainer)));
    QVBoxLayout *layout = kit::column(card, 10, {16, 16, 16, 16});
    auto *head = kit::nestedRow(8);
    head->addWidget(orderIconLabel(orderWarningIcon(), 22, c.onErrorContainer, card));
    auto *due = kit::plainLabel(appText(this, QStringLiteral("Deyn Baa Dhiman")) + QStringLiteral(": ") +
                                    format::money(currentOrder_.due),
                                card);
    due->setObjectName(QStringLiteral("order-debt-due"));
    kit::styleLabel(due, c.onErrorContainer, kit::fontOfSize(16, 700));
    head->addWidget(due, 1);
    layout->addLayout(head);
    if (currentOrder_.paymentDueDate) {
        // A fixed locale keeps the digits and the day-month-year order the same in whatever
        // language the page is shown: "2024-03-05" becomes "05-03-2024".
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QString day = orderDayText(*currentOrder_.paymentDueDate, [&english](QDate date) {
            return english.toString(date, QStringLiteral("dd-MM-yyyy"));
        });
        layout->addWidget(orderLine(appText(this, QStringLiteral("Balan")) + QStringLiteral(": ") + day,
                                    "order-debt-promised", c.onErrorContainer, kit::fontOfSize(14, 600),
                                    card));
    }
    auto *buttons = kit::nestedRow(12);
    // A completed order cannot be delivered on credit again. Without this button the payment
    // button is alone in the row and, by its stretch, takes the full width.
    if (currentOrder_.status != order_status::completed) {
        QPushButton *credit =
            kit::outlinedButton(appText(this, QStringLiteral("Bixi (Deyn)")), order_icons::clock(), card);
        credit->setObjectName(QStringLiteral("deliver-on-credit"));
        credit->setMinimumHeight(56);
        connect(credit, &QPushButton::clicked, this, [this] { showDeliverCreditDialog(); });
        buttons->addWidget(credit, 1);
    }
    auto *pay = new QPushButton(appText(this, QStringLiteral("Bixi Hadda")), card);
    pay->setObjectName(QStringLiteral("record-order-payment"));
    pay->setIcon(QIcon(kit::tinted(order_icons::wallet(), 20, c.onError, devicePixelRatioF())));
    pay->setCursor(Qt::PointingHandCursor);
    pay->setMinimumHeight(56);
    pay->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " padding: 0 16px; font-weight: 700; }")
            .arg(kit::css(c.error), kit::css(c.onError)));
    connect(pay, &QPushButton::clicked, this, [this] { showAddPaymentDialog(); });
    buttons->addWidget(pay, 1);
    layout->addLayout(buttons);
    return card;
}

QWidget *OrderDetailScreen::buildCustomerCard(QWidget *parent) {
    const ColorScheme &c = kit::colors(this);
    QFrame *card = orderCard(c, "order-customer-card", parent);
    QHBoxLayout *row = kit::row(card, 12, {16, 12, 16, 12});
    auto *avatar = kit::plainLabel(card);
    avatar->setFixedSize(44, 44);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(kit::tinted(kitIcon(KitIcon::person), 24, c.onPrimaryContainer, devicePixelRatioF()));
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px; border: none;")
                              .arg(kit::css(c.primaryContainer)));
    row->addWidget(avatar);
    auto *texts = kit::nestedColumn(2);
    // An order may come without its customer: the name then falls back to a fixed text, and the
    // phone line stays in place but empty.
    const std::optional<Customer> &customer = currentOrder_.customer;
    ElidedLabel *name =
        orderLine(customer ? customer->name : appText(this, QStringLiteral("Macmiil aan la aqoon")),
                  "order-customer-name", c.onSurface, kit::fontOfSize(16, 700), card);
    ElidedLabel *phone = orderLine(customer ? customer->phone : QString(), "order-customer-phone",
                                   c.onSurfaceVariant, kit::fontOfSize(14), card);
    for (ElidedLabel *line : {name, phone}) {
        // Appended to the existing style sheet, because replacing it would throw away whatever
        // styling orderLine had already put there.
        line->setStyleSheet(line->styleSheet() + QStringLiteral("border: none;"));
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    return card;
}

QWidget *OrderDetailScreen::buildInfoCard(QWidget *parent) {
    const ColorScheme &c = kit::colors(this);
    QFrame *card = orderCard(c, "order-info-card", parent);
    QVBoxLayout *layout = kit::column(card, 10, {16, 14, 16, 14});
    // Dates here follow the page's language, unlike the promised date on the debt card, which has
    // a fixed format.
    const MaterialLocalizations &dates = materialLocalizationsFor(currentLanguage(this));
    const auto shortDate = [&dates](QDate day) { return dates.formatShortDate(day); };
    const OrderGroup &order = currentOrder_;
    layout->addWidget(row(card, QStringLiteral("Laanta"), order.branchName.value_or(QStringLiteral("N/A"))));
    layout->addWidget(row(card, QStringLiteral("Ladiwan galiyay"), orderDayText(order.createdAt, shortDate)));
    if (order.neededDate)
        layout->addWidget(row(card, QStringLiteral("Xiliga Balanta"),
                              orderDayText(*order.neededDate, shortDate), orderDetailPurple, true));
    // Money is shown to managers alone; other roles see the branch and the dates.
    if (isManager()) {
        // The text "N/A" counts as no payment method, just like a missing value, and the row is
        // left out.
        if (order.paymentMethod && *order.paymentMethod != u"N/A")
            layout->addWidget(row(card, QStringLiteral("Habka Lacag qabashada"), *order.paymentMethod,
                                  c.onSurfaceVariant, true));
        layout->addWidget(kit::divider(card));
        layout->addWidget(
            row(card, QStringLiteral("Wadarta ka hor qiimo-dhimista"), format::money(order.subtotal)));
        // A discount or VAT of zero gets no row. The sign is put in front of the formatted amount
        // and serves the reader; nothing is added up here, as the totals come with the order.
        if (order.discount > Money())
            layout->addWidget(row(card, QStringLiteral("Qiimo-dhimis"),
                                  QLatin1Char('-') + format::money(order.discount), orderDetailGreen));
        if (order.vatAmount > Money())
            layout->addWidget(row(card, QStringLiteral("Canshuurta (VAT)"),
                                  QLatin1Char('+') + format::money(order.vatAmount), orderDetailOrange));
        layout->addWidget(kit::divider(card));
        layout->addWidget(row(card, QStringLiteral("Wadarta guud"), format::money(order.totalPrice),
                              std::nullopt, true, 18));
        layout->addWidget(row(card, QStringLiteral("La Bixiyay (Paid)"), format::money(order.paid),
                              orderDetailGreen, true));
        // Red stands for an open debt and grey for a settled one. The red reaches the screen as
        // the theme's error colour, through the mapping in row().
        layout->addWidget(row(card, QStringLiteral("Haray (Due)"), format::money(order.due),
                              order.hasDue() ? orderDetailRed : orderDetailGrey, true));
    }
    return card;
}

QWidget *OrderDetailScreen::row(QWidget *parent, const QString &label, const QString &value,
                                std::optional<QColor> color, bool isBold, int size) {
    // The label must be the untranslated text, because it serves twice: translated for display,
    // and as sent in the object name. "Laanta" gives "row:Laanta" in every language.
    const ColorScheme &c = kit::colors(this);
    auto *line = kit::named(new QWidget(parent), QStringLiteral("row:") + label);
    QHBoxLayout *layout = kit::row(line, 12);
    auto *name = kit::plainLabel(appText(this, label), line);
    kit::styleLabel(name, c.onSurfaceVariant, kit::fontOfSize(size));
    layout->addWidget(name, 1);
    QColor shown = c.onSurface;
    // No colour means the normal text colour. The page's red becomes the theme's error colour in
    // light and dark alike. Other colours are kept in a light theme but replaced by the primary
    // colour in a dark one: green stays green in light and turns primary in dark.
    if (color)
        shown = *color == orderDetailRed ? c.error : c.dark ? c.primary : *color;
    // Values come from the service: one line, cut with an ellipsis when they do not fit.
    ElidedLabel *text = orderLine(value, "value", shown, kit::fontOfSize(size, isBold ? 700 : 400), line);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(text);
    return line;
}

// ---- operations ---------------------------------------------------------------------------------

bool OrderDetailScreen::beginOperation() {
    // Takes the page for one write, or returns false if another holds it. After true, the caller
    // must reach endOperation, or the spinner stays and later writes are turned away; the
    // exception is a successful cancellation, which closes the page.
    if (loading_)
        return false;
    // A read started before the operation would show the order as it was before it.
    ++readGeneration_;
    loading_ = true;
    refresh();
    return true;
}

void OrderDetailScreen::endOperation() {
    // The flag must fall first, since both rebuilds stop short while it is set. This runs after
    // failures as well, so the tabs come back in step with currentOrder_ whatever the outcome.
    loading_ = false;
    rebuildDetails();
    rebuildProduction();
}

QCoro::Task<> OrderDetailScreen::refreshOrder() {
    OrderProvider *provider = orders_;
    if (!provider)
        co_return;
    // The number marks this read as the newest. If read 1 is still waiting when read 2 starts, the
    // counter stands at 2, and the answer to read 1 is dropped even if it arrives last.
    // beginOperation raises the counter too, so a write outdates earlier reads.
    const quint64 generation = ++readGeneration_;
    QCoro::Task<std::optional<OrderGroup>> read = provider->refreshOrder(currentOrder_.id);
    const std::optional<OrderGroup> order = co_await scope_(std::move(read));
    // An empty answer leaves the order on screen as it was, without a message.
    if (!order || generation != readGeneration_)
        co_return;
    // Has to be worked out before currentOrder_ is overwritten below; afterwards both sides would
    // be equal and the production tab would not be rebuilt.
    const bool garmentsChanged =
        order->items != currentOrder_.items || order->branchId != currentOrder_.branchId;
    currentOrder_ = *order;
    if (loading_)
        co_return; // the tabs are built anew when the operation ends
    rebuildDetails();
    // The production cards keep their histories unless their garments changed.
    if (garmentsChanged)
        rebuildProduction();
}

QCoro::Task<> OrderDetailScreen::runOperation(OrderOperation operation, QString doneText,
                                              FailureTaker takeFailure) {
    // The common path of the status change, the payment and the delivery on credit: it takes the
    // page, sends the operation, reads the order again if it was saved, reports the outcome and
    // releases the page.
    if (loading_)
        co_return;
    OrderProvider *provider = orders_;
    // The id is taken before the wait and handed to the operation, so the write goes to the order
    // that was shown when it started.
    const qint64 orderId = currentOrder_.id;
    // The result needs no check: loading_ was tested above, and nothing in between suspends the
    // coroutine.
    beginOperation();
    // Stands if there is no provider, so that case takes the ordinary failure path below, with its
    // message, and still ends in endOperation.
    WriteOutcome outcome = noOrderHolder();
    if (provider) {
        // The operation is a parameter and so lives in this coroutine's frame, together with the
        // values it captured, until the write has ended.
        QCoro::Task<WriteOutcome> running = operation(*provider, orderId);
        outcome = co_await scope_(std::move(running));
    }
    if (outcome.isSaved()) {
        // Read again while loading_ is still set: refreshOrder then just stores the order, and
        // endOperation builds the tabs once from the new data.
        co_await refreshOrder();
        showGlobalSnackBar(appText(this, doneText), false);
    } else if (outcome.kind == WriteOutcome::Kind::unknown) {
        // This outcome is not offered to takeFailure, so a payment dialog closes on it and the
        // user is sent to check the order. A dropped outcome, excluded in the next branch, ends
        // without a message.
        co_await showOutcomeUnknown();
    } else if (outcome.kind != WriteOutcome::Kind::dropped && !(takeFailure && takeFailure(outcome))) {
        // Reached when no takeFailure was given or when it returned false; by returning true it
        // takes over the telling, as payFromDialog does for a refusal.
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad")) + QStringLiteral(": ") + outcome.text,
                           true);
    }
    endOperation();
}

QCoro::Task<> OrderDetailScreen::showOutcomeUnknown() {
    // The change may have been applied: the order is read again and the user checks it before
    // doing it again.
    co_await refreshOrder();
    showGlobalSnackBar(appText(this, outcomeUnknownText), true);
}

QCoro::Task<> OrderDetailScreen::updateStatus(QString status) {
    // Not a coroutine itself: it passes on the task of runOperation. The status is captured by
    // value, because this function returns before the write has finished.
    return runOperation([status](OrderProvider &provider,
                                 qint64 orderId) { return provider.updateOrderStatus(orderId, status); },
                        QStringLiteral("Heerka waa la beddelay."));
}

QCoro::Task<> OrderDetailScreen::confirmCancelOrder() {
    // Asks first, then cancels. It does not go through runOperation, since a cancelled order
    // closes the page instead of being read again and redrawn.
    if (loading_ || !isManager())
        co_return;
    auto *dialog = new DialogFrame({.title = QStringLiteral("Ma hubtaa?"),
                                    .cancelLabel = QStringLiteral("Maya"),
                                    .routeName = QStringLiteral("orderCancelConfirm"),
                                    .width = 560,
                                    .destructive = true});
    dialog->setObjectName(QStringLiteral("order-cancel-confirm"));
    auto *message = kit::wrappedLabel(
        appText(this,
                QStringLiteral(
                    "DIGNIIN: Tani waa \"Full Reversal\".\n\n1. Agabka bakhaarka waa lagu celinayaa.\n"
                    "2. Lacagta macmiilka waa la tirtirayaa.\n3. Lacagta shaqaalaha waa laga jarayaa.\n")),
        dialog, "dialogMessage");
    dialog->header()->addWidget(message);
    // Closing with true is the confirmation that the test of the answer below looks for.
    dialog->setSubmit(appText(this, QStringLiteral("Haa, Cancel Garee")), [dialog] { dialog->close(true); });
    // The question is a warning: its title in the error colour.
    kit::bindTheme(dialog, [dialog, message] {
        kit::styleLabel(dialog->titleLabel(), kit::colors(dialog).error, kit::font(TextStyle::headlineSmall));
        kit::styleLabel(message, kit::colors(dialog).onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    });
    QCoro::Task<Navigator::Result> shown = DialogFrame::show(this, dialog);
    const Navigator::Result answer = co_await scope_(std::move(shown));
    // Only a boolean true counts as consent. A dialog that ends without a result, or with a value
    // of another type, means no.
    const bool yes = answer && answer->typeId() == QMetaType::Bool && answer->toBool();
    // The page is taken after the answer and not before, so it stays usable behind the question.
    // Another write may have begun meanwhile, in which case beginOperation returns false and
    // nothing is cancelled. On a "no" the short circuit keeps the operation from starting.
    if (!yes || !beginOperation())
        co_return;
    OrderProvider *provider = orders_;
    const qint64 orderId = currentOrder_.id;
    const QString done =
        appText(this, QStringLiteral("Dalabka si guul leh ayaa loo canceleeyay (Reversed)."));
    WriteOutcome outcome = noOrderHolder();
    if (provider) {
        QCoro::Task<WriteOutcome> cancelling = provider->cancelOrder(orderId);
        outcome = co_await scope_(std::move(cancelling));
    }
    // Success leaves without endOperation: the page is closing, so its tabs are not rebuilt.
    if (outcome.isSaved()) {
        closePage();
        // Its text was made before: the page is on its way out.
        showGlobalSnackBar(done);
        co_return;
    }
    // The same reporting as in runOperation, without a takeFailure: unknown leads to a new read,
    // dropped is silent, and other failures show their text.
    if (outcome.kind == WriteOutcome::Kind::unknown)
        co_await showOutcomeUnknown();
    else if (outcome.kind != WriteOutcome::Kind::dropped)
        showGlobalSnackBar(appText(this, QStringLiteral("Cilad")) + QStringLiteral(": ") + outcome.text,
                           true);
    endOperation();
}

void OrderDetailScreen::closePage() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Whatever was opened over the page (a receipt, say) goes with it.
    navigator->popUntil([this](const RouteInfo &route) { return route.page == this; });
    // Pops just when this page is really on top, so that a different page is not closed in its
    // place.
    if (navigator->topPage() == this)
        navigator->pop();
}

void OrderDetailScreen::openReceipt() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The receipt gets a copy of the order as the page now holds it, and the business name is
    // derived from the signed-in user. No role is required.
    const SessionUser user = signedInUser(auth_);
    navigator->push(PageCatalogue::make(pages::ReceiptPreview{currentOrder_, receiptBusinessName(user)}));
}

QCoro::Task<> OrderDetailScreen::openEdit() {
    Navigator *found = Navigator::of(this);
    // The button is hidden from other roles, but the role is tested again at the moment of the
    // click.
    if (!found || !isManager())
        co_return;
    pages::CreateOrder editing;
    // Handing the order over is what tells the wizard which order is to be changed.
    editing.args.order = currentOrder_;
    QWidget *wizard = PageCatalogue::make(editing, QStringLiteral("Wax ka beddel Dalabka (Edit)"));
    QCoro::Task<Navigator::Result> opened = found->push(wizard);
    co_await scope_(std::move(opened));
    // Runs once the wizard's task has ended, whatever its result. The page does not ask whether
    // anything was saved; a read without changes leaves the production cards alone.
    co_await refreshOrder();
}

// ---- payment and delivery on credit -------------------------------------------------------------

void OrderDetailScreen::showAddPaymentDialog() {
    // A second write, a missing role or a debt already settled means that no dialog opens at all.
    if (loading_ || !isManager() || !currentOrder_.hasDue())
        return;
    Registry *registry = Registry::of(this);
    // The accounts are requested as the dialog opens. Without a registry or a finance provider
    // this step is skipped and the dialog opens all the same.
    if (FinanceProvider *finance = registry ? registry->read<FinanceProvider>() : nullptr)
        finance->fetchAccounts();
    AccountPaymentDialog::Params params;
    params.title = QStringLiteral("Ku Dar Lacag Bixin");
    params.amountLabel = QStringLiteral("Qadarka (USD)");
    params.noAccountsText = QStringLiteral("Fadlan ku soo dar Account (Finance) settings-ka.");
    params.confirmText = QStringLiteral("Xaqiiji");
    params.branchId = currentOrder_.branchId;
    params.routeName = QStringLiteral("orderPayment");
    // The dialog keeps the callback, which may be called when the page is already gone. The
    // guarded pointer is then null and the payment is answered with ended() instead of touching a
    // deleted page.
    const QPointer<OrderDetailScreen> page(this);
    AccountPaymentDialog::open(this, params, [page](AccountPayment payment) {
        return page ? page->payFromDialog(std::move(payment)) : AccountPaymentDialog::ended();
    });
}

// A refusal of the service (an amount above what is due) shows under the amount, and the dialog stays
// with what was typed; any other ending closes the dialog and the page tells how it went. The amount
// goes to the service as typed: the service judges it.
QCoro::Task<AccountPaymentEnd> OrderDetailScreen::payFromDialog(AccountPayment payment) {
    // Carries the refusal from the callback, which runs deep inside runOperation, back to this
    // coroutine. Ownership is shared, so the value stays valid for whichever of the two lives
    // longer.
    auto refusal = std::make_shared<std::optional<QString>>();
    QCoro::Task<> running =
        addPayment(payment.amountText, payment.accountId, [refusal](const WriteOutcome &outcome) {
            // Stores the text of a refusal and returns true, which keeps runOperation from showing
            // it as a snack bar too. For other failures the value stays empty, false is returned,
            // and the page reports them itself.
            if (outcome.kind == WriteOutcome::Kind::refused)
                *refusal = outcome.text;
            return refusal->has_value();
        });
    co_await std::move(running);
    if (*refusal)
        co_return AccountPaymentEnd::stays(**refusal);
    co_return AccountPaymentEnd::closed();
}

QCoro::Task<> OrderDetailScreen::addPayment(QString amountText, qint64 accountId, FailureTaker takeFailure) {
    // The amount stays text on its whole way to the provider and is not parsed or rounded here.
    // Text and account are captured by value, as the task outlives this call.
    return runOperation(
        [amountText, accountId](OrderProvider &provider, qint64 orderId) {
            return provider.addPaymentToOrder(orderId, amountText, accountId);
        },
        QStringLiteral("Lacagta waa la diiwaangeliyey."), std::move(takeFailure));
}

void OrderDetailScreen::showDeliverCreditDialog() {
    // The conditions for a payment, plus one: the order must not be completed yet. This matches
    // the button, which the debt card leaves out for a completed order.
    if (loading_ || !isManager() || !currentOrder_.hasDue() ||
        currentOrder_.status == order_status::completed)
        return;
    auto *dialog = new CreditDeliveryDialog();
    // The handler below tests this pointer, so a dialog that has been deleted by then is not
    // closed a second time.
    const QPointer<CreditDeliveryDialog> shown(dialog);
    // With the page as context, Qt cuts this connection when the page is destroyed, so the handler
    // cannot run on a dead page.
    connect(dialog, &CreditDeliveryDialog::confirmed, this,
            [this, shown](QDate promisedDate, const QString &note) {
                // The dialog goes before the write starts, so the spinner and the outcome appear
                // on the page itself. Unlike the payment dialog, it does not stay open for a
                // refusal, which is shown as a snack bar.
                if (shown)
                    shown->close();
                scope_.launch(processCreditDelivery(promisedDate, note));
            });
    (void)DialogFrame::show(this, dialog); // it closes itself
}

QCoro::Task<> OrderDetailScreen::processCreditDelivery(QDate promisedDate, QString note) {
    // The dialog hands the note over by reference, but this method takes it by value and the
    // lambda copies it again, so the text outlives the dialog while the service is answering.
    return runOperation(
        [promisedDate, note](OrderProvider &provider, qint64 orderId) {
            return provider.deliverOrderOnCredit(orderId, promisedDate, note);
        },
        QStringLiteral("Dalabka waa la bixiyay, deyntana waa la diiwaangeliyay."));
}
