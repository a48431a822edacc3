// The order page over the seeded demo workshop: what each role is offered, the status drop-down with
// the current status first, the payment sent as typed once an amount and an account are given, a
// payment answered without an order re-read, the delivery on credit with its far date bound, the
// cancellation that closes the page before its toast, and one money operation at a time.
#include "app_fixture.h"
#include "core/api_client.h"
#include "data/account/auth_provider.h"
#include "data/finance/finance_provider.h"
#include "data/orders/order.h"
#include "data/orders/order_provider.h"
#include "pages/orders/order_detail_screen.h"
#include "pages/orders/order_money_dialogs.h"
#include "pages/orders/orders_keys.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "toast_support.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/elided_label.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_controllers.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "workflow_demo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Seeded order 541 (#1041, branch 11, customer 201): in progress, 85.50 in all, 40 paid.
constexpr qint64 owingOrderId = 541;

// An order served by a scripted answer, shaped as the service sends one.
Json scriptedOrder(qint64 id) {
    // The sums agree: 30.00 paid and 70.00 due make the total of 100.00. Money goes as text, and
    // the customer is given by id 77 alone with no "customer" record, so tests can check what the
    // page shows without one. A test changes single keys on its own copy.
    return Json{{"id", id},
                {"order_number", 3001},
                {"branch_id", 11},
                {"customer_id", 77},
                {"subtotal", "100.00"},
                {"discount", "0.00"},
                {"vat_amount", "0.00"},
                {"total_price", "100.00"},
                {"paid", "30.00"},
                {"due", "70.00"},
                {"status", "Gacanta lagu hayaa"},
                {"order_type", "customer"},
                {"needed_date", "2026-12-20T00:00:00.000000Z"},
                {"created_at", "2026-12-01T09:30:00.000000Z"},
                {"payment_method", "Cash"},
                {"branch", {{"id", 11}, {"name", "Laanta Suuqa"}}},
                {"dalab_items", Json::array()}};
}

// Puts an order page on the navigator over a blank page and gives the tests short ways to wait,
// look up widgets by object name and count requests. It keeps a reference to the fixture, so the
// fixture must be declared before it and outlive it.
struct OrderPageFrame {
    testing::AppFixture &fx;
    // A QPointer, since the page may close and be destroyed during a test; it then reads as null
    // instead of dangling, and rested() checks for that.
    QPointer<OrderDetailScreen> page;
    // The page under the order page. The cancellation test knows that the order page has closed
    // when this one is on top again.
    QPointer<QWidget> below;

    // The sign-in uses the owner's phone whatever the role; another role is written into the
    // signed-in user afterwards. The role tests therefore check what the page does with the role,
    // while the session with the service stays the owner's. qFatal is used because a QVERIFY would
    // merely leave the constructor and let the test go on.
    explicit OrderPageFrame(testing::AppFixture &fixture, const QString &role = QStringLiteral("owner"))
        : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        if (role != u"owner") {
            // Works on a copy of the user and replaces one key, so the rest of the user stays as
            // the service sent it.
            Json user = fx.auth->user();
            user["role"] = role.toStdString();
            fx.auth->updateUser(user);
        }
        below = new QWidget;
        fx.navigator->push(below);
    }
    // There are two layers of optional: the outer one from running the task, the inner one from
    // the provider's answer. Either being empty gives nullopt, and a caller that then uses value()
    // gets an exception instead of a made-up order.
    std::optional<OrderGroup> read(qint64 id) const {
        auto *provider = fx.registry->read<OrderProvider>();
        return testing::run(provider->refreshOrder(id)).value.value_or(std::nullopt);
    }
    // Builds the page through the catalogue from its key, then waits until the page has asked for
    // its order once more and is idle. The result of the wait is dropped, so a timeout here shows
    // up in the checks that follow and not in this method.
    void open(const OrderGroup &order) {
        page = qobject_cast<OrderDetailScreen *>(
            PageCatalogue::make(pages::OrderDetail{order}, order.displayId()));
        // The cast gives null both when nothing was made and when the widget is of another class;
        // going on would dereference null in the very next steps.
        if (!page)
            qFatal("the order page is not registered");
        // Counted before the push, so that the page's own first read is the one that makes reads +
        // 1. The requests made earlier, as by open(qint64), are already in the number.
        const int reads = fx.service.count(QStringLiteral("/orders/%1").arg(order.id));
        fx.navigator->push(page);
        (void)rested(reads + 1);
    }
    // Reads the order first and hands the page a full one; value() throws if the order could not
    // be read.
    void open(qint64 id) { open(read(id).value()); }
    // Waits until the page exists and is idle, the finance provider is idle, and the order's path
    // has been asked for at least `reads` times. The number is a total since the service started,
    // not since this call: the default 1 already holds after open(), and 0 asks for no read at
    // all. Returns false when the wait runs out, also when the page is gone.
    bool rested(int reads = 1) const {
        const bool idle = QTest::qWaitFor([this, reads] {
            return page && !page->isLoading() &&
                   fx.service.count(QStringLiteral("/orders/%1").arg(page->currentOrder().id)) >= reads &&
                   !fx.registry->read<FinanceProvider>()->isLoading();
        });
        fx.settle();
        return idle;
    }
    // Searches the whole tree under the page by object name and gives null when nothing of that
    // name and type is there. The page must still be alive.
    template <typename T = QWidget>
    T *find(const QString &name) const {
        return page->findChild<T *>(name);
    }
    // isVisibleTo() looks at the widget and its parents up to the page, so the answer does not
    // depend on the window being exposed. A missing widget counts as not shown, which lets a test
    // pass whether the page hides a card or does not build it.
    bool shown(const QString &name) const {
        QWidget *widget = find(name);
        return widget && widget->isVisibleTo(page);
    }
    // The value of an information row, "<none>" without the row.
    QString rowValue(const QString &label) const {
        // Rows are found by an object name made of "row:" and the Somali label. That name holds in
        // English too: the rendering test looks up "Haray (Due)" after switching the language.
        QWidget *row = find(QStringLiteral("row:") + label);
        auto *value = row ? row->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QStringLiteral("<none>");
    }
    QString text(const QString &name) const {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Counts by path and not by method, so the status change, which goes out as PATCH, is counted
    // as well. The id comes from the page, so this needs a living page; once the page has closed,
    // a test has to count by the full path.
    int posts(const QString &what) const {
        return fx.service.count(QStringLiteral("/orders/%1/%2").arg(page->currentOrder().id).arg(what));
    }
    // A missing button ends the run with its name, because a null button could not be clicked and
    // a silent return would make the later checks misleading.
    void click(const QString &name) const {
        auto *button = find<QAbstractButton>(name);
        if (!button)
            qFatal("no button %s", qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        fx.settle();
    }
    // Dialogs sit on the navigator's stack like pages. The result is null when the top page is of
    // another type, so a test can also use it to see that a dialog has gone or stayed.
    template <typename Dialog>
    Dialog *top() const {
        return qobject_cast<Dialog *>(fx.navigator->topPage());
    }
    // The click starts loading the accounts, so the wait comes before the dialog is handed out; a
    // test that counts the accounts too early would see an unfinished list. Null means that no
    // payment dialog is on top.
    AccountPaymentDialog *openPayment() {
        click(QStringLiteral("record-order-payment"));
        (void)rested();
        return top<AccountPaymentDialog>();
    }
    // QComboBox sends activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand. This also covers choosing the entry that is already current, where
    // setCurrentIndex() changes nothing.
    void choose(AppChoiceField *field, int index) const {
        field->comboBox()->setCurrentIndex(index);
        emit field->comboBox()->activated(index);
        fx.settle();
    }
};

} // namespace

