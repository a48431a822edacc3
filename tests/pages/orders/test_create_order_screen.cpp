// The order wizard over the seeded demo workshop: how each opening fills the order, the step checks and
// the form's checks, the account and tax controls, a branch change re-reading the tax rates, one save
// for a double press, the draft handed back without a request, the receipt after a new order and the
// edit that closes the page. The garment line page is a stand-in that answers at once.
#include "app_fixture.h"
#include "core/format.h"
#include "data/orders/create_order_provider.h"
#include "fake_service.h"
#include "order_photo_fixtures.h"
#include "pages/orders/create_order_screen.h"
#include "pages/orders/orders_keys.h"
#include "pages/orders/select_customer_screen.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "test_main.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/feedback/app_workflow.h"
#include "ui/forms/choice_field.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

using fake::Json;
using fake::SeededService;

namespace {

// What the stand-in garment line page was opened with, and the line it answers with (none: it
// closes without one).
struct CreateOrderItemPageLog {
    // The arguments of each opening, in order, so a test can compare the count as well as what the
    // wizard handed over: no item for a new line, the current line for an edit.
    QList<AddOrderItemArgs> opened;
    std::optional<NewOrderItem> answer;
};
// One log for the whole test run, because the page factory in the catalogue has no other way to
// reach the running test. The CreateOrderFrame constructor empties it, so counts start at zero for
// each frame, also for a second frame within one test.
CreateOrderItemPageLog &createOrderItemPage() {
    static CreateOrderItemPageLog log;
    return log;
}

// Every line uses product 7, so tests tell lines apart by name, price and quantity. The line
// carries no photo and no material; tests that need them add them to the result.
NewOrderItem createOrderLine(const QString &name, double price, qint64 quantity) {
    NewOrderItem line;
    line.product.id = 7;
    line.product.name = name;
    line.price = Money::of(price);
    line.quantity = quantity;
    line.wearerName = QStringLiteral("Cali");
    return line;
}

// The customer's own branch is 11, while the draft opening uses branch 12 with this same customer.
// That shows the draft's branch wins over the customer's.
Customer createOrderCustomer() {
    Customer customer;
    customer.id = 201;
    customer.businessId = 3;
    customer.branchId = 11;
    customer.name = QStringLiteral("Xaliimo Cabdi");
    customer.phone = QStringLiteral("252615550101");
    customer.address = QStringLiteral("Hargeysa, Waaberi");
    return customer;
}

// The wizard's arguments for editing `order`.
CreateOrderArgs createOrderEditing(OrderGroup order) {
    CreateOrderArgs args;
    args.order = std::move(order);
    return args;
}

// A stored order that differs from what a new one would start with: branch 12 where the owner
// starts in 11, and days in the past. A value wrongly taken from the defaults therefore shows up
// in the edit tests.
OrderGroup createOrderEdited() {
    OrderGroup order;
    order.id = 77;
    order.customerId = 204;
    order.branchId = 12;
    order.branchName = QStringLiteral("Laanta Jigjiga Yar");
    order.subtotal = Money::fromCents(10000);
    order.discount = Money::fromCents(200);
    order.totalPrice = Money::fromCents(10000);
    // More decimals than a cent holds: 12.345 is rounded to 12.35, which is both the text and the
    // held amount that the "edit" opening expects.
    order.paid = Money::of(12.345);
    order.status = QStringLiteral("Macluumaad Sugaha");
    order.neededDate = QStringLiteral("2024-03-05");
    order.createdAt = QStringLiteral("2024-03-01");
    order.orderNotes = QStringLiteral("Xariir");
    order.taxRateId = 2;
    // 9.5 % worked out from the amounts; the branch's table says 10 %.
    order.vatAmount = Money::fromCents(950);
    OrderItem item;
    item.id = 5;
    item.productId = 7;
    item.price = Money::fromCents(5000);
    item.quantity = 2;
    order.items = {item};
    return order;
}

// Whether a widget of the wizard is shown on its step (the steps not on top count as shown).
bool createOrderShownOnItsStep(const QWidget *widget, const QWidget *page) {
    // isVisible() cannot answer this, since a stacked widget hides all its pages but the current
    // one. The walk goes up from the widget and stops at the first hidden ancestor, but passes
    // over one whose parent is a QStackedWidget: that one is hidden only because another step is
    // on top. The page itself is not checked.
    for (const QWidget *at = widget; at && at != page; at = at->parentWidget())
        if (at->isHidden() && !qobject_cast<const QStackedWidget *>(at->parentWidget()))
            return false;
    return true;
}

// Opens one wizard over a fixture and drives it. The fixture must outlive it, as only a reference
// is kept. A test may build a second frame on the same fixture, for example to edit the order that
// the first one saved.
struct CreateOrderFrame {
    testing::AppFixture &fx;
    // Becomes null when the wizard is deleted, so the tests wait for `!page` to learn that it has
    // closed. Any use after a save that may close the page has to allow for that.
    QPointer<CreateOrderScreen> page;
    // Two optionals deep. The outer one is empty until the wizard is popped; the inner one is the
    // value it was popped with, empty when it closed without one. Shared with the watching
    // coroutine, which may finish later than this object.
    std::shared_ptr<std::optional<Navigator::Result>> result =
        std::make_shared<std::optional<Navigator::Result>>();

