// The production card of a garment over the seeded demo workshop: the garment section, the history
// table, the button of each role, the manager's dialog with the staff picker, the worker's own
// completion (one request for a double click), the undo, and the rules the card decides by.
#include "app_fixture.h"
#include "data/production/production_provider.h"
#include "pages/production/production_item_card.h"
#include "pages/production/staff_picker.h"
#include "strict_json.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/lists/record_list_view.h"
#include "ui/media/network_image.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using fake::Json;
using fake::Response;
using fake::SeededService;

// Named: the tests' lambdas capture these fixtures.
namespace production_card_support {

// The demo garments as the order page hands them over (their ids have seeded histories).
OrderItem demoGarment(qint64 id, qint64 quantity, bool withProduct = true) {
    // The fields mix forms on purpose: the price is text, the fabric flag is the number 0, and one
    // photo path is relative while the other is a full address. The details test depends on these
    // values, for example "25.5" shown as $25.50 and 2.5 used of the one material.
    Json map{
        {"id", id},
        {"product_id", 7},
        {"wearer_name", "Xaliimo"},
        {"price", "25.5"},
        {"quantity", quantity},
        {"details", "Gacmo gaagaab, jeeb laba ah"},
        {"is_customer_fabric", 0},
        {"inventory_usages", Json::array({Json{{"inventory_item_id", 4},
                                               {"quantity_used", 2.5},
                                               {"inventory_item", {{"id", 4}, {"name", "Maro cudbi ah"}}}}})},
        {"photos",
         Json::array({Json{{"photo_type", "design"}, {"photo_path", "orders/design1.jpg"}},
                      Json{{"photo_type", "fabric"}, {"photo_path", "https://cdn.example/f.jpg"}}})}};
    // Without this map the garment still has product_id 7, and the title then falls back to
    // "Product #7". Tests pass false to reach that fallback.
    if (withProduct)
        map["product"] = Json{{"id", 7}, {"name", "Khamiis"}, {"is_active", 1}};
    return OrderItem::fromJson(map);
}

// The quantity is a Json value rather than an integer, so a row can hold a number, a text or a
// value too large for qint64. A worker of "Lama Xilsaarin" marks a row nobody has taken; the card
// translates that marker, while a real name stays as it is.
Json pendingRow(const char *task, const char *worker, Json quantity, const char *status = "pending") {
    return Json{{"task_type", task}, {"worker_name", worker}, {"status", status}, {"quantity", quantity}};
}

// Test table columns hold the history as text, and the test functions parse it again before use.
QByteArray productionJsonText(const Json &value) { return QByteArray::fromStdString(value.dump()); }

// A shown frame signed in as `phone` whose top page holds the card of a garment.
struct CardFrame {
    // Held by reference, so the fixture must be declared before the frame in a test. Locals are
    // destroyed in reverse order, which keeps the fixture alive as long as the frame.
    testing::AppFixture &fx;
    // A QPointer turns null when the card is destroyed, for instance together with its page,
    // instead of dangling.
    QPointer<ProductionItemCard> card;

