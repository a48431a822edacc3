/*
 * Shows a customer's payments in a list shell whose header holds a failure notice, a strip of
 * balance cards and two headings. The history drives redraw(), which first lets showPagedList set
 * the shell's state, then adjusts that state and decides which header parts are visible. Balance
 * cards are rebuilt only when the balances differ from those last shown. They are built without
 * colours or captions, which retranslate() fills in by object name, both after a rebuild and on a
 * theme change.
 */
#include "pages/marketplace/payment_history_screen.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "pages/marketplace/customer_history_cards.h"
#include "ui/kit/clamped_text.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/text_scale.h"
#include "ui/lists/list_binding.h"
#include "ui/lists/list_page_shell.h"
#include "ui/market/market_item_grid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>

namespace {

// Compares entry by entry in order, so the same shops in another order count as a change and the
// cards are built again in the new order. Two empty lists are equal.
bool sameBalances(const QList<ShopBalance> &a, const QList<ShopBalance> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].shopName != b[i].shopName || a[i].paid != b[i].paid || a[i].due != b[i].due)
            return false;
    return true;
}

} // namespace

// The height grows by 12 pixels for each 0.1 of text scale and is rounded to the nearest pixel:
// scale 1 gives 150, 1.5 gives 150 + 60 = 210, and 0.8 gives 150 - 24 = 126.
int PaymentHistoryScreen::balanceRowHeight(double textScale) {
    return static_cast<int>(std::lround(150 + 120 * (textScale - 1)));
}