// Qt Test runs a slot once per row of the slot with the same name and "_data". Each test builds
// its own fixture and frame, so no order, payment or scripted answer passes from one to the next.
// The class is declared in a .cpp file, which is why the .moc file is included at the end.
class TestOrderDetailScreen : public QObject {
    Q_OBJECT
private slots:
    void offersFollowTheRole_data();
    void offersFollowTheRole();
    void detailsFollowTheOrder_data();
    void detailsFollowTheOrder();
    void opensFromAnOrderMap();
    void statusListStartsWithTheCurrent_data();
    void statusListStartsWithTheCurrent();
    void paymentNeedsAmountAndAccountAndSendsTheText_data();
    void paymentNeedsAmountAndAccountAndSendsTheText();
    void paymentWithoutOrderInReplyReadsTheOrder_data();
    void paymentWithoutOrderInReplyReadsTheOrder();
    void oneMoneyOperationAtATime();
    void aLateReadDoesNotUndoAPayment();
    void creditDeliveryRecordsThePromisedDay();
    void cancellationClosesThePageBeforeItsToast();
    void failedCancellationKeepsThePage();
    void lostAnswerSaysToCheckAndShowsTheOrderAgain_data();
    void lostAnswerSaysToCheckAndShowsTheOrderAgain();
    void editOpensTheWizardAndReadsAgain();
    void rendersInBothLanguages();
    void longServiceTextsAreElidedOrBounded();
};

// Two roles count as managers here, the owner and the branch manager. "admin" stands with the
// workshop roles and is offered no money actions.
void TestOrderDetailScreen::offersFollowTheRole_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("manager");
    // A const char * streamed into a row is stored as a QString, so it matches the column's type.
    for (const char *role : {"owner", "branch_manager"})
        QTest::newRow(role) << role << true;
    for (const char *role : {"admin", "tailor", "cutter", "finisher"})
        QTest::newRow(role) << role << false;
}

// Opens the same owing order for each role, so a difference in what is shown can come from the
// role alone. Sharing, the header, the customer and the status are there for all six roles;
// editing, the menu and the money are compared with the manager flag.
void TestOrderDetailScreen::offersFollowTheRole() {
    QFETCH(QString, role);
    QFETCH(bool, manager);
    testing::AppFixture fx;
    OrderPageFrame frame(fx, role);
    frame.open(owingOrderId);
    // The order must owe something: with nothing due the debt card would be hidden from managers
    // too, and the comparisons below would say nothing about roles.
    QVERIFY(frame.page->currentOrder().due > Money());
    QVERIFY(frame.page->shareButton()->isVisibleTo(frame.page));
    QCOMPARE(frame.page->editButton()->isVisibleTo(frame.page), manager);
    QCOMPARE(frame.page->menuButton()->isVisibleTo(frame.page), manager);
    QCOMPARE(frame.shown("order-debt-card"), manager);
    QCOMPARE(frame.shown("record-order-payment"), manager);
    QCOMPARE(frame.shown("deliver-on-credit"), manager);
    // The money rows are the managers'; the branch and dates are everyone's.
    QCOMPARE(frame.rowValue("Laanta"), frame.page->currentOrder().branchName.value());
    QVERIFY(frame.rowValue("Ladiwan galiyay") != u"<none>");
    for (const char *money :
         {"Wadarta ka hor qiimo-dhimista", "Wadarta guud", "La Bixiyay (Paid)", "Haray (Due)"})
        QCOMPARE(frame.rowValue(money) != u"<none>", manager);
    QVERIFY(frame.shown("order-header"));
    QVERIFY(frame.shown("order-customer-card"));
    QVERIFY(frame.shown("order-status"));
    // A manager's dialogs open only for a manager.
    frame.page->showAddPaymentDialog();
    // Both dialogs are asked for directly, past the hidden buttons. For a worker neither may open,
    // so one look at the top page covers both; for a manager at least one must be on top.
    frame.page->showDeliverCreditDialog();
    fx.settle();
    QCOMPARE(fx.navigator->topPage() != frame.page.data(), manager);
}

void TestOrderDetailScreen::detailsFollowTheOrder_data() {
    QTest::addColumn<QString>("patch"); // merged into the scripted order
    QTest::addColumn<QString>("typeChip");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("customerName");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("debtCard");
    QTest::addColumn<bool>("creditButton");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    // The empty patch leaves the order as scripted: with an id but no customer record, the
    // subtitle falls back to "Macmiil #77" and the name to the text for an unknown customer.
    QTest::newRow("customer order owing, no customer record")
        << R"({})" << "Macaamiil" << "Macmiil #77" << "Macmiil aan la aqoon" << "$70.00" << true << true
        << "<none>" << "<none>";
    // With nothing due, the debt card and the delivery on credit both go. The due "0" is still
    // shown as "$0.00", so the format does not follow the text that was sent.
    QTest::newRow("charity, paid in full")
        << R"({"order_type":"sadaqo","due":"0","paid":"100.00"})" << "Sadaqo (Free)" << "Macmiil #77"
        << "Macmiil aan la aqoon" << "$0.00" << false << false << "<none>" << "<none>";
    QTest::newRow("staff order with a customer")
        << R"({"order_type":"staff","customer":{"id":77,"name":"Cali Xasan","phone":"252615551234"}})"
        << "Shaqaale" << "Cali Xasan" << "Cali Xasan" << "$70.00" << true << true << "<none>" << "<none>";
    // Three rules in one row: a type the page does not know is shown as a customer order, a
    // completed order keeps its debt card but can no longer be delivered on credit, and the signs
    // are added by the page ("5" becomes "-$5.00", "4.75" becomes "+$4.75"). The due stays at the
    // 70.00 that was sent; the page does not work it out again.
    QTest::newRow("unknown type, completed, discount and tax")
        << R"({"order_type":"other","status":"Dhamaaday","discount":"5","vat_amount":"4.75"})" << "Macaamiil"
        << "Macmiil #77" << "Macmiil aan la aqoon" << "$70.00" << true << false << "-$5.00" << "+$4.75";
}