    // The order matters: the window is shown and the user signed in before the card is built, so
    // the card is made for that user's role. The constructor returns after the wait for the first
    // history read, so a test can look at the table straight away.
    CardFrame(testing::AppFixture &fixture, const QString &phone, OrderItem item, qint64 branchId,
              bool detailsOnly = false)
        : fx(fixture) {
        // Ends the run at once. A QVERIFY here would only leave the constructor, and the test
        // would go on with a null card.
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(16, 16, 16, 16);
        // Created without a parent; adding it to the layout hands it to the page, which then owns
        // it.
        card = new ProductionItemCard(std::move(item), branchId, detailsOnly);
        layout->addWidget(card);
        layout->addStretch(1);
        fx.navigator->push(page);
        fx.settle();
        (void)QTest::qWaitFor([this] { return !card->isLoading(); });
        // Settles again once loading has ended, so that labels and screenshots are read after the
        // answer has reached the widgets.
        fx.settle();
    }
    // Collects the texts of the labels that share one object name, in the order findChildren
    // returns them. The tests compare whole lists, so the rows' order counts as well as their
    // texts. The list is empty when the card has no table.
    QStringList column(const char *name) const {
        QStringList texts;
        if (card->historyTable())
            for (QLabel *label : card->historyTable()->findChildren<QLabel *>(QString::fromLatin1(name)))
                texts.append(label->text());
        return texts;
    }
    // Counts by method as well as path, so that a read of the same path would not pass for a sent
    // command.
    int posts(const char *path) const {
        int count = 0;
        for (const fake::Request &request : fx.service.requestsTo(QString::fromLatin1(path)))
            count += request.method == "POST" ? 1 : 0;
        return count;
    }
    // Returns null when the click opened nothing, as with a disabled button or a role that
    // completes directly, so callers check the result before using it.
    ProductionManageDialog *openDialog() {
        QTest::mouseClick(card->actionButton(), Qt::LeftButton);
        fx.settle();
        return card->openDialog();
    }
    // The cast gives null while another page is on top. This lets a wait poll it until the picker
    // has opened.
    StaffPicker *picker() const { return qobject_cast<StaffPicker *>(fx.navigator->topPage()); }
};

} // namespace production_card_support

using namespace production_card_support;
using testing::textAt;

// Each test that needs a window builds its own fixture and card, so seeded histories changed by
// one test do not reach the next. The rule tests call the card's static functions and need neither
// a window nor a sign-in.
class TestProductionItemCard : public QObject {
    Q_OBJECT

private slots:
    // The toast is reached through static functions and not through a fixture, so one left over
    // could be read by the next test. Qt Test calls this after each test function and after each
    // row of its data.
    void cleanup() { AppToast::dismiss(); }