    CreateOrderFrame(testing::AppFixture &fixture, const CreateOrderArgs &args,
                const QString &phone = SeededService::ownerPhone())
        : fx(fixture) {
        // Signs in only when the fixture has no session yet. With a session already open, `phone`
        // is ignored and the wizard runs as the user who is signed in.
        if (!fx.auth->token() && (!fx.show() || !fx.signIn(phone)))
            qFatal("cannot sign in");
        // Must come before the wizard can open a line page, or openings and answers of an earlier
        // test would be counted in this one.
        createOrderItemPage() = {};
        // The garment line page answers at once with the scripted line.
        PageCatalogue::add<pages::AddOrderItem>([](const pages::AddOrderItem &key) -> QWidget * {
            // Runs each time the wizard asks the catalogue for a garment line page, so every
            // opening is logged with its own arguments before the page is shown.
            auto *standIn = new QWidget;
            createOrderItemPage().opened.append(key.args);
            // Closing waits for the next turn of the event loop, because the page is still being
            // built here and is not yet on a navigator to pop from. With the widget as context,
            // the timer is dropped if the page is deleted first.
            QTimer::singleShot(0, standIn, [standIn] {
                if (Navigator *navigator = Navigator::of(standIn)) {
                    const std::optional<NewOrderItem> answer = createOrderItemPage().answer;
                    // No answer pops without a value, which the wizard must take as a cancelled
                    // line and not as an empty one.
                    navigator->pop(answer ? Navigator::Result(QVariant::fromValue(*answer)) : std::nullopt);
                }
            });
            return standIn;
        });
        // A blank page goes beneath the wizard, so that when the wizard pops itself there is a
        // page to return to.
        fx.navigator->push(new QWidget);
        // Made through the catalogue, as the app's own navigation would, so the test also proves
        // that the key is registered and yields this page class. If not, the cast gives null and
        // the run stops below.
        page = qobject_cast<CreateOrderScreen *>(
            PageCatalogue::make(pages::CreateOrder{args}, QStringLiteral("x")));
        if (!page)
            qFatal("the wizard is not registered");
        // Not awaited: the coroutine runs up to its wait and returns here, then stores the result
        // when the wizard is popped.
        watch(fx.navigator->push(page), result);
    }
    // Static, with both parameters by value, so that they live in the coroutine's own frame. It
    // holds no pointer to the CreateOrderFrame and can still write its result after that object
    // has gone.
    static QCoro::Task<> watch(QCoro::Task<Navigator::Result> pushed,
                               std::shared_ptr<std::optional<Navigator::Result>> into) {
        *into = co_await std::move(pushed);
    }
    // Waits for the opening to finish and then lets the layout settle. It says nothing about
    // success: an opening that failed is ready too, with openingError() set. The null check covers
    // a page that goes away during the wait.
    bool ready() {
        const bool done = QTest::qWaitFor([this] { return page && page->isReady(); });
        fx.settle();
        return done;
    }
    // Belongs to the fixture's registry and not to the page, so it can be filled before a wizard
    // exists and read after one has closed.
    CreateOrderProvider *holder() const { return fx.registry->read<CreateOrderProvider>(); }
    // A customer, a needed day and one line of 2 x $40.
    void complete() {
        // To be called after ready(), since the opening puts its own values in the holder, among
        // them the branch that is left as it is here. What results passes every step check with
        // nothing paid: 2 x $40 gives a total of $80, the limit the money tests work against.
        holder()->setCustomer(createOrderCustomer());
        holder()->setNeededDate(QDate::currentDate().addDays(3).toString(Qt::ISODate));
        holder()->addItem(createOrderLine(QStringLiteral("Khamiis"), 40, 2));
        fx.settle();
    }
    // Goes through real key presses, so the field's own input handling runs. Selecting all and
    // pressing Backspace first makes an empty `text` an edit as well, which is how the empty
    // amounts are tested. The callers bring the field's step to the top first; setting the
    // controller's text works from any step.
    void typeInto(AppTextField *field, const QString &text) {
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }
    // Picks by the choice's id and not its position, so the tests do not depend on the order of
    // the list. It relies on the combo box holding its entries in the order of the field's
    // choices. It also works while the field's step is not on top.
    void choose(AppChoiceField *field, qint64 id) {
        QComboBox *box = field->comboBox();
        const QList<AppChoiceField::Choice> choices = field->params().choices;
        for (int i = 0; i < choices.size(); ++i)
            if (choices.at(i).id == id) {
                // setCurrentIndex() alone does not emit activated(), the signal Qt sends for a
                // user's pick, so it is emitted by hand. Without it a field that listens for the
                // user would not hear of the choice.
                box->setCurrentIndex(i);
                emit box->activated(i);
                return;
            }
        // An id that is not offered stops the run. Passing over it would let a test continue with
        // the earlier choice and fail somewhere unrelated.
        qFatal("no such choice");
    }
    QStringList choiceTexts(AppChoiceField *field) const {
        QStringList texts;
        for (const AppChoiceField::Choice &choice : field->params().choices)
            texts << choice.text;
        return texts;
    }
    // Opens the garment line page for the first line (answering nothing) and tells whether it was
    // allowed to pick photos.
    bool wizardItemPageAllowsPhotos() {
        createOrderItemPage().answer.reset();
        const qsizetype before = createOrderItemPage().opened.size();
        page->workflow()->goTo(2);
        fx.settle();
        QTest::mouseClick(page->findChild<QPushButton *>("orderItemEdit"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return createOrderItemPage().opened.size() > before; }))
            qFatal("the line page did not open");
        fx.settle(10);
        return createOrderItemPage().opened.last().allowPhotos;
    }
    // The app bar's Save can be pressed from any step, unlike the frame's Next button, which saves
    // only on the last one. Tests use that to save from step 0 and see where the checks take the
    // wizard.
    void pressSave() { QTest::mouseClick(page->findChild<QToolButton *>("createOrderSave"), Qt::LeftButton); }
    QString topName() const {
        return fx.navigator->topPage() ? fx.navigator->topPage()->objectName() : QString();
    }
    // Dialogs are pages on the navigator, so the top page's name tells whether an error is
    // showing. Anything else on top gives an empty text, so comparing with a message proves both
    // that the dialog is open and what it says.
    QString shownError() const {
        QWidget *top = fx.navigator->topPage();
        if (!top || top->objectName() != u"orderErrorDialog")
            return {};
        return top->findChild<QLabel *>("orderErrorMessage")->text();
    }
    // Pops whatever is on top, so it may be called only while a dialog is showing; otherwise it
    // would close the wizard itself.
    void closeDialog() {
        fx.navigator->pop();
        fx.settle();
    }
    // Counts the orders sent as new, refused ones included, since the service logs a request
    // whatever it answers. Updates are also POST requests but go to /orders/<id>, which is not
    // counted here.
    int creates() const {
        int count = 0;
        for (const fake::Request &request : fx.service.requestsTo(QStringLiteral("/orders")))
            count += request.method == "POST";
        return count;
    }
    bool waitForSavedDialog() {
        return QTest::qWaitFor(
            [this] { return topName() == u"orderSavedDialog"; });
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. Each test builds its own fixture and wizard, so requests and holder contents do
// not carry over from one to the next.
class TestCreateOrderScreen : public QObject {
    Q_OBJECT

private slots:
    // `opening` selects how the arguments are built; the other columns are what the wizard must
    // then show or hold. A customer id of 0 means that none is chosen.
    void openingsFillTheOrder_data() {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<qint64>("customerId");
        QTest::addColumn<qint64>("branchId");
        QTest::addColumn<QString>("paidText");
        QTest::addColumn<QString>("discountText");
        QTest::addColumn<double>("heldPaid");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << "new" << qint64(0) << qint64(11) << "0" << "0" << 0.0 << "" << false
                             << "Abuur Dalab Cusub";
        // A customer given in advance is only a suggestion: it stays unlocked, and the button
        // offers to change the customer where it would otherwise offer to choose one.
        QTest::newRow("customer preset") << "customer" << qint64(201) << qint64(11) << "0" << "0" << 0.0 << ""
                                         << false << "Abuur Dalab Cusub";
        // The stored amount shows with two decimals, and the holder keeps it to the cent.
        QTest::newRow("edit") << "edit" << qint64(204) << qint64(12) << "12.35" << "2.00" << 12.35
                              << "Xariir"
                              << true << "Beddel Dalabka #77";
        // A draft's amounts come back in a shorter form than an order's: 500 cents shows as "5.0"
        // and no discount as "0.0", where the edit above shows two decimals. The customer is
        // locked here by lockCustomer, in the edit by the edit itself.
        QTest::newRow("draft") << "draft" << qint64(201) << qint64(12) << "5.0" << "0.0" << 5.0 << "Hal xabbo"
                               << true << "Abuur Dalab Cusub";
    }
    void openingsFillTheOrder() {
        QFETCH(QString, opening);
        QFETCH(qint64, customerId);
        QFETCH(qint64, branchId);
        QFETCH(QString, paidText);
        QFETCH(QString, discountText);
        QFETCH(double, heldPaid);
        QFETCH(QString, notes);
        QFETCH(bool, locked);
        QFETCH(QString, title);
        testing::AppFixture fx;
        CreateOrderArgs args;
        if (opening == u"customer") {
            args.customer = createOrderCustomer();
        } else if (opening == u"edit") {
            args.order = createOrderEdited();
        } else if (opening == u"draft") {
            OrderEntry entry;
            entry.customer = createOrderCustomer();
            entry.branchId = 12;
            entry.paid = Money::fromCents(500);
            entry.orderNotes = QStringLiteral("Hal xabbo");
            entry.items = {createOrderLine(QStringLiteral("Khamiis"), 40, 1)};
            CreateOrderArgs batch;
            // The draft is made by the entry's own writer, not by hand, so this row also checks
            // that what toDraft() writes can be read back by the wizard.
            batch.draft = entry.toDraft();
            batch.returnDraft = true;
            batch.lockCustomer = true;
            args = batch;
        }
        CreateOrderFrame wizard(fx, args);
        QVERIFY(wizard.ready());
        CreateOrderProvider *holder = wizard.holder();
        QCOMPARE(holder->customer() ? holder->customer()->id : 0, customerId);
        QCOMPARE(holder->branchId().value_or(0), branchId);
        QCOMPARE(wizard.page->paidController()->text(), paidText);
        QCOMPARE(wizard.page->discountController()->text(), discountText);
        // Text and held amount are compared separately, because a field can show the right text
        // while the holder still has another value, and the holder is what gets saved.
        QCOMPARE(holder->paid().toDouble(), heldPaid);
        QCOMPARE(wizard.page->notesController()->text(), notes);
        QCOMPARE(wizard.page->appBar()->params().title, title);
        auto *choose = wizard.page->findChild<QPushButton *>("choose-order-customer");
        // The button for choosing and the notice of the lock must swap places. Both sit on step 0,
        // but the check works whichever step is on top.
        QCOMPARE(createOrderShownOnItsStep(choose, wizard.page), !locked);
        auto *lockNotice = wizard.page->findChild<QWidget *>("orderCustomerLocked");
        QCOMPARE(createOrderShownOnItsStep(lockNotice, wizard.page), locked);
        if (!locked)
            QCOMPARE(choose->text(),
                     customerId ? QStringLiteral("Beddel macmiilka") : QStringLiteral("Dooro Macmiil"));
        // Typing feeds the holder from now on.
        if (opening != u"edit") {
            // Compared without a settle in between, so the holder has to follow the field at once.
            // The edit is left out because its paid amount is locked.
            wizard.page->paidController()->setText(QStringLiteral("3"));
            QCOMPARE(holder->paid().toDouble(), 3.0);
        }
    }

    void anUnreadableDraftShowsItsError() {
        testing::AppFixture fx;
        CreateOrderArgs batch;
        // A word where an amount belongs, so the draft cannot be read. The wizard must still
        // finish opening and tell of it, not stay in its loading state.
        batch.draft = Json{{"paid", "many"}};
        batch.returnDraft = true;
        CreateOrderFrame wizard(fx, batch);
        QVERIFY(wizard.ready());
        QVERIFY(wizard.page->openingError());
        auto *text = wizard.page->findChild<QLabel *>("createOrderError");
        QVERIFY(text->isVisible());
        // Only the fixed start is compared, as the rest describes the particular failure.
        QVERIFY(text->text().startsWith(QStringLiteral("Cilad: ")));
    }

    void editModeLocksWhatWasStoredAndTakesTheBranchRate() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, createOrderEditing(createOrderEdited()));
        QVERIFY(wizard.ready());
        CreateOrderScreen *page = wizard.page;
        // Two ways of locking are checked in this test. The type, the free benefit box and the
        // amounts stay in view but disabled, so the stored values can be read; the branch, account
        // and tax choices are hidden, and the branch is told in a notice instead.
        QVERIFY(!page->typeField()->comboBox()->isEnabled());
        QVERIFY(!page->freeBenefitBox()->isEnabled());
        QVERIFY(!page->paidField()->lineEdit()->isEnabled());
        QVERIFY(!page->discountField()->lineEdit()->isEnabled());
        QVERIFY(!createOrderShownOnItsStep(page->branchField(), page));
        auto *notice = page->findChild<FormNotice *>("orderBranchNotice");
        QCOMPARE(notice->params().message, QStringLiteral("Laanta: Laanta Jigjiga Yar"));
        QVERIFY(!createOrderShownOnItsStep(page->accountField(), page));
        QVERIFY(!createOrderShownOnItsStep(page->taxField(), page));
        // The rates of the order's branch were read, and its rate comes from that table.
        const QList<fake::Request> reads = fx.service.requestsTo(QStringLiteral("/tax-rates"));
        // Exactly one read, for branch 12. A wizard that first read the rates of the owner's
        // starting branch 11 and then corrected itself would make two.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.constFirst().query.queryItemValue("branch_id"), QStringLiteral("12"));
        QCOMPARE(wizard.holder()->taxRate(), 10.0);
        // An order being edited may be needed on a day long past. The range therefore starts in
        // 2020, so that its stored day, 5 March 2024, lies inside it; a new order's range starts
        // today.
        QCOMPARE(page->neededDatePickerOptions().firstDate, QDate(2020, 1, 1));
        QCOMPARE(page->neededDatePickerOptions().initialDate, QDate(2024, 3, 5));
    }