// The same patched order is both the one the page starts with and the answer to its read, so the
// values hold whether the page shows its first order or the one read again.
void TestOrderDetailScreen::detailsFollowTheOrder() {
    QFETCH(QString, patch);
    QFETCH(QString, typeChip);
    QFETCH(QString, subtitle);
    QFETCH(QString, customerName);
    QFETCH(QString, due);
    QFETCH(bool, debtCard);
    QFETCH(bool, creditButton);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    Json order = scriptedOrder(9001);
    // A JSON merge patch replaces the keys it names and leaves the others. It has to come before
    // the answer is registered and the page is opened, since both take the patched order.
    order.merge_patch(Json::parse(patch.toStdString()));
    fx.service.on("GET", "/orders/9001", Response::json(200, order));
    frame.open(OrderGroup::fromJson(order));
    QCOMPARE(frame.page->appBar()->params().title, QString("Dalab #3001"));
    auto *header = frame.find<FormSection>("order-header");
    QCOMPARE(header->params().title, QString("Dalab #3001"));
    QCOMPARE(header->params().subtitle, subtitle);
    QCOMPARE(frame.find("order-chip-type")->findChild<QLabel *>("chipText")->text(), typeChip);
    // The needed day as sent, up to its "T".
    QCOMPARE(frame.find("order-chip-needed")->findChild<QLabel *>("chipText")->text(), QString("2026-12-20"));
    QCOMPARE(frame.text("order-customer-name"), customerName);
    // The phone is empty exactly in the rows without a customer record, so the unknown name serves
    // as the sign for both.
    QCOMPARE(frame.text("order-customer-phone").isEmpty(), customerName == u"Macmiil aan la aqoon");
    QCOMPARE(frame.rowValue("Haray (Due)"), due);
    QCOMPARE(frame.rowValue("Qiimo-dhimis"), discount);
    QCOMPARE(frame.rowValue("Canshuurta (VAT)"), vat);
    QCOMPARE(frame.rowValue("Habka Lacag qabashada"), QString("Cash"));
    QCOMPARE(frame.shown("order-debt-card"), debtCard);
    QVERIFY(!frame.shown("order-debt-promised"));
    // A payment can be recorded whenever the debt card is shown; the delivery on credit has its
    // own column because a completed order still takes payments.
    QCOMPARE(frame.shown("record-order-payment"), debtCard);
    QCOMPARE(frame.shown("deliver-on-credit"), creditButton);
    if (debtCard)
        QCOMPARE(frame.text("order-debt-due"), QString("Deyn Baa Dhiman: ") + due);
}

// The home opens the page with the order's map as the service sent it; a map of an odd shape still
// opens the order by its id.
void TestOrderDetailScreen::opensFromAnOrderMap() {
    // Checks the two stages apart: first the order built from the map alone, with no page pushed
    // and nothing awaited, then a map whose customer is unreadable, where the id has to be enough
    // for the read that follows.
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    Json map = scriptedOrder(owingOrderId);
    auto *page = qobject_cast<OrderDetailScreen *>(PageCatalogue::make(pages::OrderDetail::fromOrderMap(map), "#3001"));
    QVERIFY(page);
    // The number comes from the map's order_number 3001. The seeded order is #1041, so this text
    // cannot have come from the service.
    QCOMPARE(page->currentOrder().displayId(), QString("#3001"));
    // This page was never pushed, so the navigator does not own it and the test has to delete it.
    delete page;
    map["customer"] = "not a map";
    frame.page = qobject_cast<OrderDetailScreen *>(PageCatalogue::make(pages::OrderDetail::fromOrderMap(map), "#3001"));
    QVERIFY(frame.page);
    QCOMPARE(frame.page->currentOrder().id, owingOrderId);
    fx.navigator->push(frame.page);
    // The change from the map's #3001 to the seeded #1041 shows that the page read the order by
    // its id and took over the answer.
    QVERIFY(QTest::qWaitFor([&] { return frame.page->currentOrder().displayId() == u"#1041"; }));
}

// The two rows differ in whether the current status is one of the five that can be chosen, and so
// in the list's length and in the service's answer when it is sent again.
void TestOrderDetailScreen::statusListStartsWithTheCurrent_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("toast"); // after choosing the current status again
    const QStringList five{"Diyaar u ah Jarjarid", "Gacanta lagu hayaa", "Diyaar u ah Qaadasho", "Dhamaaday",
                           "La Joojiyay"};
    // A known status moves to the front and is not repeated: it was third of five, the list still
    // has five entries, and the others keep their order.
    QTest::newRow("one of the five")
        << "Diyaar u ah Qaadasho"
        << QStringList{"Diyaar u ah Qaadasho", "Diyaar u ah Jarjarid", "Gacanta lagu hayaa", "Dhamaaday",
                       "La Joojiyay"}
        << "Heerka waa la beddelay.";
    // A status outside the five is put before them, which makes six entries. The service refuses
    // it when it is sent, so the toast shows the validation text instead of the success.
    QTest::newRow("the fallback status") << "Macluumaad Sugaha" << QStringList{"Macluumaad Sugaha"} + five
                                         << "Cilad: Fadlan sax xogta:\nThe selected status is invalid.";
}