    // The expected action travels as an int and is compared as an int, so a failure prints the
    // enum's number.
    void roleActionByRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<int>("expected");
        using A = ProductionItemCard::RoleAction;
        // One pending cutting row for Cali, shared by several rows below, so that those rows
        // differ by role or name alone.
        const QByteArray cutting = productionJsonText(Json::array({pendingRow("Jarjarid", "Cali", 1)}));
        // The name matches the pending row and the result is still manage: for this role the name
        // plays no part.
        QTest::newRow("owner") << "owner"
                               << "Cali" << cutting << int(A::manage);
        // Managing does not depend on the history, so an empty list gives the same action.
        QTest::newRow("branch manager") << "branch_manager"
                                        << "Cali" << productionJsonText(Json::array()) << int(A::manage);
        QTest::newRow("admin") << "admin"
                               << "Cali" << cutting << int(A::manage);
        // A role with no task type of its own is treated like a manager and not like a worker
        // without work.
        QTest::newRow("other role") << "cashier"
                                    << "Cali" << cutting << int(A::manage);
        // Completion needs three matches in one row: the task type of the role, the worker's name
        // and the pending status. The rows that follow break one of them at a time.
        QTest::newRow("cutter, own pending row") << "cutter"
                                                 << "Cali" << cutting << int(A::complete);
        QTest::newRow("cutter, row completed")
            << "cutter"
            << "Cali" << productionJsonText(Json::array({pendingRow("Jarjarid", "Cali", 1, "completed")}))
            << int(A::notAssigned);
        // "Cali Xasan" starts with the "Cali" of the row and still gets no match, so names are
        // compared whole.
        QTest::newRow("cutter, another name") << "cutter"
                                              << "Cali Xasan" << cutting << int(A::notAssigned);
        // The name and status fit, but cutting is not the tailor's task type, so the action is
        // notAssigned.
        QTest::newRow("tailor, cutting row") << "tailor"
                                             << "Cali" << cutting << int(A::notAssigned);
        QTest::newRow("tailor, own sewing row")
            << "tailor"
            << "Cali" << productionJsonText(Json::array({pendingRow("Tolmo", "Cali", 2)}))
            << int(A::complete);
        QTest::newRow("finisher, no history")
            << "finisher"
            << "Cali" << productionJsonText(Json::array()) << int(A::notAssigned);
    }
    void roleActionByRole() {
        QFETCH(QString, role);
        QFETCH(QString, name);
        QFETCH(QByteArray, history);
        const Json rows = Json::parse(history.toStdString());
        QFETCH(int, expected);
        QCOMPARE(int(ProductionItemCard::roleAction(role, name, ProductionHistoryRow::listFromJson(rows))),
                 expected);
    }

    // The free quantity is the sum over pending rows of the asked task type whose worker is "Lama
    // Xilsaarin". A quantity that is no usable whole number adds nothing, and the rest of the
    // history still counts.
    void freeQuantityCountsWholeNumbers_data() {
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<qint64>("expected");
        // The text "2" and the number 3 both count, which gives 5.
        QTest::newRow("text and number")
            << productionJsonText(Json::array({pendingRow("Jarjarid", "Lama Xilsaarin", "2"),
                                               pendingRow("Jarjarid", "Lama Xilsaarin", 3)}))
            << qint64(5);
        QTest::newRow("not a number")
            << productionJsonText(Json::array({pendingRow("Jarjarid", "Lama Xilsaarin", "abc")}))
            << qint64(0);
        // Both values are whole, yet neither the text with a decimal point nor the floating number
        // is accepted, so the total is 0 and not 3.
        QTest::newRow("decimal point")
            << productionJsonText(Json::array({pendingRow("Jarjarid", "Lama Xilsaarin", "2.0"),
                                               pendingRow("Jarjarid", "Lama Xilsaarin", 1.0)}))
            << qint64(0);
        // Four pieces belong to Cali and four are sewing, so the last row's single piece is what
        // remains free for cutting.
        QTest::newRow("assigned and other tasks")
            << productionJsonText(
                   Json::array({pendingRow("Jarjarid", "Cali", 4), pendingRow("Tolmo", "Lama Xilsaarin", 4),
                                pendingRow("Jarjarid", "Lama Xilsaarin", 1)}))
            << qint64(1);
        // Quantities that would overflow a signed sum, or are no count of pieces, are left out.
        const auto free = [](const Json &quantity) {
            return pendingRow("Jarjarid", "Lama Xilsaarin", quantity);
        };
        // Adding 1 to this value, 9223372036854775807, would overflow a qint64, which is undefined
        // behaviour in C++. The row is dropped, so the expected totals below come from the second
        // row.
        const qint64 largest = std::numeric_limits<qint64>::max();
        QTest::newRow("largest then one")
            << productionJsonText(Json::array({free(largest), free(1)})) << qint64(1);
        QTest::newRow("largest as text then one")
            << productionJsonText(Json::array({free("9223372036854775807"), free("1")})) << qint64(1);
        // This is 18446744073709551615, which does not fit a qint64. Forced into one it would
        // become -1 and the total would be 1; left out, the total is 2.
        QTest::newRow("unsigned beyond the largest")
            << productionJsonText(Json::array({free(std::numeric_limits<quint64>::max()), free(2)}))
            << qint64(2);
        // Summing both rows would give -2. The negative row is ignored, so 3 pieces stay free.
        QTest::newRow("negative") << productionJsonText(Json::array({free(-5), free(3)})) << qint64(3);
        // Each of the first two rows is acceptable by itself, but together they pass the limit.
        // The total stops at maxRowQuantity, and the extra piece does not move it.
        QTest::newRow("most rows allowed add up to the cap")
            << productionJsonText(Json::array({free(ProductionItemCard::maxRowQuantity),
                                               free(ProductionItemCard::maxRowQuantity), free(1)}))
            << ProductionItemCard::maxRowQuantity;
    }
    void freeQuantityCountsWholeNumbers() {
        QFETCH(QByteArray, history);
        const Json rows = Json::parse(history.toStdString());
        QFETCH(qint64, expected);
        // Each data row is asked about cutting, so sewing rows in a history must not change the
        // answer.
        QCOMPARE(ProductionItemCard::freeQuantity(ProductionHistoryRow::listFromJson(rows), "Jarjarid"),
                 expected);
    }

    void payAndAddresses() {
        const auto rowPay = [](const Json &row) { return ProductionHistoryRow::fromJson(row).pay; };
        // A row with neither cost nor amount is worth zero even when it is completed.
        QCOMPARE(rowPay(Json{{"status", "completed"}}), Money());
        QCOMPARE(rowPay(Json{{"amount", 12.5}}), Money::fromCents(1250));
        QCOMPARE(rowPay(Json{{"amount", "12.5"}}), Money::fromCents(1250));
        // The cost wins over the amount when a row has both: the result is 300 cents and not 1250.
        QCOMPARE(rowPay(Json{{"cost", "3"}, {"amount", 12.5}}), Money::fromCents(300));
        // A cost that is no number gives zero pay rather than an error.
        QCOMPARE(rowPay(Json{{"cost", "x"}}), Money());
        // A relative path gets the storage base in front; a full address, as in the next check, is
        // returned unchanged.
        QCOMPARE(ProductionItemCard::photoAddress("orders/a.jpg"), AppConfig::storageBase() + "orders/a.jpg");
        QCOMPARE(ProductionItemCard::photoAddress("https://cdn.example/a.jpg"),
                 QString("https://cdn.example/a.jpg"));
        QCOMPARE(ProductionItemCard::productTitle(demoGarment(1, 1, false)), QString("Product #7"));
    }

    // On the details tab nothing is read and no production control exists.
    void detailsOnlyShowsTheGarmentAlone() {
        testing::AppFixture fx({700, 700});
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(5412, 1), 11, true);
        // Counting requests shows that the history was not merely hidden: the card never asked for
        // it.
        QCOMPARE(fx.service.count("/production/history/5412"), 0);
        QVERIFY(!frame.card->actionButton());
        QVERIFY(!frame.card->historyTable());
        // The object name ends in the garment's id, so a change of either the name or the demo id
        // breaks this lookup.
        QVERIFY(frame.card->findChild<QFrame *>("inventory-usage-5412"));
        const QList<QLabel *> lines = frame.card->findChildren<QLabel *>("materialLine");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0]->text(), QString("• Maro cudbi ah (2.5 La isticmaalay)"));
        QCOMPARE(frame.card->findChild<QLabel *>("garmentQuantity")->text(), QString("1x"));
        QCOMPARE(frame.card->findChild<QLabel *>("garmentPrice")->text(), QString("$25.50"));
        const QList<NetworkImage *> photos = frame.card->findChildren<NetworkImage *>("garmentPhoto");
        QCOMPARE(photos.size(), 2);
        // The second photo already has a full address, which must reach the image without the
        // storage base.
        QCOMPARE(photos[1]->params().url, QUrl("https://cdn.example/f.jpg"));
    }

    // The owner sees the history with an undo on the completed row and manages the work: the free
    // sewing piece goes to a tailor of the order's branch chosen in the staff picker.
    void theOwnerAssignsThroughTheDialog() {
        testing::AppFixture fx({760, 900});
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(5412, 1), 11);
        // Opening the card costs exactly one read. The same count is checked at the end of the
        // test, after the language changes and the assignment.
        QCOMPARE(fx.service.count("/production/history/5412"), 1);
        QCOMPARE(frame.column("historyTask"), (QStringList{"Jarjarid", "Tolmo", "Feynuus"}));
        QCOMPARE(frame.column("historyWorker"),
                 (QStringList{"Deeqa Shire", "Lama Xilsaarin", "Lama Xilsaarin"}));
        QCOMPARE(frame.column("historyStatus"), (QStringList{"Dhammaystiran ($2.50)", "Sugaya", "Sugaya"}));
        // Of the three rows only the cutting is completed, so there is a single undo button.
        QCOMPARE(frame.card->undoButtons().size(), 1);
        QCOMPARE(frame.card->actionButton()->text(), QString("Maaree Shaqadan"));
        QVERIFY(frame.card->actionButton()->isEnabled());
        fx.grab("production_card_owner_so");
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(frame.column("historyStatus"), (QStringList{"Completed ($2.50)", "Pending", "Pending"}));
        // The English table translates the marker of the two free rows but leaves the name Deeqa
        // Shire alone. In the data the marker stays "Lama Xilsaarin".
        QCOMPARE(frame.column("historyWorker"), (QStringList{"Deeqa Shire", "Unassigned", "Unassigned"}));
        fx.grab("production_card_owner_en");
        fx.theme->setLanguage("so");
        fx.settle();

        ProductionManageDialog *dialog = frame.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QString("Maamulka: Khamiis"));
        // No free cutting: only the completion is offered.
        QVERIFY(dialog->noFreeLabel()->isVisible());
        // The dialog starts on cutting, whose only row is already completed. With nothing free
        // there is nothing to assign, while completing stays possible because it does not need a
        // free piece.
        QVERIFY(!dialog->assignButton()->isEnabled());
        QVERIFY(dialog->completeButton()->isEnabled());
        // Sewing has one free piece, so the quantity reads "1 / 1" and sits at both limits: plus
        // and minus are disabled together. Assigning still waits for a worker.
        dialog->setTaskType("Tolmo");
        QVERIFY(!dialog->noFreeLabel()->isVisible());
        QCOMPARE(dialog->quantityLabel()->text(), QString("1 / 1"));
        QVERIFY(!dialog->plusButton()->isEnabled());
        QVERIFY(!dialog->minusButton()->isEnabled());
        QVERIFY(!dialog->assignButton()->isEnabled());
        fx.settle();
        fx.grab("production_dialog_so");

        QTest::mouseClick(dialog->workerButton(), Qt::LeftButton);
        // Waits for two things in turn: the picker must become the top page, and its staff list
        // must have arrived.
        QVERIFY(QTest::qWaitFor([&] { return frame.picker() && !frame.picker()->isLoading(); }));
        StaffPicker *picker = frame.picker();
        QCOMPARE(picker->staff().size(), 15);
        const fake::Request read = fx.service.requestsTo("/wallet/balances").last();
        // The role asked for follows from the chosen task type, sewing needing a tailor, and the
        // branch is the one given to the card.
        QCOMPARE(read.query.queryItemValue("staff_role"), QString("tailor"));
        QCOMPARE(read.query.queryItemValue("branch_id"), QString("11"));
        // The picker takes at least three quarters of the navigator's height, less one pixel for
        // rounding. With a height of 900 the limit is 674.
        QVERIFY(picker->height() >= fx.navigator->height() * 3 / 4 - 1);
        fx.grab("production_picker_so");
        // Read before the click, because choosing a worker closes the picker and its list may go
        // with it.
        const QString chosen = textAt(*picker->staff().at(2).map, "full_name");
        RecordListView *list = picker->shell()->view();
        // The click goes to the viewport, since visualRect gives its coordinates relative to the
        // viewport and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(picker->model()->index(2)).center());
        QVERIFY(QTest::qWaitFor([&] { return dialog->workerId().has_value(); }));
        QCOMPARE(dialog->workerButton()->text(), chosen);
        QVERIFY(dialog->assignButton()->isEnabled());

        QTest::mouseClick(dialog->assignButton(), Qt::LeftButton);
        // The count reaches 1 as soon as the request arrives, before the answer is handled.
        // Waiting for loading to end as well makes sure that the table shows the reply.
        QVERIFY(QTest::qWaitFor(
            [&] { return frame.posts("/production/assign") == 1 && !frame.card->isLoading(); }));
        fx.settle();
        QVERIFY(!frame.card->openDialog());
        const Json body = fx.service.requestsTo("/production/assign").first().json();
        QVERIFY(body["dalab_id"] == 5412);
        QVERIFY(body["task_type"] == "Tolmo");
        QVERIFY(body["assigned_qty"] == 1);
        // Only the sewing row takes the chosen name; the finishing row remains free.
        QCOMPARE(frame.column("historyWorker"), (QStringList{"Deeqa Shire", chosen, "Lama Xilsaarin"}));
        QCOMPARE(testing::shownToast(), QString("✅ Shaqada waa la qoray."));
        // The reply carried the history: nothing else was read.
        QCOMPARE(fx.service.count("/production/history/5412"), 1);
    }

    // The quantity moves between 1 and the free quantity; a picker answer for a task type that is no
    // longer chosen is dropped, and a change of task type clears the worker.
    void theDialogKeepsItsChoicesConsistent() {
        testing::AppFixture fx({760, 900});
        // The replaced answer gives two free cutting rows, "2" and 1, so the dialog offers up to 3
        // pieces.
        fx.service.on("GET", "/production/history/9001",
                      Response::json(200, Json::array({pendingRow("Jarjarid", "Lama Xilsaarin", "2"),
                                                       pendingRow("Jarjarid", "Lama Xilsaarin", 1)})));
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(9001, 3, false), 11);
        ProductionManageDialog *dialog = frame.openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QString("Maamulka: Product #7"));
        QCOMPARE(dialog->quantityLabel()->text(), QString("1 / 3"));
        // Two clicks move the quantity from 1 to 3; the other two find the limit reached and
        // change nothing.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(dialog->plusButton(), Qt::LeftButton);
        QCOMPARE(dialog->quantityLabel()->text(), QString("3 / 3"));
        QVERIFY(!dialog->plusButton()->isEnabled());
        QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
        QCOMPARE(dialog->quantity(), qint64(2));

        const Json member{{"id", 733}, {"full_name", "Deeqa Shire"}, {"role", "cutter"}};
        // Hands over a worker as the picker would, together with the task type the picker was
        // opened for. It equals the type chosen now, so the worker is accepted.
        dialog->takeWorker("Jarjarid", ProductionWorker::fromJson(member));
        QCOMPARE(dialog->workerId(), std::optional<qint64>(733));
        // The worker is cleared because a cutter does not fit finishing. The quantity stays at 2.
        dialog->setTaskType("Feynuus");
        QVERIFY(!dialog->workerId());
        QCOMPARE(dialog->workerButton()->text(), QString("Dooro Shaqaale"));
        QCOMPARE(dialog->quantity(), qint64(2));
        // This answer comes late: it names cutting while finishing is chosen. Accepting it would
        // assign finishing to a cutter.
        dialog->takeWorker("Jarjarid", ProductionWorker::fromJson(member));
        QVERIFY(!dialog->workerId());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        fx.settle();
        QVERIFY(!frame.card->openDialog());
        QCOMPARE(frame.posts("/production/assign"), 0);
    }

    // The demo tailor completes their own sewing at once; a double click sends one request, and the
    // button becomes the disabled "not assigned to you" once nothing of theirs is pending.
    void theTailorCompletesOnceForADoubleClick() {
        testing::AppFixture fx({760, 760});
        CardFrame frame(fx, SeededService::workerPhone(), demoGarment(6121, 3), 12);
        QCOMPARE(frame.card->actionButton()->text(), QString("Dhammeystir"));
        QVERIFY(frame.card->actionButton()->isEnabled());
        QVERIFY(frame.card->undoButtons().isEmpty());
        fx.grab("production_card_tailor_so");
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(frame.card->actionButton()->text(), QString("Complete"));
        fx.grab("production_card_tailor_en");
        fx.theme->setLanguage("so");
        fx.settle();

        // The clicks follow each other without a wait, so the later ones can arrive while the
        // first request is still out. Without a guard in the card they would send it again.
        QTest::mouseClick(frame.card->actionButton(), Qt::LeftButton);
        QTest::mouseDClick(frame.card->actionButton(), Qt::LeftButton);
        QTest::mouseClick(frame.card->actionButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !frame.card->isLoading(); }));
        fx.settle();
        QCOMPARE(frame.posts("/production/complete"), 1);
        QCOMPARE(testing::shownToast(), QString("✅ Shaqada waa la dhameeyay."));
        // The second row is the sewing, now completed and shown with its pay.
        QCOMPARE(frame.column("historyStatus").at(1), QString("Dhammaystiran ($12.00)"));
        QCOMPARE(frame.card->actionButton()->text(), QString("Laguma Xilsaarin"));
        QVERIFY(!frame.card->actionButton()->isEnabled());
        fx.grab("production_card_tailor_done_so");
    }

    // The owner undoes a completion after confirming it; the history is read again. A refused
    // completion shows the service's message.
    void theOwnerUndoesAndSeesRefusals() {
        testing::AppFixture fx({760, 900});
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(5412, 1), 11);
        QCOMPARE(frame.card->undoButtons().size(), 1);
        QTest::mouseClick(frame.card->undoButtons().first(), Qt::LeftButton);
        fx.settle();
        auto *confirm = fx.navigator->topPage()->findChild<QPushButton *>("confirmButton");
        QVERIFY(confirm);
        auto *message = fx.navigator->topPage()->findChild<QLabel *>("dialogMessage");
        QCOMPARE(message->text(), QString("Ma hubtaa inaad ka noqoto shaqada Jarjarid?\n"
                                          "Lacagta shaqaalaha waa laga jarayaa."));
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Loading also covers the second history read, so the table is up to date when the wait
        // ends.
        QVERIFY(QTest::qWaitFor(
            [&] { return frame.posts("/production/revert") == 1 && !frame.card->isLoading(); }));
        fx.settle();
        QCOMPARE(testing::shownToast(), QString("✅ Shaqada waa laga noqday (Reversed)."));
        QCOMPARE(frame.column("historyStatus").first(), QString("Sugaya"));
        QVERIFY(frame.card->undoButtons().isEmpty());
        // Asks for at least two reads, the one at opening and one after the undo, without fixing
        // the exact number.
        QVERIFY(fx.service.count("/production/history/5412") >= 2);

        // Nothing of the sewing is assigned yet: the service refuses its completion.
        ProductionManageDialog *dialog = frame.openDialog();
        dialog->setTaskType("Tolmo");
        QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return frame.posts("/production/complete") == 1 && !frame.card->isLoading(); }));
        fx.settle();
        QCOMPARE(testing::shownToast(), QString("Ma jirto shaqo sugaysa oo la dhammeeyo."));
        // The type is checked along with the text, so that a refusal shown as a success would fail
        // here.
        QVERIFY(AppToast::current() && AppToast::current()->type() == ToastType::Error);
    }

    // A completion whose reply carries no history list reads the history again before it ends.
    void aReplyWithoutHistoryRereadsIt() {
        testing::AppFixture fx({700, 700});
        fx.service.on("GET", "/production/history/9002",
                      Response::json(200, Json::array({pendingRow("Feynuus", "Lama Xilsaarin", 1)})));
        // The answer is a success but has only a message and no history list, so the card cannot
        // update its table from it.
        fx.service.on("POST", "/production/complete", Response::json(200, Json{{"message", "ok"}}));
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(9002, 1), 11);
        ProductionManageDialog *dialog = frame.openDialog();
        QTest::mouseClick(dialog->completeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return frame.posts("/production/complete") == 1 && !frame.card->isLoading(); }));
        // One read at opening and one after the completion. The wait above ends after the second,
        // because loading lasts until it is done.
        QCOMPARE(fx.service.count("/production/history/9002"), 2);
        QVERIFY(fx.service.requestsTo("/production/complete").first().json()["task_type"] == "Jarjarid");
        QCOMPARE(testing::shownToast(), QString("✅ Shaqada waa la dhameeyay."));
    }

    // A failed history read leaves the empty table without a message.
    void aFailedReadShowsNoWorkYet() {
        testing::AppFixture fx({700, 700});
        // The status is 200 but the body is an object where a list is expected, and the card
        // treats that as a failed read.
        fx.service.on("GET", "/production/history/5411", Response::json(200, Json::object()));
        CardFrame frame(fx, SeededService::ownerPhone(), demoGarment(5411, 2), 11);
        QVERIFY(!frame.card->historyTable());
        QVERIFY(frame.card->emptyHistoryLabel()->isVisible());
        QCOMPARE(frame.card->emptyHistoryLabel()->text(), QString("Weli shaqo lagama qaban."));
        QVERIFY(!AppToast::current());
    }
};

// The include after this line must stay: a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from the generated .moc.
QUORVANE_TEST(TestProductionItemCard)
#include "test_production_item_card.moc"