    // The owner starts in branch 11 and may choose another. The tailor is put in branch 12 and
    // gets no branch choice at all.
    void newOrderStartsInTheUsersBranch_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<qint64>("branchId");
        QTest::addColumn<bool>("branchChoice");
        QTest::newRow("owner") << SeededService::ownerPhone() << qint64(11) << true;
        QTest::newRow("tailor") << SeededService::workerPhone() << qint64(12) << false;
    }
    void newOrderStartsInTheUsersBranch() {
        QFETCH(QString, phone);
        QFETCH(qint64, branchId);
        QFETCH(bool, branchChoice);
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs(), phone);
        QVERIFY(wizard.ready());
        QCOMPARE(wizard.holder()->branchId(), std::optional<qint64>(branchId));
        QCOMPARE(createOrderShownOnItsStep(wizard.page->branchField(), wizard.page), branchChoice);
        if (branchChoice)
            QCOMPARE(wizard.choiceTexts(wizard.page->branchField()),
                     QStringList({QStringLiteral("Laanta Waaberi"), QStringLiteral("Laanta Jigjiga Yar")}));
        // The needed day shows as required from the start, and cannot be before today.
        QCOMPARE(wizard.page->neededDateField()->errorText(), QStringLiteral("Waa qasab (Required)"));
        QCOMPARE(wizard.page->neededDatePickerOptions().firstDate, QDate::currentDate());
        // Together with the first day this bounds what the picker offers. The suggested day is
        // tomorrow, which the full order test relies on when it confirms the picker without
        // choosing a day.
        QCOMPARE(wizard.page->neededDatePickerOptions().lastDate, QDate(2101, 1, 1));
        QCOMPARE(wizard.page->neededDatePickerOptions().initialDate, QDate::currentDate().addDays(1));
    }

    // Steps count from 0: the customer, the order's details, the lines, the payment. Each row
    // takes one thing away from a complete order and names the step that must complain about it.
    void stepChecksStopOnTheirStep_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer") << "customer" << 0 << "Fadlan dooro macmiil.";
        QTest::newRow("branch") << "branch" << 1 << "Fadlan dooro laan.";
        QTest::newRow("needed date") << "needed" << 1
                                     << "Fadlan dooro Taariikhda Loo Baahan Yahay (Needed Date).";
        QTest::newRow("lines") << "lines" << 2 << "Fadlan ku dar ugu yaraan hal shey dalabka.";
    }
    void stepChecksStopOnTheirStep() {
        QFETCH(QString, missing);
        QFETCH(int, step);
        QFETCH(QString, message);
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        // Starts from an order that would pass and then removes a single thing, so the message can
        // only be about that one.
        wizard.complete();
        CreateOrderProvider *holder = wizard.holder();
        if (missing == u"customer")
            holder->setCustomer(std::nullopt);
        else if (missing == u"branch")
            holder->setBranch(std::nullopt);
        else if (missing == u"needed")
            holder->setNeededDate(std::nullopt);
        else
            holder->removeItem(holder->items().constFirst().lineId);
        // goTo() moves without running the step checks. Saving from the last step makes the step
        // compared below meaningful: it is always an earlier one, so the save itself must have
        // moved the wizard back.
        wizard.page->workflow()->goTo(3);
        wizard.pressSave();
        fx.settle();
        QCOMPARE(wizard.page->workflow()->currentStep(), step);
        QCOMPARE(wizard.shownError(), message);
        QCOMPARE(wizard.creates(), 0);
        // The look of the dialog is the same for each message, so one row is enough to check it.
        if (step == 0) {
            // An error report: a red error mark and a red title "Cilad!", and one red "OK".
            auto *dialog = qobject_cast<DialogFrame *>(fx.navigator->topPage());
            QVERIFY(dialog);
            // Taken from the dialog's own theme colours, so the check holds for whichever theme is
            // active.
            const QColor red = kit::colors(dialog).error;
            QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Cilad!"));
            QVERIFY(dialog->titleLabel()->styleSheet().contains(kit::css(red)));
            QVERIFY(dialog->titleIconLabel() && !dialog->titleIconLabel()->pixmap().isNull());
            QVERIFY(dialog->cancelButton()->styleSheet().contains(kit::css(red)));
            // The single "OK" is the frame's cancel button; the default button is hidden, so there
            // is nothing to confirm.
            QVERIFY(dialog->defaultButton()->isHidden());
            fx.grab(QStringLiteral("create_order_error_dialog"));
        }
    }

    // The amounts are tried against the $80 of the completed order. An empty expected error means
    // that the field must show none, so each row also checks that the other field is not blamed.
    void moneyFieldsAreChecked_data() {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("paidError");
        QTest::addColumn<QString>("discountError");
        const QString range = QStringLiteral("Qiimo-dhimistu ha u dhexeyso 0 iyo wadarta dharka.");
        QTest::newRow("empty paid") << "" << "0" << "Fadlan geli lacag" << "";
        QTest::newRow("not a number") << "1.2.3" << "0" << "Khalad" << "";
        // One cent above the $80.00 total, the smallest amount that must be refused.
        QTest::newRow("above the total") << "80.01" << "0" << "Badan" << "";
        // The limit is the total after the discount: 80 - 5 leaves 75, and paying all of it is
        // allowed.
        QTest::newRow("the whole total") << "75" << "5" << "" << "";
        // An empty discount is refused with the range message and is not read as 0. An empty paid
        // amount gets a message of its own.
        QTest::newRow("empty discount") << "0" << "" << "" << range;
        // Paid 0 is then above the (negative) total as well.
        QTest::newRow("discount above the lines") << "0" << "80.5" << "Badan" << range;
    }
    void moneyFieldsAreChecked() {
        QFETCH(QString, paid);
        QFETCH(QString, discount);
        QFETCH(QString, paidError);
        QFETCH(QString, discountError);
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        wizard.page->workflow()->goTo(3);
        fx.settle();
        wizard.typeInto(wizard.page->discountField(), discount);
        wizard.typeInto(wizard.page->paidField(), paid);
        if (!paidError.isEmpty() || !discountError.isEmpty()) {
            wizard.pressSave();
            fx.settle();
            // The dialog only says that the form has mistakes; which field is wrong and why stands
            // at the field. That is why both are compared.
            QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
            QCOMPARE(wizard.page->paidField()->errorText(), paidError);
            QCOMPARE(wizard.page->discountField()->errorText(), discountError);
            QCOMPARE(wizard.page->workflow()->currentStep(), 3);
            QCOMPARE(wizard.creates(), 0);
        } else {
            // Paid and discount within bounds: the account is checked with them.
            wizard.pressSave();
            fx.settle();
            QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
            QCOMPARE(wizard.page->accountField()->errorText(), QStringLiteral("Fadlan dooro account"));
            // The dialog lies on top of the wizard and has to go before the next save, or the wait
            // would begin with the old error still showing.
            wizard.closeDialog();
            wizard.choose(wizard.page->accountField(), 1);
            wizard.pressSave();
            QVERIFY(wizard.waitForSavedDialog());
            QCOMPARE(wizard.creates(), 1);
        }
    }

    void accountAndTaxShowOnlyForAPayment() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        CreateOrderScreen *page = wizard.page;
        page->workflow()->goTo(3);
        fx.settle();
        // isVisible() can be used here, unlike in tests that look at other steps, because the
        // payment step is on top.
        QVERIFY(!page->accountField()->isVisible());
        QVERIFY(!page->taxField()->isVisible());
        // Any payment above zero brings the account and tax choices into view. With nothing paid
        // there is no money to book, and the account is not asked for.
        wizard.typeInto(page->paidField(), QStringLiteral("10"));
        fx.settle();
        QVERIFY(page->accountField()->isVisible());
        // The branch's open accounts and the global one; its closed bank account is not offered.
        QCOMPARE(wizard.choiceTexts(page->accountField()),
                 QStringList({QStringLiteral("Khasnadda (Lacag caddaan ah)"),
                              QStringLiteral("EVC Plus (Lacagta telefoonka)")}));
        QCOMPARE(wizard.choiceTexts(page->taxField()),
                 QStringList({QStringLiteral("Canshuur La'aan (0%)"), QStringLiteral("VAT (5%)"),
                              QStringLiteral("Canshuurta Degmada (2.5%)"),
                              QStringLiteral("Canshuurta Gobolka (7.5%)")}));
        // Tax rate 1 is the 5 % VAT. The holder takes the percentage with the choice, and the
        // totals gain a tax row.
        wizard.choose(page->taxField(), 1);
        QCOMPARE(wizard.holder()->taxRate(), 5.0);
        QVERIFY(page->findChild<QWidget *>("taxRow"));
        // A payment without a chosen account is a wrong field.
        page->workflow()->goTo(0);
        // Saved from step 0, so that reaching step 3 afterwards proves the failed field check
        // brings its own step to the top.
        wizard.pressSave();
        fx.settle();
        QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
        QCOMPARE(page->workflow()->currentStep(), 3);
        QCOMPARE(page->accountField()->errorText(), QStringLiteral("Fadlan dooro account"));
        QCOMPARE(wizard.creates(), 0);
    }

    void aPaymentWithoutUsableAccountsIsStopped() {
        testing::AppFixture fx;
        // Set before the frame is built, because its constructor already signs in and opens the
        // wizard, and the accounts have to be missing from the first read on.
        fx.service.on("GET", "/finance/accounts", fake::Response::json(200, Json::array()));
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        wizard.page->workflow()->goTo(0);
        wizard.page->paidController()->setText(QStringLiteral("10"));
        fx.settle();
        // With no account to choose from, a notice tells the user so.
        QVERIFY(createOrderShownOnItsStep(wizard.page->findChild<QLabel *>("orderNoAccounts"), wizard.page));
        wizard.pressSave();
        fx.settle();
        QCOMPARE(wizard.page->workflow()->currentStep(), 3);
        // Not the general form message: there is no account field the user could correct, so the
        // dialog itself names what is needed.
        QCOMPARE(wizard.shownError(),
                 QStringLiteral("Fadlan dooro Account-ka lacagta lagu shubayo (Tus: EVC ama Khasnadda)."));
        wizard.closeDialog();
        // Nothing paid: saved without an account.
        wizard.page->paidController()->setText(QStringLiteral("0"));
        // With the amount back at 0 the account is no longer needed, so the same order goes
        // through although the service still offers no account.
        wizard.pressSave();
        QVERIFY(wizard.waitForSavedDialog());
        QCOMPARE(wizard.creates(), 1);
    }

    void anotherBranchRereadsTheTaxRates() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        CreateOrderScreen *page = wizard.page;
        CreateOrderProvider *holder = wizard.holder();
        page->paidController()->setText(QStringLiteral("10"));
        fx.settle();
        wizard.choose(page->accountField(), 2); // the first branch's wallet
        wizard.choose(page->taxField(), 1);     // the first branch's VAT
        QCOMPARE(holder->taxRate(), 5.0);

        page->workflow()->goTo(1);
        wizard.choose(page->branchField(), 12);
        // Checked straight after the choice, before the new rates have arrived. The old branch's
        // rate and wallet must be dropped at once, or a quick save could send branch 12 with
        // branch 11's tax and account.
        QCOMPARE(holder->taxRateId(), std::nullopt);
        QCOMPARE(holder->taxRate(), 0.0);
        QCOMPARE(holder->financialAccountId(), std::nullopt);
        // The size tells which table is loaded: the first branch has three rates, this one two.
        // The choice list is one longer, for "no tax".
        QVERIFY(QTest::qWaitFor([&] { return page->taxRates().size() == 2; }));
        QCOMPARE(fx.service.requestsTo(QStringLiteral("/tax-rates")).last().query.queryItemValue("branch_id"),
                 QStringLiteral("12"));
        // The new table must not bring a rate along by itself; after the read the user still has
        // none chosen.
        QCOMPARE(holder->taxRateId(), std::nullopt);
        fx.settle();
        QCOMPARE(wizard.choiceTexts(page->taxField()),
                 QStringList({QStringLiteral("Canshuur La'aan (0%)"),
                              QStringLiteral("Canshuurta Adeegga (10%)"),
                              QStringLiteral("Canshuurta Degmada (2.5%)")}));
        QCOMPARE(wizard.choiceTexts(page->accountField()),
                 QStringList({QStringLiteral("Khasnadda (Lacag caddaan ah)"),
                              QStringLiteral("Zaad (Lacagta telefoonka)")}));

        // A rate both branches have stays chosen across a change.
        wizard.choose(page->taxField(), 3);
        // Account 1 is the one offered in both branches, so like rate 3 it may stay chosen when
        // the branch changes back.
        wizard.choose(page->accountField(), 1);
        wizard.choose(page->branchField(), 11);
        // Waited for, as going back to branch 11 reads its rates again and the choice is only
        // settled once they are known.
        QVERIFY(QTest::qWaitFor([&] { return holder->taxRateId() == 3; }));
        QCOMPARE(holder->taxRate(), 2.5);
        QCOMPARE(holder->financialAccountId(), std::optional<qint64>(1));
    }

    // Paying exactly the total the wizard shows is accepted, leaves nothing due and is saved as such
    // at the service; a cent more is refused on the form. The 7.5 % rate is the one whose id the
    // service sends as text: it counts like any other.
    void theExactTotalIsPaid_data() {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<qint64>("taxId"); // 0: none
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("over");
        // Neither 1.10 nor 6.60 is exact as a binary fraction, so a check on plain doubles could
        // find the sum a hair off 7.70. `over` is one cent more than `total` in every row.
        QTest::newRow("1.10 + 6.60") << QList<double>{1.10, 6.60} << qint64(0) << "7.70" << "7.71";
        // 19.99 x 1.05 = 20.9895, rounded to 20.99. The user can only pay the rounded figure, so
        // the limit has to be that one too.
        QTest::newRow("19.99 at 5 %") << QList<double>{19.99} << qint64(1) << "20.99" << "21.00";
        // 45.00 x 1.075 = 48.375, exactly half a cent, which has to round up to 48.38 in the shown
        // total, in the form's check and at the service alike.
        QTest::newRow("45.00 at 7.5 %") << QList<double>{45.00} << qint64(4) << "48.38" << "48.39";
    }
    void theExactTotalIsPaid() {
        QFETCH(QList<double>, prices);
        QFETCH(qint64, taxId);
        QFETCH(QString, total);
        QFETCH(QString, over);
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        CreateOrderScreen *page = wizard.page;
        CreateOrderProvider *holder = wizard.holder();
        holder->setCustomer(createOrderCustomer());
        holder->setNeededDate(QDate::currentDate().addDays(3).toString(Qt::ISODate));
        for (double price : prices)
            holder->addItem(createOrderLine(QStringLiteral("Khamiis"), price, 1));
        page->workflow()->goTo(3);
        fx.settle();
        // Looks the row up anew on each call, because the totals may be rebuilt when an amount
        // changes. A row that is not there gives an empty text and fails the comparison instead of
        // crashing.
        const auto shown = [page](const char *row) {
            const QWidget *found = page->findChild<QWidget *>(QString::fromLatin1(row));
            const QLabel *value = found ? found->findChild<QLabel *>(QStringLiteral("value")) : nullptr;
            return value ? value->text() : QString();
        };

        // The amount has to come first: the tax and account choices appear only once something is
        // paid. Until the tax is chosen this is well above the total, for example 21.00 against
        // 19.99.
        wizard.typeInto(page->paidField(), over);
        fx.settle();
        if (taxId)
            wizard.choose(page->taxField(), taxId);
        // With an account chosen, the paid amount is the only mistake left, so the refusal below
        // can have no other cause.
        wizard.choose(page->accountField(), 2);
        fx.settle();
        QCOMPARE(shown("totalRow"), QStringLiteral("$") + total);
        // 7.71 paid on 7.70 leaves -0.01. The overpaid cent is shown as it is and not rounded away
        // or cut off at zero.
        QCOMPARE(shown("dueRow"), QStringLiteral("$-0.01"));
        wizard.pressSave();
        fx.settle();
        QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
        QCOMPARE(page->paidField()->errorText(), QStringLiteral("Badan"));
        QCOMPARE(wizard.creates(), 0);
        wizard.closeDialog();

        // Retyping passes through an empty amount, at which the account and tax are not needed.
        // Both must survive that, since the test does not choose them again and the save below
        // depends on them.
        wizard.typeInto(page->paidField(), total);
        fx.settle();
        QCOMPARE(shown("dueRow"), QStringLiteral("$0.00"));
        wizard.pressSave();
        QVERIFY(wizard.waitForSavedDialog());
        QCOMPARE(wizard.creates(), 1);
        const fake::Request create = fx.service.requestsTo(QStringLiteral("/orders")).constFirst();
        const fake::Part *paid = create.part(QStringLiteral("paid"));
        QVERIFY(paid);
        // The expected text goes through the same JSON number writing, so 7.70 is expected as
        // "7.7"; the two decimals belong to the display only.
        QCOMPARE(QString::fromUtf8(paid->data), QString::fromStdString(Json(total.toDouble()).dump()));
        const fake::Part *rate = create.part(QStringLiteral("tax_rate_id"));
        // Without a tax the expected text is empty, which is also what a request lacking that part
        // gives.
        QCOMPARE(rate ? QString::fromUtf8(rate->data) : QString(),
                 taxId ? QString::number(taxId) : QString());
        // The service took the payment in full: nothing is owed on the saved order.
        QTest::mouseClick(fx.navigator->topPage()->findChild<QPushButton *>("orderSavedWhatsApp"),
                          Qt::LeftButton);
        fx.settle();
        auto *preview = qobject_cast<ReceiptPreviewScreen *>(fx.navigator->topPage());
        QVERIFY(preview);
        // Compared as an exact amount of money, so not even a cent may remain.
        QCOMPARE(preview->receipt().due, Money());
        QCOMPARE(format::money(preview->receipt().totalPrice), QStringLiteral("$") + total);
    }

    // Materials come from the chosen branch's stock: choosing another branch drops them from the
    // lines and says so, so that no order takes another branch's stock unseen.
    void anotherBranchDropsTheLinesMaterials() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        CreateOrderScreen *page = wizard.page;
        CreateOrderProvider *holder = wizard.holder();
        // Added as the second line, after the plain one from complete(). Only this one has
        // something to lose when the branch changes.
        NewOrderItem shirt = createOrderLine(QStringLiteral("Khamiis"), 40, 1);
        NewOrderInventoryUsage cloth;
        cloth.item.id = 31;
        cloth.item.name = QStringLiteral("Maro cudbi");
        cloth.quantityUsed = 2.5;
        shirt.inventoryUsage = {cloth};
        holder->addItem(shirt);
        page->workflow()->goTo(1);
        fx.settle();
        wizard.choose(page->branchField(), 12);
        QCOMPARE(holder->branchId(), std::optional<qint64>(12));
        // Both garments stay; only the materials go, since only they belong to a branch's stock.
        QCOMPARE(holder->items().size(), 2);
        QVERIFY(holder->items().at(1).inventoryUsage.isEmpty());
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(),
                 QStringLiteral("Laanta waa la beddelay: agabka baqaarka ee dharka waa laga saaray. Ka dooro "
                                "baqaarka laantan."));
        // The line page offers the new branch's stock.
        createOrderItemPage().answer.reset();
        page->workflow()->goTo(2);
        fx.settle();
        QTest::mouseClick(page->findChildren<QPushButton *>("orderItemEdit").constLast(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return !createOrderItemPage().opened.isEmpty(); }));
        // The branch handed to the line page must be the one chosen now and not the one the wizard
        // opened with, as it decides which stock is offered.
        QCOMPARE(createOrderItemPage().opened.last().branchId, std::optional<qint64>(12));
    }

    void aDoubleSaveSendsOneOrder() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        wizard.page->workflow()->goTo(3);
        fx.settle();
        wizard.pressSave();
        // Checked without letting the event loop run, so the wizard has to mark itself busy within
        // the press itself. If it did so only after the first wait, a second press could slip in
        // before it.
        QVERIFY(wizard.page->isSubmitting());
        QVERIFY(wizard.page->findChild<QWidget *>("createOrderSaving")->isVisible());
        // A second press of the app bar (hidden now) or Enter on the frame's Save does nothing more.
        wizard.page->submitOrder();
        QTest::mouseClick(wizard.page->workflow()->nextButton(), Qt::LeftButton);
        QVERIFY(wizard.waitForSavedDialog());
        // A second request would arrive later than the first dialog. The extra time lets it show
        // up before the requests are counted.
        fx.settle(10);
        QCOMPARE(wizard.creates(), 1);
        // A saved order is cleared from the holder, so the next new order does not start with its
        // lines.
        QVERIFY(wizard.holder()->items().isEmpty());
    }

    // A refused save tells the service's reason in the error dialog and leaves the wizard free with the
    // order kept; the save after it goes through, and the wizard stays busy beneath its saved dialog.
    void aRefusedSaveTellsItsReasonAndKeepsTheOrder() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        const qsizetype lines = wizard.holder()->items().size();
        // Replaces only the next answer: the first save is refused, the second reaches the seeded
        // service as usual.
        fx.service.once("POST", "/orders",
                        fake::Response::json(
                            422, Json{{"errors", Json{{"customer_id", Json::array({"The customer id field is "
                                                                                   "required."})}}}}));
        wizard.pressSave();
        QVERIFY(QTest::qWaitFor([&] { return !wizard.shownError().isEmpty(); }));
        // The message follows from the refused field, customer_id, and not from the service's
        // English text, which the user never sees here.
        QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan dooro Macmiilka."));
        QVERIFY(!wizard.page->isSubmitting());
        // Nothing may be lost on a refusal, or the user would have to enter the garments again.
        QCOMPARE(wizard.holder()->items().size(), lines);
        wizard.closeDialog();

        wizard.pressSave();
        QVERIFY(wizard.waitForSavedDialog());
        // Still busy although the answer has come: the saved order is done with, so the wizard
        // must not accept another save while its dialog is open.
        QVERIFY(wizard.page->isSubmitting());
        QCOMPARE(wizard.creates(), 2);
        QVERIFY(wizard.holder()->items().isEmpty());
    }

    void theSavedDialogLeadsToTheReceipt() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        wizard.pressSave();
        QVERIFY(wizard.waitForSavedDialog());
        // Kept to compare with later: after the receipt the very same dialog must be on top again,
        // not a new one.
        QWidget *dialog = fx.navigator->topPage();
        fx.settle();
        fx.grab(QStringLiteral("create_order_saved_dialog"));
        QCOMPARE(dialog->findChild<QLabel *>("orderSavedTitle")->text(),
                 QStringLiteral("Dalabka Waa La Keydiyay! ✅"));
        // A click beside it and back leave it.
        QVERIFY(!QCoro::waitFor(fx.navigator->maybePop()));
        QTest::mouseClick(dialog->findChild<QPushButton *>("orderSavedWhatsApp"), Qt::LeftButton);
        fx.settle();
        auto *preview = qobject_cast<ReceiptPreviewScreen *>(fx.navigator->topPage());
        QVERIFY(preview);
        QCOMPARE(preview->receipt().customerId, qint64(201));
        fx.navigator->pop();
        fx.settle();
        QCOMPARE(fx.navigator->topPage(), dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("orderSavedClose"), Qt::LeftButton);
        // Closing the dialog ends the wizard beneath it as well, which shows as the pointer
        // becoming null.
        QVERIFY(QTest::qWaitFor([&] { return !wizard.page; }));
        QVERIFY(wizard.result->has_value());
        // Finished, but without a value: only a draft entry hands something back to the page that
        // opened the wizard.
        QVERIFY(!**wizard.result);
    }

    void aDraftEntryReturnsTheDraftAndSendsNothing() {
        testing::AppFixture fx;
        CreateOrderArgs batch;
        batch.customer = createOrderCustomer();
        batch.returnDraft = true;
        batch.lockCustomer = true;
        CreateOrderFrame wizard(fx, batch);
        QVERIFY(wizard.ready());
        wizard.complete();
        // Paid without an account is stopped for a draft as well.
        wizard.page->paidController()->setText(QStringLiteral("10"));
        wizard.pressSave();
        fx.settle();
        QCOMPARE(wizard.page->workflow()->currentStep(), 3);
        QCOMPARE(wizard.shownError(), QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
        QCOMPARE(wizard.page->accountField()->errorText(), QStringLiteral("Fadlan dooro account"));
        wizard.closeDialog();
        wizard.choose(wizard.page->accountField(), 1);
        wizard.pressSave();
        QVERIFY(QTest::qWaitFor([&] { return wizard.result->has_value(); }));
        QVERIFY(**wizard.result);
        // The result travels as a variant holding the JSON itself, in the form that
        // CreateOrderArgs::draft takes, so a caller can open it again later.
        const Json draft = (**wizard.result)->value<Json>();
        QCOMPARE(draft["customer"]["id"].get<qint64>(), 201);
        QCOMPARE(draft["financial_account_id"].get<qint64>(), 1);
        // The cast matches the type that Json::size() returns; QCOMPARE wants both sides of one
        // type.
        QCOMPARE(draft["items"].size(), std::size_t(1));
        QCOMPARE(wizard.creates(), 0);
        // Stricter than the count of creates: no request of any kind went to the orders address.
        QCOMPARE(fx.service.requestsTo(QStringLiteral("/orders")).size(), 0);
    }

    void anEditSavesOnceAndCloses() {
        testing::AppFixture fx;
        // Signs in here and not through the frame, because the order has to be saved before the
        // wizard opens. The frame then finds the session and uses it.
        QVERIFY(fx.show());
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        // An order as the service keeps it, saved through the holder and opened for editing.
        CreateOrderProvider *holder = fx.registry->read<CreateOrderProvider>();
        holder->setCustomer(createOrderCustomer());
        holder->setBranch(11);
        holder->setNeededDate(QStringLiteral("2030-01-02"));
        holder->addItem(createOrderLine(QStringLiteral("Khamiis"), 40, 2));
        // Runs the event loop until the save has finished, so the order is at the service before
        // the edit starts.
        const std::optional<Json> saved = QCoro::waitFor(holder->saveOrder()).value;
        QVERIFY(saved && saved->contains("id"));
        const qint64 id = (*saved)["id"].get<qint64>();

        // The edit is opened from the service's own reply, so it works on the ids and amounts the
        // service gave the order.
        CreateOrderFrame edit(fx, createOrderEditing(OrderGroup::fromJson(*saved)));
        QVERIFY(edit.ready());
        QCOMPARE(edit.holder()->editingOrderId(), std::optional<qint64>(id));
        QCOMPARE(edit.page->paidController()->text(), QStringLiteral("0.00"));
        edit.page->notesController()->setText(QStringLiteral("Badal"));
        edit.pressSave();
        // The second press follows before any answer can arrive. It must be ignored, as the count
        // of updates below shows.
        edit.pressSave();
        // An edit closes by itself, without the saved dialog that a new order ends with.
        QVERIFY(QTest::qWaitFor([&] { return !edit.page && edit.result->has_value(); }));
        int updates = 0;
        // An update is a POST to the order's own address, so it is told from a create by the path
        // and not by the method.
        for (const fake::Request &request : fx.service.requests())
            updates += request.method == "POST" &&
                       request.fullPath.endsWith(QStringLiteral("/orders/%1").arg(id));
        QCOMPARE(updates, 1);
        QCOMPARE(edit.creates(), 1); // the one made through the holder
    }

    void aFreeTypeHidesThePayment() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.complete();
        // Set before the type changes, so there is an amount that the free type has to clear.
        wizard.page->paidController()->setText(QStringLiteral("20"));
        wizard.page->workflow()->goTo(1);
        wizard.choose(wizard.page->typeField(), 1); // sadaqo
        // Cleared at once and in the field itself, not only hidden. Otherwise the $20 would still
        // be sent with an order that costs nothing.
        QCOMPARE(wizard.page->paidController()->text(), QStringLiteral("0.0"));
        QCOMPARE(wizard.page->discountController()->text(), QStringLiteral("0.0"));
        QVERIFY(!createOrderShownOnItsStep(wizard.page->freeBenefitBox(), wizard.page));
        fx.settle();
        // The line keeps its price of $40 in the holder, but the list shows it as free.
        QCOMPARE(wizard.page->findChild<QLabel *>("orderItemAmount")->text(), QStringLiteral("Bilaash"));
        QVERIFY(wizard.page->findChild<QWidget *>("orderFreeBox"));
        wizard.page->workflow()->goTo(3);
        fx.settle();
        QVERIFY(!wizard.page->paidField()->isVisible());
        // A staff order shows the free benefit box; ticking it zeroes the money again.
        wizard.choose(wizard.page->typeField(), 2);
        QVERIFY(createOrderShownOnItsStep(wizard.page->freeBenefitBox(), wizard.page));
    }

    void garmentLinesComeFromTheLinePage() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        wizard.page->workflow()->goTo(2);
        fx.settle();
        createOrderItemPage().answer = createOrderLine(QStringLiteral("Khamiis"), 40, 2);
        QTest::mouseClick(wizard.page->findChild<QPushButton *>("orderAddItem"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->items().size() == 1; }));
        QCOMPARE(createOrderItemPage().opened.size(), 1);
        QVERIFY(!createOrderItemPage().opened.constFirst().item);
        // A new order may take photos for its garments; the full order test shows that an edit may
        // not.
        QVERIFY(createOrderItemPage().opened.constFirst().allowPhotos);
        QCOMPARE(createOrderItemPage().opened.constFirst().branchId, std::optional<qint64>(11));
        fx.settle();
        QCOMPARE(wizard.page->findChild<QLabel *>("orderItemAmount")->text(), QStringLiteral("$80.00"));

        // A different garment as the answer, so that replacing the line can be told from leaving
        // it unchanged.
        createOrderItemPage().answer = createOrderLine(QStringLiteral("Surwaal"), 15, 1);
        QTest::mouseClick(wizard.page->findChild<QPushButton *>("orderItemEdit"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return wizard.holder()->items().constFirst().product.name == u"Surwaal"; }));
        // The page was opened with the line as it stood before the change, which is what the user
        // expects to edit.
        QCOMPARE(createOrderItemPage().opened.last().item->product.name, QStringLiteral("Khamiis"));
        QCOMPARE(wizard.holder()->items().size(), 1);

        // Nothing returned changes nothing.
        createOrderItemPage().answer.reset();
        QTest::mouseClick(wizard.page->findChild<QPushButton *>("orderAddItem"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return createOrderItemPage().opened.size() == 3; }));
        // The wait above only tells that the page was opened. This gives it time to close, so that
        // a wrongly added line would be there to count.
        fx.settle(10);
        QCOMPARE(wizard.holder()->items().size(), 1);

        fx.settle();
        QTest::mouseClick(wizard.page->findChild<QPushButton *>("orderItemRemove"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->items().isEmpty(); }));
    }

    // The owner takes an order for a demo customer with two garments (one with a photo and a
    // material), pays part of it into an account with the branch's tax, sees the receipt, then edits
    // the order: the service sees one create and one update.
    void theOwnerTakesAnOrderAndEditsIt() {
        testing::AppFixture fx;
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        CreateOrderScreen *page = wizard.page;
        AppWorkflow *workflow = page->workflow();

        // Step 1: the customer from the picker.
        QTest::mouseClick(page->findChild<QPushButton *>("choose-order-customer"), Qt::LeftButton);
        auto *picker = qobject_cast<SelectCustomerScreen *>(fx.navigator->topPage());
        QVERIFY(picker);
        // The customers are loaded after the picker opens, so there is no row to press until the
        // model has one.
        QVERIFY(QTest::qWaitFor([&] { return picker->model()->rowCount() > 0; }));
        fx.settle();
        // Copied before the press, because choosing closes the picker and its model may go with
        // it.
        const Customer chosen = picker->model()->at(0);
        RecordListView *view = picker->shell()->view();
        const QPoint firstRow = view->visualRect(picker->model()->index(0)).center();
        // An item view gets its mouse events on the viewport, so the press goes there, at the
        // middle of the first row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->customer().has_value(); }));
        QCOMPARE(wizard.holder()->customer()->id, chosen.id);
        QTest::mouseClick(workflow->nextButton(), Qt::LeftButton);
        QCOMPARE(workflow->currentStep(), 1);

        // Step 2: without a needed day Next stops here; the picker gives tomorrow.
        QTest::mouseClick(workflow->nextButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(wizard.shownError(),
                 QStringLiteral("Fadlan dooro Taariikhda Loo Baahan Yahay (Needed Date)."));
        wizard.closeDialog();
        QTest::mouseClick(page->neededDateField()->lineEdit(), Qt::LeftButton);
        fx.settle();
        auto *dateCard = qobject_cast<DatePickerCard *>(fx.navigator->topPage());
        QVERIFY(dateCard);
        // Confirmed without touching a day, so the result is the day the picker suggests.
        QTest::mouseClick(dateCard->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->neededDate().has_value(); }));
        QCOMPARE(*wizard.holder()->neededDate(), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        fx.settle();
        QTest::mouseClick(workflow->nextButton(), Qt::LeftButton);
        QCOMPARE(workflow->currentStep(), 2);

        // Step 3: a shirt with a fabric photo from disk and a material, then trousers.
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("fabric.jpg"));
        QVERIFY(order_photos::writeFile(photo, order_photos::encoded(order_photos::halves(64, 48), "jpeg")));
        NewOrderItem shirt = createOrderLine(QStringLiteral("Khamiis"), 40, 2);
        shirt.fabricImage = photo;
        NewOrderInventoryUsage cloth;
        cloth.item.id = 31;
        cloth.item.name = QStringLiteral("Maro cudbi");
        cloth.quantityUsed = 2.5;
        shirt.inventoryUsage = {cloth};
        createOrderItemPage().answer = shirt;
        QTest::mouseClick(page->findChild<QPushButton *>("orderAddItem"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->items().size() == 1; }));
        createOrderItemPage().answer = createOrderLine(QStringLiteral("Surwaal"), 20, 1);
        fx.settle();
        QTest::mouseClick(page->findChild<QPushButton *>("orderAddItem"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wizard.holder()->items().size() == 2; }));
        fx.settle();
        // Next runs the check of the lines step, which two garments pass.
        QTest::mouseClick(workflow->nextButton(), Qt::LeftButton);
        QCOMPARE(workflow->currentStep(), 3);

        // Step 4: $50 of $100 (+5 % VAT) into the branch's wallet.
        fx.settle();
        wizard.typeInto(page->paidField(), QStringLiteral("50"));
        fx.settle();
        wizard.choose(page->accountField(), 2);
        wizard.choose(page->taxField(), 1);
        // 2 x 40 + 20 = 100, plus 5 % is 105. The $50 is therefore a part payment, and the order
        // stays open for the rest.
        QCOMPARE(wizard.holder()->total().toDouble(), 105.0);
        QTest::mouseClick(workflow->nextButton(), Qt::LeftButton); // Save on the last step
        QVERIFY(wizard.waitForSavedDialog());
        QCOMPARE(wizard.creates(), 1);
        const fake::Request create = fx.service.requestsTo(QStringLiteral("/orders")).constFirst();
        // Reads one field of the sent form by name; a field that was not sent gives an empty text.
        const auto field = [&create](const char *name) {
            const fake::Part *part = create.part(QString::fromLatin1(name));
            return part ? QString::fromUtf8(part->data) : QString();
        };
        QCOMPARE(field("customer_id"), QString::number(chosen.id));
        QCOMPARE(field("financial_account_id"), QStringLiteral("2"));
        QCOMPARE(field("tax_rate_id"), QStringLiteral("1"));
        QCOMPARE(field("paid").toDouble(), 50.0);
        // The fabric photo is the only file. The material goes along as data and must not add one.
        int files = 0;
        for (const fake::Part &part : create.parts)
            files += part.isFile();
        QCOMPARE(files, 1);
        fx.grab(QStringLiteral("create_order_flow_saved"));

        // The receipt, then the dialog ends the wizard.
        QWidget *dialog = fx.navigator->topPage();
        QTest::mouseClick(dialog->findChild<QPushButton *>("orderSavedWhatsApp"), Qt::LeftButton);
        fx.settle();
        auto *preview = qobject_cast<ReceiptPreviewScreen *>(fx.navigator->topPage());
        QVERIFY(preview);
        // A copy, since the preview is closed below while the order is still needed for the edit.
        const OrderGroup saved = preview->receipt();
        QCOMPARE(saved.items.size(), 2);
        fx.grab(QStringLiteral("create_order_flow_receipt"));
        fx.navigator->pop();
        fx.settle();
        QTest::mouseClick(dialog->findChild<QPushButton *>("orderSavedClose"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !wizard.page; }));

        // The edit: the stored payment stays, the notes change.
        CreateOrderFrame edit(fx, createOrderEditing(saved));
        QVERIFY(edit.ready());
        QCOMPARE(edit.page->paidController()->text(), QStringLiteral("50.00"));
        QCOMPARE(edit.holder()->taxRate(), 5.0);
        // Also opens and closes the line page without an answer, so the garments stay as they were
        // saved. It leaves the wizard on the lines step, hence the move to the last step after it.
        QVERIFY(!edit.wizardItemPageAllowsPhotos());
        edit.page->workflow()->goTo(3);
        fx.settle();
        fx.grab(QStringLiteral("create_order_flow_edit"));
        edit.page->notesController()->setText(QStringLiteral("Badhamada hore"));
        // On the last step the Next button is the save, here for an edit.
        QTest::mouseClick(edit.page->workflow()->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !edit.page; }));
        int updates = 0;
        for (const fake::Request &request : fx.service.requests())
            updates += request.method == "POST" &&
                       request.fullPath.endsWith(QStringLiteral("/orders/%1").arg(saved.id));
        QCOMPARE(updates, 1);
        // The wizard is gone by now, but the count only reads the fixture's service log. It is
        // still 1, so the edit did not send a second new order.
        QCOMPARE(wizard.creates(), 1);
    }

    void rendersTheFourStepsInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("so") << "so";
        QTest::newRow("en") << "en";
    }
    void rendersTheFourStepsInBothLanguages() {
        QFETCH(QString, language);
        // Taller than wide, so that most of a step fits in one picture.
        testing::AppFixture fx(QSize(900, 1000));
        CreateOrderFrame wizard(fx, CreateOrderArgs());
        QVERIFY(wizard.ready());
        // Switched after the wizard has opened, so the open page must change its texts in place.
        // The title compared at the end proves that it did.
        fx.theme->setLanguage(language);
        wizard.complete();
        wizard.holder()->addItem(createOrderLine(QStringLiteral("Surwaal"), 25, 1));
        wizard.page->paidController()->setText(QStringLiteral("30"));
        fx.settle();
        for (int step = 0; step < 4; ++step) {
            wizard.page->workflow()->goTo(step);
            fx.settle(8);
            QVERIFY(!fx.grab(QStringLiteral("create_order_%1_step%2").arg(language).arg(step + 1)).isEmpty());
        }
        // The loop ends with the last step on top. The totals lie at its lower end, so it is
        // scrolled down for a picture of its own.
        QScrollBar *bar = wizard.page->workflow()->scrollArea(3)->verticalScrollBar();
        bar->setValue(bar->maximum());
        fx.settle(8);
        QVERIFY(!fx.grab(QStringLiteral("create_order_%1_totals").arg(language)).isEmpty());
        QCOMPARE(wizard.page->appBar()->params().title,
                 language == u"en" ? QStringLiteral("Create new order")
                                   : QStringLiteral("Abuur Dalab Cusub"));
    }
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file
// and not in a header. Without it the class's meta-object code is not compiled in and the program
// does not link.
QUORVANE_TEST(TestCreateOrderScreen)
#include "test_create_order_screen.moc"