// Checks the list rule on the static function first, then on the page's own drop-down, so a
// failure tells whether the rule or the filling of the box is wrong.
void TestOrderDetailScreen::statusListStartsWithTheCurrent() {
    QFETCH(QString, current);
    QFETCH(QStringList, entries);
    QFETCH(QString, toast);
    QCOMPARE(OrderDetailScreen::statusEntries(current), entries);
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    OrderGroup order = frame.read(owingOrderId).value();
    // Changes the test's copy and not the service's order. Without the scripted answer below, the
    // page's read would bring the seeded status back and reorder the list.
    order.status = current;
    // The re-read keeps the status the test gave.
    Json served = scriptedOrder(owingOrderId);
    served["status"] = current.toStdString();
    fx.service.on("GET", "/orders/541", Response::json(200, served));
    frame.open(order);
    QComboBox *box = frame.page->statusField()->comboBox();
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    QCOMPARE(shown, entries);
    QCOMPARE(box->currentIndex(), 0);
    // Choosing the current status sends it again.
    frame.choose(frame.page->statusField(), 0);
    // Waits for the request and for the page to be idle again; the toast is compared next and
    // depends on the answer, not on the sending.
    QVERIFY(QTest::qWaitFor([&] {
        return fx.service.count("/orders/541/update-status") == 1 && !frame.page->isLoading();
    }));
    fx.settle();
    QCOMPARE(fx.service.requestsTo("/orders/541/update-status").first().json()["status"].get<std::string>(),
             current.toStdString());
    QCOMPARE(testing::shownToast(), toast);
}

// "accepted" is the service's verdict, not the dialog's: every row is sent. The rows with "10" and
// " 10 " must have the same effect on the debt, while "500" fails because the order owes 45.50.
void TestOrderDetailScreen::paymentNeedsAmountAndAccountAndSendsTheText_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a plain number") << "10" << true;
    QTest::newRow("blanks kept") << " 10 " << true;
    QTest::newRow("a comma") << "12,5" << false;
    QTest::newRow("not a number") << "abc" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("above the due") << "500" << false;
}

// Runs one dialog through its whole life: with an amount alone, with an account alone, with both,
// busy, and then closed by success or kept open by a refusal. The refused rows end with a
// corrected amount in the same dialog, which shows that a refusal leaves it usable.
void TestOrderDetailScreen::paymentNeedsAmountAndAccountAndSendsTheText() {
    QFETCH(QString, amount);
    QFETCH(bool, accepted);
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    const Money dueBefore = frame.page->currentOrder().due;
    AccountPaymentDialog *dialog = frame.openPayment();
    QVERIFY(dialog);
    // Branch 11's wallet and the global cash box; neither branch 12's nor the closed bank account.
    QComboBox *accounts = dialog->accountField()->comboBox();
    QCOMPARE(accounts->count(), 2);
    QCOMPARE(accounts->itemText(0), QString("Khasnadda ($1250.50)"));
    QCOMPARE(accounts->itemText(1), QString("EVC Plus ($310.00)"));
    // "Xaqiiji" does nothing until both an amount and an account are given.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    dialog->amountField()->lineEdit()->setText(amount);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The amount is cleared before the account is chosen, so the next click tests the other half:
    // an account without an amount.
    dialog->amountField()->lineEdit()->clear();
    frame.choose(dialog->accountField(), 1);
    // The dialog gives the account's id and not its place in the list: index 1 is the account with
    // id 2, and that id is what the request must carry.
    QCOMPARE(dialog->chosenAccount(), std::optional<qint64>(2));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    fx.settle();
    QCOMPARE(frame.top<AccountPaymentDialog>(), dialog);
    QCOMPARE(frame.posts("payments"), 0);
    // From here both values are set. The text goes into the request untouched, so " 10 " is
    // expected in the body with its blanks.
    dialog->amountField()->lineEdit()->setText(amount);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); // a second click sends nothing more
    // The dialog stays, busy, while the payment runs; back does not close it.
    QVERIFY(dialog->isSending());
    QTest::keyClick(fx.window.get(), Qt::Key_Escape);
    QCOMPARE(frame.top<AccountPaymentDialog>(), dialog);
    // An accepted payment closes the dialog and may destroy it during the wait, so the wait looks
    // at a QPointer and takes null as finished. The plain pointer is used again only in the branch
    // where the dialog stays.
    const QPointer<AccountPaymentDialog> shown(dialog);
    QVERIFY(QTest::qWaitFor([&] { return !shown || !shown->isSending(); }));
    if (accepted)
        QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    // Zero reads are asked for because nothing in this test requires the order to be read again
    // after the payment; the wait is for the page and the accounts to be idle.
    QVERIFY(frame.rested(0));
    QCOMPARE(frame.posts("payments"), 1);
    const Json body = fx.service.requestsTo("/orders/541/payments").first().json();
    // The amount is a JSON text, not a number, and the note that was never filled in goes as null.
    // Comparing the whole body also catches a key that should not be there.
    const Json sent{{"amount", amount.toStdString()}, {"financial_account_id", 2}, {"note", nullptr}};
    QVERIFY2(body == sent, body.dump().c_str());
    if (accepted) {
        QCOMPARE(testing::shownToast(), QString("Lacagta waa la diiwaangeliyey."));
        // 1000 cents are 10.00, so the due falls from 45.50 to 35.50. Both accepted rows pay that
        // sum.
        QCOMPARE(frame.page->currentOrder().due, dueBefore - Money::fromCents(1000));
        QCOMPARE(frame.rowValue("Haray (Due)"),
                 QString("$%1").arg((dueBefore - Money::fromCents(1000)).text()));
    } else {
        // A refusal keeps the dialog and the amount, with the service's reason under the amount.
        QCOMPARE(frame.top<AccountPaymentDialog>(), dialog);
        QCOMPARE(dialog->amountField()->text(), amount);
        QVERIFY2(dialog->amountField()->errorText().contains("amount"),
                 qPrintable(dialog->amountField()->errorText()));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // The reason is shown under the amount, so the page must not repeat it as a toast.
        QCOMPARE(testing::shownToast(), QString());
        QCOMPARE(frame.page->currentOrder().due, dueBefore);
        // Changed and sent again, a good amount goes through and closes the dialog.
        dialog->amountField()->lineEdit()->setText("10");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
        QVERIFY(frame.rested(0));
        // The refused request and the corrected one make two; the due then falls by 10.00 once,
        // because the first recorded nothing.
        QCOMPARE(frame.posts("payments"), 2);
        QCOMPARE(frame.page->currentOrder().due, dueBefore - Money::fromCents(1000));
    }
}