PaymentHistoryScreen::PaymentHistoryScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaymentHistoryScreen"));
    model_ = new RecordListModel<CustomerPayment>(
        [this](const CustomerPayment &payment) { return customerPaymentRecord(this, payment).card(); },
        [](const CustomerPayment &payment) { return payment.serial; }, this);
    // The same count for each payment, so the model needs no record to learn it.
    model_->setLineCount([](const CustomerPayment &) { return 2; });
    // Each payment has one chip (its amount): the heights need none made.
    model_->setBadge([this](const CustomerPayment &payment) {
        // constFirst() must not be called on an empty list, so customerPaymentRecord has to keep
        // giving each record its amount chip.
        return customerPaymentRecord(this, payment).badges().constFirst();
    });

    // Built without a parent and handed to the shell as params.header. The notice, headings and
    // balance strip inside it are shown and hidden one by one in redraw().
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("paymentHistoryHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    errorNotice_ = new FormNotice({}, header);
    errorNotice_->setObjectName(QStringLiteral("paymentErrorNotice"));
    errorNotice_->hide();
    headerLayout->addWidget(errorNotice_);
    balancesHeading_ = kit::plainLabel(header);
    balancesHeading_->setObjectName(QStringLiteral("paymentBalancesHeading"));
    headerLayout->addWidget(balancesHeading_);
    balanceRow_ = new QScrollArea(header);
    balanceRow_->setObjectName(QStringLiteral("paymentBalanceRow"));
    balanceRow_->setFrameShape(QFrame::NoFrame);
    balanceRow_->setWidgetResizable(true);
    // The row gets a fixed height in retranslate(), so it scrolls sideways only.
    balanceRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(balanceRow_);
    cardStrip_ = new QWidget;
    auto *strip = new QHBoxLayout(cardStrip_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(12);
    // The stretch takes up the spare width, which keeps the cards at the leading edge. It must
    // stay the last item of the strip, because rebuildBalances() inserts each card just before it.
    strip->addStretch(1);
    balanceRow_->setWidget(cardStrip_);
    headerLayout->addWidget(balanceRow_);
    activityHeading_ = kit::plainLabel(header);
    activityHeading_->setObjectName(QStringLiteral("paymentActivityHeading"));
    headerLayout->addWidget(activityHeading_);

    ListPageShell::Params params;
    params.title = QStringLiteral("Taariikhda Lacagaha");
    params.searchable = false;
    params.header = header;
    params.emptyText = QStringLiteral("Wax lacag ah ma bixin");
    params.emptyMessage = QStringLiteral("Weli wax dhaqdhaqaaq maaliyadeed ah kama samayn xarqaanleyda.");
    params.emptyIcon = kitIcon(KitIcon::wallet);
    params.errorTitle = QString(); // the error itself heads the failed load
    params.loadMoreLabel = QStringLiteral("Soo rar kuwo kale");
    params.loadMoreOnScroll = false;
    shell_ = new ListPageShell(std::move(params), model_, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);

    // Everything redraw() and retranslate() touch has been created by this point. Binding earlier
    // could let a callback reach pointers that have no value yet, since most of them have no
    // initialiser in the class.
    bindHistoryList(this, shell_, &history_, [this] { redraw(); });
    kit::bindTheme(this, [this] { retranslate(); });
    redraw();
}

// Closing the page cancels the request that runs.
PaymentHistoryScreen::~PaymentHistoryScreen() { history_.dispose(); }

// The order matters: showPagedList writes the shell's state first, and the changes below read that
// state back, alter one field and set it again. Run before it, they would work on the state of the
// previous redraw.
void PaymentHistoryScreen::redraw() {
    showPagedList(shell_, model_, history_.list());
    const std::optional<int> status = history_.errorStatus();
    // The status line is added only when no payments are held and the failure carries a status;
    // 503, for example, gives "HTTP 503 · customer/payments". Without a status, the detail stays
    // as showPagedList left it.
    if (status && history_.payments().isEmpty()) {
        ListPageShell::State state = shell_->state();
        state.errorDetail = QStringLiteral("HTTP %1 · customer/payments").arg(*status);
        shell_->setState(state);
    }
    rebuildBalances();
    // The content view whenever either list holds entries (balances without payments included, and
    // after a failure, whose notice then stands above the cards); the headings and the balances are
    // never over the error, empty or loading views.
    const bool payments = !history_.payments().isEmpty();
    // Payments are enough for the content view even while a load runs. Balances alone are enough
    // only once loading has ended: with two balances, no payments and a load running, content is
    // false and the cards stay hidden.
    const bool held = !history_.balances().isEmpty();
    const bool content = payments || (held && !history_.list().isLoading());
    if (content) {
        ListPageShell::State state = shell_->state();
        state.headerContent = true;
        shell_->setState(state);
    }
    const std::optional<QString> &error = history_.list().error();
    errorNotice_->setVisible(content && error.has_value());
    // The notice gets its text only when it is about to be seen. An error without content is left
    // to the shell's own error view.
    if (content && error)
        errorNotice_->setParams({.message = appErrorText(this, *error), .icon = kitIcon(KitIcon::info)});
    const bool balances = content && held;
    balancesHeading_->setVisible(balances);
    balanceRow_->setVisible(balances);
    activityHeading_->setVisible(content);
}

// Replaces all cards when the balances changed, otherwise keeps them, so a redraw caused by a
// further page of payments does not rebuild the strip. The first call with no balances also
// returns here, as both lists are empty.
void PaymentHistoryScreen::rebuildBalances() {
    const QList<ShopBalance> &balances = history_.balances();
    if (sameBalances(balances, shownBalances_) && cards_.size() == balances.size())
        return;
    shownBalances_ = balances;
    // deleteLater() leaves the old cards in the strip until control returns to the event loop.
    // Clearing cards_ at once keeps retranslate() and balanceCards() from using them meanwhile.
    for (QWidget *card : std::as_const(cards_))
        card->deleteLater();
    cards_.clear();
    auto *strip = static_cast<QHBoxLayout *>(cardStrip_->layout());
    for (const ShopBalance &balance : balances) {
        QWidget *card = balanceCard(balance);
        // count() - 1 is the place of the trailing stretch, so cards keep the order of the
        // balances. With two old cards still waiting for deletion the count is 3, and the first
        // new card goes in at index 2, after them and before the stretch.
        strip->insertWidget(strip->count() - 1, card);
        cards_.append(card);
    }
    // New cards have no background, icon, captions or fonts yet; this call supplies them.
    retranslate();
}

// Builds the structure of one card and the texts that do not depend on language. The object names
// are the link to retranslate(), which finds the parts by them, so a name changed here must be
// changed there too.
QWidget *PaymentHistoryScreen::balanceCard(const ShopBalance &balance) {
    auto *card = new QFrame(cardStrip_);
    card->setObjectName(QStringLiteral("paymentBalanceCard"));
    card->setFixedWidth(balanceCardWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *icon = kit::plainLabel(card);
    icon->setObjectName(QStringLiteral("paymentBalanceIcon"));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *name = new ClampedText(2, card);
    name->setObjectName(QStringLiteral("paymentBalanceShop"));
    // Remembers that the shop had no name, so that retranslate() replaces only this text with the
    // translated fallback. A name that is present but empty counts as a name and stays as it is.
    name->setProperty("unnamed", !balance.shopName.has_value());
    name->setText(balance.shopName.value_or(QString()));
    top->addWidget(name, 1);
    column->addLayout(top);
    column->addStretch(1);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    // Adds one caption above its amount; equal stretch gives both figures the same share of the
    // width. The amount is written only here, so a changed amount reaches the screen through a new
    // card, which is why sameBalances() compares paid and due.
    const auto figure = [card, figures](const char *labelName, const char *valueName, Money amount) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        auto *label = kit::plainLabel(card);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *value = kit::plainLabel(reportMoney(amount.toDouble()), card);
        value->setObjectName(QString::fromLatin1(valueName));
        box->addWidget(label);
        box->addWidget(value);
        figures->addLayout(box, 1);
    };
    figure("paymentBalancePaidLabel", "paymentBalancePaid", balance.paid);
    figure("paymentBalanceDueLabel", "paymentBalanceDue", balance.due);
    column->addLayout(figures);
    return card;
}

// Sets everything that depends on theme, language or text scale, and can run any number of times
// because it overwrites and adds nothing. It also runs with no cards, when only the headings, the
// row height and the payment list are updated.
void PaymentHistoryScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(balancesHeading_, c.onSurface, kit::fontOfSize(16, 700));
    kit::styleLabel(activityHeading_, c.onSurface, kit::fontOfSize(16, 700));
    balancesHeading_->setText(appText(this, QStringLiteral("Xisaabtaada (Balances)")));
    activityHeading_->setText(appText(this, QStringLiteral("Dhaqdhaqaaqii U Dambeeyay")));
    balanceRow_->setFixedHeight(balanceRowHeight(kit::textScale()));
    for (QWidget *card : std::as_const(cards_)) {
        // The object name in the selector matters: QLabel is a QFrame too, so a plain QFrame rule
        // would give the labels inside the card the background and round corners as well.
        card->setStyleSheet(
            QStringLiteral("QFrame#paymentBalanceCard { background: %1; border-radius: 16px; }")
                .arg(kit::css(c.primaryContainer)));
        if (auto *icon = card->findChild<QLabel *>(QStringLiteral("paymentBalanceIcon")))
            icon->setPixmap(kit::tinted(marketIcon(MarketIcon::storefront), 22, c.onPrimaryContainer,
                                        devicePixelRatioF()));
        if (auto *name = card->findChild<ClampedText *>(QStringLiteral("paymentBalanceShop"))) {
            if (name->property("unnamed").toBool())
                name->setText(appText(this, QStringLiteral("Xarqaan")));
            name->setLook(c.onPrimaryContainer, kit::fontOfSize(15, 700));
        }
        // These lookups are used without a null check and rely on balanceCard() having created
        // both captions under exactly these names.
        for (const char *labelName : {"paymentBalancePaidLabel", "paymentBalanceDueLabel"}) {
            auto *label = card->findChild<QLabel *>(QString::fromLatin1(labelName));
            kit::styleLabel(label, c.onPrimaryContainer, kit::font(TextStyle::labelMedium));
            // Comparing with a string_view compares the characters; two plain char pointers would
            // compare addresses, which equal literals need not share.
            label->setText(appText(this, labelName == std::string_view("paymentBalancePaidLabel")
                                             ? QStringLiteral("Waxaad Bixisay")
                                             : QStringLiteral("Laguugu Leeyahay")));
        }
        for (const char *valueName : {"paymentBalancePaid", "paymentBalanceDue"})
            kit::styleLabel(card->findChild<QLabel *>(QString::fromLatin1(valueName)), c.onPrimaryContainer,
                            kit::fontOfSize(15, 700));
    }
    // The payment cards take their text and look from the page as well, so they are refreshed
    // along with the header.
    model_->refreshCards();
}