// Two successful answers that carry no order: a map with just a message, and a bare JSON text with
// status 201, which has no keys to look into at all.
void TestOrderDetailScreen::paymentWithoutOrderInReplyReadsTheOrder_data() {
    QTest::addColumn<Response>("reply");
    QTest::newRow("a map without the order") << Response::json(200, Json{{"message", "Payment added"}});
    QTest::newRow("a text") << Response::json(201, Json("ok"));
}

// The payment is answered by the script and never reaches the seeded books, so the new due can
// come from one place: the order read again after the answer.
void TestOrderDetailScreen::paymentWithoutOrderInReplyReadsTheOrder() {
    QFETCH(Response, reply);
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    fx.service.once("POST", "/orders/541/payments", reply);
    Json paidUp = scriptedOrder(owingOrderId);
    paidUp["paid"] = "100.00";
    paidUp["due"] = "0";
    // Registered after the page has opened, so the page starts with the seeded debt of 45.50 and
    // only a later read sees the order paid up.
    fx.service.on("GET", "/orders/541", Response::json(200, paidUp));
    const int readsBefore = fx.service.count("/orders/541");
    // Pays the whole due, 85.50 less the 40 already paid. The account goes by its id, here 1,
    // since no dialog takes part.
    testing::run(frame.page->addPayment("45.50", 1));
    frame.rested();
    QCOMPARE(frame.posts("payments"), 1);
    QVERIFY2(fx.service.count("/orders/541") > readsBefore, qPrintable(testing::shownToast()));
    QCOMPARE(testing::shownToast(), QString("Lacagta waa la diiwaangeliyey."));
    QCOMPARE(frame.page->currentOrder().due, Money());
    QCOMPARE(frame.rowValue("Haray (Due)"), QString("$0.00"));
    QVERIFY(!frame.shown("order-debt-card"));
}

// Holds the page in its busy state with a slow payment and tries the other operations by calling
// the page's methods, past any disabled button. The rule must therefore live in the methods
// themselves.
void TestOrderDetailScreen::oneMoneyOperationAtATime() {
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    QVERIFY(frame.page->cancelAction()->isEnabled());
    // The 400 ms delay is the window in which the other operations are tried; they must all be
    // called before this answer arrives.
    Response slow = Response::json(200, Json{{"message", "Payment added"}});
    slow.delayMs = 400;
    fx.service.once("POST", "/orders/541/payments", slow);
    // The task is not awaited: the payment runs up to its first wait and returns here, and the
    // page must already be loading, as the next line checks. Awaiting it would end the busy state
    // before it could be tested.
    frame.page->addPayment("5", 1);
    QVERIFY(frame.page->isLoading());
    fx.settle();
    QVERIFY(!frame.page->findChild<QWidget *>("order-body")->isVisibleTo(frame.page));
    QVERIFY(frame.page->findChild<QWidget *>("order-loading")->isVisibleTo(frame.page));
    QVERIFY(!frame.page->cancelAction()->isEnabled());
    // Nothing else starts while the payment runs.
    frame.page->addPayment("5", 1);
    frame.page->updateStatus("Dhamaaday");
    frame.page->processCreditDelivery(QDate::currentDate().addDays(3), QString());
    frame.page->confirmCancelOrder();
    frame.page->showAddPaymentDialog();
    fx.settle();
    // Neither the cancellation's question nor the payment dialog may have opened, so the order
    // page is still on top.
    QCOMPARE(fx.navigator->topPage(), frame.page.data());
    QVERIFY(QTest::qWaitFor([&] { return !frame.page->isLoading(); }));
    fx.settle();
    // The counts are taken after the slow payment has ended, so an operation that was merely put
    // off and sent later would be caught too.
    QCOMPARE(frame.posts("payments"), 1);
    QCOMPARE(frame.posts("update-status"), 0);
    QCOMPARE(frame.posts("deliver-credit"), 0);
    QCOMPARE(frame.posts("cancel"), 0);
    QVERIFY(frame.page->cancelAction()->isEnabled());
    QVERIFY(frame.shown("order-status"));
}

// The page's first read of the order is slow and the whole due is paid meanwhile: when that read's
// answer comes, the order as it was before the payment shows neither on the page nor in the list.
void TestOrderDetailScreen::aLateReadDoesNotUndoAPayment() {
    // Four steps in a fixed order: keep the unpaid order, hold it back as the answer to the page's
    // first read, pay the whole due, then let the old answer through. The provider's list is
    // watched beside the page because both could take over the old order.
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    auto *provider = fx.registry->read<OrderProvider>();
    // Puts the order into the provider's list by searching its number. Without this the list would
    // have no entry that the late answer could overwrite.
    QVERIFY(testing::run(provider->fetchOrders(std::nullopt, true, "1041", std::nullopt)).value);
    // Looks into the provider anew at each call and returns a copy, so the checks before and after
    // the late answer compare the list as it is at that moment.
    const auto listed = [provider]() -> std::optional<OrderGroup> {
        for (const OrderGroup &order : provider->orders())
            if (order.id == owingOrderId)
                return order;
        return std::nullopt;
    };
    QVERIFY(listed());
    // Taken from the service itself before the payment, so the late answer is a real older state
    // of the order and not an invented one.
    const Json unpaid =
        testing::run(ApiClient::authGet(QStringLiteral("/orders/541"), *fx.auth->token())).value.value();
    const OrderGroup before = OrderGroup::fromJson(unpaid);
    QCOMPARE(before.due, Money::fromCents(4550));
    const auto late = std::make_shared<fake::AnswerGate>();
    fx.service.once("GET", "/orders/541", Response::json(200, unpaid).heldBy(late));
    frame.open(before); // returns once the first read has been asked for
    testing::run(frame.page->addPayment("45.50", 1));
    frame.rested();
    QCOMPARE(frame.posts("payments"), 1);
    QCOMPARE(frame.page->currentOrder().due, Money());
    // The first read is still held, so the zero due above came from the payment and the old answer
    // has yet to arrive.
    QCOMPARE(late->heldCount(), 1);
    late->release();
    // A request asked for now is answered after the late one.
    fx.service.once("GET", "/orders/999999", Response::json(404, Json{{"message", "marker"}}));
    (void)testing::run(ApiClient::authGet(QStringLiteral("/orders/999999"), *fx.auth->token()));
    frame.rested();
    QCOMPARE(frame.page->currentOrder().due, Money());
    QCOMPARE(frame.rowValue("Haray (Due)"), QString("$0.00"));
    QVERIFY(!frame.shown("order-debt-card"));
    QVERIFY(listed());
    QCOMPARE(listed()->due, Money());
}

// Goes from the default day through the date picker to the request and the order read again. The
// picker is tried on both sides of its upper bound, and the delivered order must still take
// payments but no second delivery on credit.
void TestOrderDetailScreen::creditDeliveryRecordsThePromisedDay() {
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    frame.click("deliver-on-credit");
    auto *dialog = frame.top<CreditDeliveryDialog>();
    QVERIFY(dialog);
    // The day 24 hours from now, which the dialog must offer before anything is picked.
    const QDate tomorrow = QDateTime::currentDateTime().addSecs(86400).date();
    QCOMPARE(dialog->promisedDate(), tomorrow);
    QCOMPARE(dialog->dateButton()->text(), QString("Balan: ") + tomorrow.toString("dd-MM-yyyy"));
    // The picker reaches far beyond the next few years.
    dialog->pickDate();
    fx.settle();
    // findChild() looks at children and not at the object itself, so a card that is the top page
    // is found by the cast that follows.
    auto *picker = fx.navigator->topPage()->findChild<DatePickerCard *>();
    if (!picker)
        picker = qobject_cast<DatePickerCard *>(fx.navigator->topPage());
    QVERIFY(picker);
    picker->input()->clear();
    // Typed as day, month, year. 2 January 2101 is refused with an error text and the picker stays
    // open; 31 December 2100, typed next, is accepted.
    QTest::keyClicks(picker->input(), "02/01/2101");
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    fx.settle();
    QVERIFY(!picker->errorLabel()->text().isEmpty());
    picker->input()->clear();
    QTest::keyClicks(picker->input(), "31/12/2100");
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == dialog; }));
    // Waited for apart from the picker's closing, since the dialog may take over the picked day a
    // little after it is on top again.
    QVERIFY(QTest::qWaitFor([&] { return dialog->promisedDate() == QDate(2100, 12, 31); }));
    QCOMPARE(dialog->dateButton()->text(), QString("Balan: 31-12-2100"));
    // Two ampersands in a button's text are drawn as one; a single one would mark a shortcut key.
    QCOMPARE(dialog->confirmButton()->text(), QString("Xaqiiji && Bixi"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The second click must not send a second delivery; the count of one below checks this.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    QVERIFY(frame.rested(0));
    QCOMPARE(frame.posts("deliver-credit"), 1);
    const Json delivered = fx.service.requestsTo("/orders/541/deliver-credit").first().json();
    // The day goes out as year-month-day, though the dialog shows day-month-year. The note left
    // blank is an empty text here, while the payment sends null.
    QVERIFY2(delivered == (Json{{"promised_date", "2100-12-31"}, {"note", ""}}), delivered.dump().c_str());
    QCOMPARE(testing::shownToast(), QString("Dalabka waa la bixiyay, deyntana waa la diiwaangeliyay."));
    // The re-read order is delivered and owes against the promised day.
    QCOMPARE(frame.page->currentOrder().status, QString("Dhamaaday"));
    QCOMPARE(frame.text("order-debt-promised"), QString("Balan: 31-12-2100"));
    QVERIFY(frame.shown("record-order-payment"));
    QVERIFY(!frame.shown("deliver-on-credit"));
}

// Asks twice: the first question is declined and must leave the order untouched, the second is
// confirmed. The order of closing and telling matters because the message has to be seen on the
// page below.
void TestOrderDetailScreen::cancellationClosesThePageBeforeItsToast() {
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    // "Maya" sends nothing.
    frame.page->cancelAction()->trigger();
    fx.settle();
    QWidget *confirm = fx.navigator->topPage();
    QCOMPARE(confirm->objectName(), QString("order-cancel-confirm"));
    QCOMPARE(confirm->findChild<QLabel *>("dialogTitle")->text(), QString("Ma hubtaa?"));
    QVERIFY(confirm->findChild<QLabel *>("dialogMessage")->text().contains("\"Full Reversal\""));
    QTest::mouseClick(confirm->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    fx.settle();
    QCOMPARE(frame.posts("cancel"), 0);
    QVERIFY(!frame.page->isLoading());
    // "Haa, Cancel Garee" cancels, closes the page, then tells.
    frame.page->cancelAction()->trigger();
    fx.settle();
    confirm = fx.navigator->topPage();
    // Set inside the wait below, which looks again and again while events run. A check after the
    // wait would come too late to tell whether the toast was shown while the order page was still
    // on top.
    bool toastWhileOpen = false;
    QTest::mouseClick(confirm->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] {
        if (frame.page && fx.navigator->topPage() == frame.page.data() && !testing::shownToast().isEmpty() &&
            testing::shownToast().startsWith("Dalabka si guul"))
            toastWhileOpen = true;
        return fx.navigator->topPage() == frame.below.data();
    }));
    fx.settle();
    QVERIFY(!toastWhileOpen);
    // Counted by the full path: the order page has closed, so posts(), which asks the page for the
    // id, can no longer be used.
    QCOMPARE(fx.service.count("/orders/541/cancel"), 1);
    QCOMPARE(testing::shownToast(), QString("Dalabka si guul leh ayaa loo canceleeyay (Reversed)."));
}

// The service refuses with a 422 whose message starts with "Exception: ". The toast must drop that
// prefix, keep the reason and put "Cilad: " before it, and the page must show the order again
// instead of closing.
void TestOrderDetailScreen::failedCancellationKeepsThePage() {
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    fx.service.once("POST", "/orders/541/cancel",
                    Response::json(422, Json{{"message", "Exception: Order has payments locked"}}));
    frame.page->cancelAction()->trigger();
    fx.settle();
    QTest::mouseClick(fx.navigator->topPage()->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return frame.posts("cancel") == 1 && !frame.page->isLoading(); }));
    fx.settle();
    QCOMPARE(fx.navigator->topPage(), frame.page.data());
    QVERIFY2(testing::shownToast().startsWith("Cilad: "), qPrintable(testing::shownToast()));
    QVERIFY2(!testing::shownToast().contains("Exception:"), qPrintable(testing::shownToast()));
    QVERIFY(testing::shownToast().contains("Order has payments locked"));
    QVERIFY(frame.shown("order-status"));
}

// The service applies the change and its answer is lost on the way, or spoiled by a server error. The
// change went out once, the page reads the order again and says it may have gone through; the very
// same change repeated carries the same Idempotency-Key, so the service does not apply it twice.
void TestOrderDetailScreen::lostAnswerSaysToCheckAndShowsTheOrderAgain_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    for (const char *fault : {"drop", "500"}) {
        QTest::newRow(qPrintable(QStringLiteral("payment, %1").arg(fault))) << "payments" << fault;
        QTest::newRow(qPrintable(QStringLiteral("status, %1").arg(fault))) << "update-status" << fault;
        QTest::newRow(qPrintable(QStringLiteral("cancellation, %1").arg(fault))) << "cancel" << fault;
    }
}

// The first round is the same for all three operations. The payment goes on with two more: the
// same payment repeated while its outcome is unknown, and then once more after a good answer.
void TestOrderDetailScreen::lostAnswerSaysToCheckAndShowsTheOrderAgain() {
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    const Money dueBefore = frame.page->currentOrder().due;
    const QString path = QStringLiteral("/orders/541/") + operation;
    const QByteArray method = operation == u"update-status" ? "PATCH" : "POST";
    // Tells the demo service which answer to spoil. The list holds one fault, so the first request
    // is hit and a repeated one gets its proper answer.
    const Json plan{{"method", method.toStdString()}, {"path", path.toStdString()},
                    {"faults", {fault.toStdString()}}};
    QVERIFY(testing::workflowDemoCall(fx.service, "POST", QStringLiteral("/demo/answer-faults"), plan)
                .is_object());
    const int readsBefore = fx.service.count("/orders/541");
    const auto act = [&] {
        if (operation == u"payments") {
            frame.page->addPayment("10", 1);
        } else if (operation == u"update-status") {
            frame.page->updateStatus(QStringLiteral("Dhamaaday"));
        } else {
            frame.page->cancelAction()->trigger();
            fx.settle();
            QTest::mouseClick(fx.navigator->topPage()->findChild<QPushButton *>("confirmButton"),
                              Qt::LeftButton);
        }
        // In the second round a request has already been counted, so the wait then rests on
        // isLoading(), which the payment sets before it returns. A QVERIFY that fails in here
        // leaves the lambda and not the test.
        QVERIFY(QTest::qWaitFor([&] { return frame.posts(operation) > 0 && !frame.page->isLoading(); }));
        fx.settle();
    };
    act();
    QTest::qWait(100); // Qt's own resend would have come by now
    // One action, one request: the page must not resend a change by itself when its answer is
    // lost.
    QCOMPARE(fx.service.count(path), 1);
    QCOMPARE(fx.navigator->topPage(), frame.page.data());
    QCOMPARE(testing::shownToast(), OrderDetailScreen::outcomeUnknownText);
    QVERIFY(fx.service.count("/orders/541") > readsBefore);
    // The re-read shows what the service holds: the change went through.
    if (operation == u"payments") {
        QCOMPARE(frame.page->currentOrder().due, dueBefore - Money::fromCents(1000));
        QCOMPARE(frame.rowValue("Haray (Due)"),
                 QString("$%1").arg((dueBefore - Money::fromCents(1000)).text()));
    } else if (operation == u"update-status") {
        QCOMPARE(frame.page->currentOrder().status, QString("Dhamaaday"));
    }
    if (operation != u"payments")
        return;
    // The user pays the same again: the same key goes out and the service answers without a second
    // payment; a different payment is a new action with a new key.
    act();
    QCOMPARE(fx.service.count(path), 2);
    const auto sent = fx.service.requestsTo(path);
    // Checked before the comparison, because two missing keys would also be equal.
    QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QCOMPARE(testing::shownToast(), QString("Lacagta waa la diiwaangeliyey."));
    // Two requests were sent but 10.00 was taken once, from 45.50 to 35.50: the service knew the
    // key of the first one.
    QCOMPARE(frame.page->currentOrder().due, dueBefore - Money::fromCents(1000));
    // The amount and account are the same as before, yet this is a new payment, because the last
    // one was answered. The key is thus kept while the outcome is unknown and not for as long as
    // the values stay equal.
    frame.page->addPayment("10", 1);
    QVERIFY(QTest::qWaitFor([&] { return frame.posts(operation) == 3 && !frame.page->isLoading(); }));
    QVERIFY(fx.service.requestsTo(path)[2].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
}

// Registers a plain widget for the wizard's key that notes the order id it was given. The test
// thus checks what the page hands over and what it does on return, without the wizard's own reads
// and checks.
void TestOrderDetailScreen::editOpensTheWizardAndReadsAgain() {
    testing::AppFixture fx;
    std::optional<qint64> editedId;
    PageCatalogue::add<pages::CreateOrder>([&editedId](const pages::CreateOrder &key) -> QWidget * {
        if (key.args.order)
            editedId = key.args.order->id;
        auto *standIn = new QWidget;
        standIn->setObjectName(QStringLiteral("createOrderStandIn"));
        return standIn;
    });
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    // Taken after the page has opened, so the one read expected below is the read after the wizard
    // has closed.
    const int reads = fx.service.count("/orders/541");
    QTest::mouseClick(frame.page->editButton(), Qt::LeftButton);
    fx.settle();
    QCOMPARE(fx.navigator->topPage()->objectName(), QString("createOrderStandIn"));
    QCOMPARE(editedId, std::optional<qint64>(owingOrderId));
    fx.navigator->pop();
    QVERIFY(QTest::qWaitFor([&] { return fx.service.count("/orders/541") == reads + 1; }));
    // The share button opens the receipt of the order shown.
    QTest::mouseClick(frame.page->shareButton(), Qt::LeftButton);
    fx.settle();
    auto *receipt = qobject_cast<ReceiptPreviewScreen *>(fx.navigator->topPage());
    QVERIFY(receipt);
    QCOMPARE(receipt->receipt().id, owingOrderId);
    fx.navigator->pop();
    fx.settle();
}

// Takes the pictures of the page and its dialogs in Somali and then in English. Every dialog is
// opened and dismissed again, so each language starts from the same idle page with the first tab
// in front.
void TestOrderDetailScreen::rendersInBothLanguages() {
    testing::AppFixture fx(QSize(1100, 900));
    OrderPageFrame frame(fx);
    frame.open(owingOrderId);
    for (const char *language : {"so", "en"}) {
        fx.theme->setLanguage(language);
        fx.settle();
        const QString suffix = QString::fromLatin1(language);
        if (suffix == u"en") {
            QCOMPARE(frame.page->appBar()->params().title, QString("Order #1041"));
            QCOMPARE(frame.rowValue("Haray (Due)"), QString("$45.50"));
            QCOMPARE(frame.find<QPushButton>("record-order-payment")->text(), QString("Pay now"));
        }
        fx.grab("order_detail_" + suffix);
        QScrollBar *bar = frame.find<QScrollArea>("order-details-tab")->verticalScrollBar();
        bar->setValue(bar->maximum());
        fx.settle();
        fx.grab("order_detail_bottom_" + suffix);
        bar->setValue(0);
        frame.page->tabController()->setIndex(1);
        QVERIFY(frame.rested());
        // A little extra time before the picture, beyond the page and the accounts being idle.
        QTest::qWait(300);
        fx.grab("order_detail_production_" + suffix);
        // Back to the first tab before the payment dialog is opened from it.
        frame.page->tabController()->setIndex(0);
        fx.settle();
        AccountPaymentDialog *payment = frame.openPayment();
        QVERIFY(payment);
        fx.grab("order_detail_payment_" + suffix);
        QTest::mouseClick(payment->cancelButton(), Qt::LeftButton);
        fx.settle();
        frame.click("deliver-on-credit");
        fx.grab("order_detail_credit_" + suffix);
        QTest::mouseClick(frame.top<CreditDeliveryDialog>()->cancelButton(), Qt::LeftButton);
        fx.settle();
        frame.page->cancelAction()->trigger();
        fx.settle();
        fx.grab("order_detail_cancel_" + suffix);
        QTest::mouseClick(fx.navigator->topPage()->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return fx.navigator->topPage() == frame.page.data(); }));
    }
    // Puts Somali back after the English round, which the loop ends with.
    fx.theme->setLanguage("so");
    // The sum is zero only if none of the three was sent, so opening and dismissing the dialogs in
    // both languages changed nothing.
    QCOMPARE(frame.posts("payments") + frame.posts("deliver-credit") + frame.posts("cancel"), 0);
}

// Texts of ten thousand characters in several scripts from the service: one-line texts end with an
// ellipsis (the text as tool tip), the wrapped customer name is bounded, and resizing the window
// lays the page out at once.
void TestOrderDetailScreen::longServiceTextsAreElidedOrBounded() {
    testing::AppFixture fx;
    OrderPageFrame frame(fx);
    QString mixed;
    const QString piece = QStringLiteral("Xaliimo \u0645\u062D\u0645\u062F \u041C\u0430\u0440\u0438\u044F "
                                         "\u738B\u82B3 \u0926\u0947\u0935 \U0001F600 ");
    // A piece has 29 UTF-16 units, so 345 pieces give 10005 units and the cut leaves 344 whole
    // pieces and 24 units. The cut falls before the emoji, whose two units are therefore not torn
    // apart. The first 200 units used below also end just before an emoji.
    while (mixed.size() < 10000)
        mixed += piece;
    mixed.truncate(10000);
    const std::string text = mixed.toStdString();
    Json order = scriptedOrder(7701);
    // The long text stands in fields of different kinds. As a creation time it is no date at all,
    // and the page must then show the text itself, which the row "Ladiwan galiyay" checks below.
    order["status"] = text;
    order["payment_method"] = text;
    order["created_at"] = text;
    order["branch"]["name"] = text;
    order["customer"] = Json{{"id", 77}, {"name", text}, {"phone", text}};
    fx.service.on("GET", "/orders/7701", Response::json(200, order));
    frame.open(OrderGroup::fromJson(order));
    QVERIFY(frame.rested());

    for (const QString &label : {QStringLiteral("Laanta"), QStringLiteral("Habka Lacag qabashada"),
                                 QStringLiteral("Ladiwan galiyay")}) {
        QWidget *row = frame.find(QStringLiteral("row:") + label);
        QVERIFY2(row, qPrintable(label));
        auto *value = row->findChild<QLabel *>(QStringLiteral("value"));
        // The label holds a shortened text and not the whole one that is merely cut off when
        // drawn. The start of the full text must be in the tool tip, compared in its HTML-escaped
        // form.
        QVERIFY(value->text().size() < 1000);
        QVERIFY(value->text().endsWith(QChar(0x2026)));
        QVERIFY(value->toolTip().contains(mixed.left(200).toHtmlEscaped()));
        QVERIFY(row->width() <= frame.page->width());
    }
    for (const char *name : {"order-customer-name", "order-customer-phone"}) {
        auto *label = frame.find<QLabel>(QString::fromLatin1(name));
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->toolTip().contains(mixed.left(200).toHtmlEscaped()));
    }
    QWidget *status = frame.find(QStringLiteral("order-chip-status"));
    auto *chip = status->findChild<QLabel *>(QStringLiteral("chipText"));
    // The chip has a fixed upper width of its own, so a long status cannot push the other chips
    // out of the header.
    QVERIFY(chip->width() <= 240);
    QVERIFY(chip->text().endsWith(QChar(0x2026)));
    auto *header = frame.find<FormSection>(QStringLiteral("order-header"));
    // At most 301 of the 10000 units may reach the subtitle, and the first 200 must be unchanged,
    // so it is shortened at its end.
    QVERIFY(header->params().subtitle.size() <= 301);
    QVERIFY(header->params().subtitle.startsWith(mixed.left(200)));
    QVERIFY(frame.page->width() <= fx.window->width());

    // The page fits every width it is resized to, long texts and short alike. (The texts' cost to lay
    // out is bounded by their shortening above; it is timed by no test.)
    const auto fitsEveryWidth = [&fx, &frame] {
        for (int width : {900, 600, 420, 1280}) {
            fx.window->resize(width, 720);
            fx.settle();
            if (frame.page->width() > width)
                return false;
        }
        return true;
    };
    QVERIFY(fitsEveryWidth());
    // The first page is closed before the second is opened, so the short order is measured on a
    // page that never held the long texts.
    fx.navigator->pop();
    fx.settle();
    fx.service.on("GET", "/orders/7702", Response::json(200, scriptedOrder(7702)));
    frame.open(OrderGroup::fromJson(scriptedOrder(7702)));
    QVERIFY(frame.rested());
    QVERIFY(fitsEveryWidth());
}

QUORVANE_TEST(TestOrderDetailScreen)
#include "test_order_detail_screen.moc"
