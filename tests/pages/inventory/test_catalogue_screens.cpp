// The catalogue pages over the seeded demo workshop, reached from the settings placeholder: the item
// groups' paging, searches and form, the product form's rules and the service's field errors, and the
// labour rates' local search, cards, deletion and new-rate form; the product list's hide question and
// its failure.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/app_config.h"
#include "core/localization.h"
#include "data/finance/commission_provider.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/product_provider.h"
#include "manual_clock.h"
#include "pages/finance/commission_screens.h"
#include "pages/inventory/item_group_screens.h"
#include "pages/inventory/product_screens.h"
#include "settings_hub.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/catalogue_record_card.h"
#include "ui/lists/lazy_widget_list.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Signs the owner in on the test's fixture and gathers the steps the tests share. It keeps a
// reference only, so the fixture must be declared before it and outlive it.
struct CatalogueFrame {
    testing::AppFixture &fx;

    explicit CatalogueFrame(testing::AppFixture &fixture) : fx(fixture) {
        // A failed QVERIFY would only return from this constructor and let the test go on without
        // a user, so the run is stopped instead.
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        // An empty page lies at the bottom of the stack, and the pages under test are pushed above
        // it.
        fx.navigator->push(new QWidget);
    }
    template <typename Page>
    Page *top() const {
        // Null when the top page is of another type, also while a dialog lies above the page.
        // Tests therefore poll it to wait for a page to open or to come back.
        return qobject_cast<Page *>(fx.navigator->topPage());
    }
    // Counts from the start of the fixture, so tests note the size first and compare with that.
    // The query string is not part of the path: a search for groups counts as a GET of the same
    // path as a plain reload.
    QList<fake::Request> requests(const QByteArray &method, const QString &path) const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == method)
                result.append(request);
        return result;
    }
    // Replaces the field's text with real key presses. With an empty `text` it just empties the
    // field.
    void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The same for a form's field, found by the name under which the form knows it.
    void type(FormController *form, const QString &field, const QString &text) {
        type(form->textField(field)->lineEdit(), text);
    }
    // Waits until a button with this object name exists somewhere in the window, as a dialog opens
    // a little after the click. On a timeout the result is null, so the wait's own result can be
    // dropped.
    QPushButton *dialogButton(const char *name) const {
        QPushButton *button = nullptr;
        (void)QTest::qWaitFor([&] { return (button = fx.window->findChild<QPushButton *>(name)); });
        return button;
    }
    // A label on screen that reads `text`.
    bool shows(const QString &text) const {
        // Hidden labels are passed over, as a text that is present but not on screen must not
        // count. The text has to match in full.
        for (const QLabel *label : fx.window->findChildren<QLabel *>())
            if (label->isVisible() && label->text() == text)
                return true;
        return false;
    }
    // The card of rate `id` on screen (a released card may wait for its deletion, hidden).
    CatalogueRecordCard *rateCard(qint64 id) const {
        const QString name = QStringLiteral("commission-rate-%1").arg(id);
        // Goes through all cards of that name, since a search for the first one might return the
        // hidden card that waits for its deletion.
        for (CatalogueRecordCard *card : fx.window->findChildren<CatalogueRecordCard *>(name))
            if (card->isVisible())
                return card;
        return nullptr;
    }
    // The labels come in the order of the card's child widgets, which the card test expects to be
    // task first, then amount.
    static QStringList badges(const CatalogueRecordCard *card) {
        QStringList labels;
        for (const BusinessBadge *badge : card->findChildren<BusinessBadge *>())
            labels.append(badge->params().label);
        return labels;
    }
    // Reduces the rates to their ids in the given order, so that one comparison covers both
    // membership and order.
    static QList<qint64> ids(const QList<CommissionRate> &rates) {
        QList<qint64> result;
        for (const CommissionRate &rate : rates)
            result.append(rate.id);
        return result;
    }
    // Opens the settings hub's entry `label` (its Somali title).
    bool follow(const QString &label) {
        // The result is kept while the page settles, so the caller gets false for an entry that
        // was not found and may otherwise look for the page at once.
        const bool found = testing::openSettingsEntry(fx.navigator, label);
        fx.settle();
        return found;
    }
};

} // namespace

// Each test makes its own fixture and then a `CatalogueFrame` on it, so every test starts from the
// service's seeded data and an owner who is signed in.
class TestCatalogueScreens : public QObject {
    Q_OBJECT

private slots:
    // The toast is reached through static functions and can outlast its test. One left over would
    // be read as the next test's message, and the hide test needs to start without any.
    void cleanup() { AppToast::dismiss(); }

    // The groups come page by page: the footer loads the second page; typing two letters and two more
    // within the pause sends one search for the four; emptying the field reloads at once.
    void itemGroupsPageAndSearch() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        QVERIFY(frame.follow("Qaybaha Agabka"));
        QTRY_VERIFY(frame.top<InventoryCategoryListScreen>());
        auto *page = frame.top<InventoryCategoryListScreen>();
        auto *groups = fx.registry->read<InventoryCategoryProvider>();
        // Waits for the loading to end as well as for 15 groups, because a second page may already
        // be on its way when the first does not fill the list.
        QTRY_VERIFY(groups->categories().size() >= 15 && !groups->isLoading() && !groups->isLoadingMore());
        // The second page comes from the footer (or by itself when the first does not fill the list).
        if (groups->hasMore()) {
            QTRY_VERIFY(page->shell()->footerButton()->isVisible());
            QTest::mouseClick(page->shell()->footerButton(), Qt::LeftButton);
        }
        // The first page brings 15 of the 25 groups and the second the remaining 10, after which
        // there is nothing more to ask for.
        QTRY_COMPARE(groups->categories().size(), 25);
        QVERIFY(!groups->hasMore());

        // Paging has already made requests to this path, so what follows is measured from here.
        const int before = static_cast<int>(frame.requests("GET", "/inventory-categories").size());
        // With this clock the search delay runs only when the test advances it, so the limit can
        // be checked to the millisecond. It has to be in place before the first key is pressed.
        const auto clock = std::make_shared<testing::ManualClock>();
        page->shell()->setClock(clock);
        const std::chrono::milliseconds delay(InventoryCategoryListScreen::searchDelayMs);
        QLineEdit *search = page->shell()->searchField()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, "Da");
        clock->advance(delay - std::chrono::milliseconds(1));
        // Typed 1 ms before the first delay would end, so it must start the delay anew. If it did
        // not, the search would go out during the next advance and the count below would be one
        // too high.
        QTest::keyClicks(search, "ha");
        clock->advance(delay - std::chrono::milliseconds(1));
        // Gives a request sent too early time to reach the service before the count is read.
        QTest::qWait(20);
        QCOMPARE(frame.requests("GET", "/inventory-categories").size(), before);
        // The last millisecond of the restarted delay: one request goes out, for "Daha" and not
        // for "Da".
        clock->advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(frame.requests("GET", "/inventory-categories").size(), before + 1);
        QCOMPARE(fx.service.last().query.queryItemValue("search"), QString("Daha"));
        QTRY_COMPARE(groups->categories().size(), 1);
        // Two more full delays pass without typing, to show that the search is not sent twice.
        clock->advance(delay * 2);
        QTest::qWait(20);
        QCOMPARE(frame.requests("GET", "/inventory-categories").size(), before + 1);

        search->selectAll();
        QTest::keyClick(search, Qt::Key_Delete);
        // The manual clock is not advanced here, so the request can come only if an emptied field
        // skips the delay. The timeout of 350 ms keeps the wait short as well.
        QTRY_COMPARE_WITH_TIMEOUT(frame.requests("GET", "/inventory-categories").size(), before + 2, 350);
        // An empty search leaves the parameter out and does not send it with an empty value.
        QVERIFY(!fx.service.last().query.hasQueryItem("search"));
    }

    // A blank name is refused on the device; a name with blanks around it is sent as typed, and the
    // save reads page 1 twice: the holder's, then the page's own.
    void itemGroupFormSendsTheNameAsTyped() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        // The list is pushed directly, as the way through the settings is covered by the test
        // before.
        fx.navigator->push(new InventoryCategoryListScreen);
        auto *groups = fx.registry->read<InventoryCategoryProvider>();
        QTRY_COMPARE(groups->categories().size(), 15);
        auto *list = frame.top<InventoryCategoryListScreen>();
        QTest::mouseClick(list->shell()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddEditInventoryCategoryScreen>());
        auto *form = frame.top<AddEditInventoryCategoryScreen>();
        // Three blanks count as no name, though the field is not empty.
        frame.type(form->form(), "name", "   ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(), QString("Fadlan geli magaca qaybta."));
        QVERIFY(frame.requests("POST", "/inventory-categories").isEmpty());

        // Taken after the refused attempt, so the two reads counted below belong to the save
        // alone.
        const int reads = static_cast<int>(frame.requests("GET", "/inventory-categories").size());
        frame.type(form->form(), "name", " Dhar ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<InventoryCategoryListScreen>());
        QCOMPARE(frame.requests("POST", "/inventory-categories").size(), 1);
        // The whole body is compared, so a trimmed name or an additional key would both be
        // noticed.
        QCOMPARE(frame.requests("POST", "/inventory-categories").at(0).json().dump(),
                 Json({{"name", " Dhar "}}).dump());
        // Waiting for both reads matters: the first alone would leave the second running into the
        // check below.
        QTRY_COMPARE(frame.requests("GET", "/inventory-categories").size(), reads + 2);
        QTRY_VERIFY(!groups->isLoading());
    }

    // The cost's rules: "1e3" is 1000, "-1" is refused; a cost of 0 shows as "0.0"; a 422 on "name"
    // shows under the field and leaves the error line empty.
    void productFormRules() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        QVERIFY(frame.follow("Alaabta"));
        QTRY_VERIFY(frame.top<ProductListScreen>());
        auto *products = fx.registry->read<ProductProvider>();
        // The product list has to be loaded before the forms are opened above it.
        QTRY_COMPARE(products->products().size(), 5);

        // The product exists only in this test; it is enough to fill the edit form, which is never
        // submitted. The empty amount must show as "0.0" and not as a blank field.
        fx.navigator->push(new AddEditProductScreen(Product{7, "Koofi", true, Money()}));
        // No wait is needed, as a pushed page is on top at once.
        auto *edit = frame.top<AddEditProductScreen>();
        QCOMPARE(edit->form()->text("consumables_cost"), QString("0.0"));
        // The switch exists on the form of an existing product; the form for a new one, opened
        // below, has none.
        QVERIFY(edit->activeSwitch());
        fx.navigator->pop();
        fx.settle();

        fx.navigator->push(new AddEditProductScreen);
        auto *form = frame.top<AddEditProductScreen>();
        QVERIFY(!form->activeSwitch());
        frame.type(form->form(), "name", "Koofi");
        // A valid name is in place, so the cost alone is what stops the form.
        frame.type(form->form(), "consumables_cost", "-1");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("consumables_cost")->errorText(),
                 QString("Qiimuhu kama yaraan karo 0."));
        QVERIFY(frame.requests("POST", "/products").isEmpty());

        frame.type(form->form(), "name", "Khamiis"); // taken
        // Accepted as a number in exponent form: the body below must carry 1000.0 as a number, not
        // the typed text.
        frame.type(form->form(), "consumables_cost", "1e3");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.requests("POST", "/products").size(), 1);
        QCOMPARE(frame.requests("POST", "/products").at(0).json().dump(),
                 Json({{"name", "Khamiis"}, {"consumables_cost", 1000.0}}).dump());
        // This error comes back with the service's reply, so it is waited for, unlike the refusal
        // on the device above.
        QTRY_VERIFY(!form->form()->fieldError("name").isEmpty());
        QTRY_VERIFY(!products->isLoading());
        // Either an empty text or a hidden label will do; what must not happen is the same error
        // shown twice.
        QVERIFY(form->formPage()->errorLabel()->text().isEmpty() ||
                !form->formPage()->errorLabel()->isVisible());
        // A refused save leaves the form open with what was typed.
        QCOMPARE(frame.top<AddEditProductScreen>(), form);
    }

    // "tolmo" finds the sewing rates in Somali and the English name finds them in English, without a
    // request; a new rate is sent for every branch and shows in the list.
    void labourRatesSearchAndAdd() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        QVERIFY(frame.follow("Qiimaha Shaqada"));
        QTRY_VERIFY(frame.top<CommissionListScreen>());
        auto *list = frame.top<CommissionListScreen>();
        auto *rates = fx.registry->read<CommissionProvider>();
        QTRY_COMPARE(rates->rates().size(), 12);
        QTRY_VERIFY(!list->isFirstLoad());
        // Noted after the first load, so an unchanged count later proves that the searching was
        // done on the loaded rates.
        const int reads = static_cast<int>(frame.requests("GET", "/commission-rates").size());
        // Counts by the stored task type, which stays "Tolmo" in both languages while the shown
        // word changes.
        const auto sewing = [&] {
            int count = 0;
            for (const CommissionRate &rate : list->shownRates())
                count += rate.taskType == QString("Tolmo") ? 1 : 0;
            return count;
        };
        QLineEdit *search = list->body()->searchField()->lineEdit();
        // Capitals on purpose: the search must not depend on case. Both counts being 5 means that
        // the five sewing rates are found and nothing else.
        frame.type(search, "TOLMO");
        fx.settle();
        QCOMPARE(list->shownRates().size(), 5);
        QCOMPARE(sewing(), 5);
        // "TOLMO" is still in the field. In English the task reads "Sewing", so the list must
        // filter anew and come up empty.
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(list->shownRates().size(), 0);
        frame.type(search, "sewing");
        fx.settle();
        QCOMPARE(sewing(), 5);
        QCOMPARE(list->shownRates().size(), 5);
        QCOMPARE(frame.requests("GET", "/commission-rates").size(), reads);
        fx.theme->setLanguage("so");
        // Emptied so that the new rate is not filtered out of the list.
        frame.type(search, "");

        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddCommissionScreen>());
        auto *form = frame.top<AddCommissionScreen>();
        // The form offers the products as choices, so they have to be loaded before one can be
        // chosen.
        QTRY_COMPARE(fx.registry->read<ProductProvider>()->products().size(), 5);
        QTRY_VERIFY(!fx.registry->read<ProductProvider>()->isLoading());
        fx.settle();
        form->form()->setChoice("product_id", 5); // a hidden product is offered too
        form->form()->setChoice("task_type", 1);  // "Tolmo"
        // The blanks around the number are dropped, unlike those of a group's name: 2.5 is sent.
        frame.type(form->form(), "commission_amount", " 2.5 ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<CommissionListScreen>());
        const QList<fake::Request> posts = frame.requests("POST", "/commission-rates");
        QCOMPARE(posts.size(), 1);
        // The raw body is compared, so the order of the keys counts too. The null `branch_id` is
        // sent explicitly and stands for every branch.
        QCOMPARE(
            posts.at(0).body,
            QByteArray(R"({"product_id":5,"task_type":"Tolmo","commission_amount":2.5,"branch_id":null})"));
        // The 12 seeded rates and the new one.
        QTRY_COMPARE(rates->rates().size(), 13);
    }

    // A labour rate is whole cents: what is not a number of 0 or more, or not a whole number of cents,
    // is refused under the field and nothing is sent; a whole number of cents goes as that number.
    void labourRateAmounts_data() {
        // A row has either an error or a sent amount. An empty error means that the amount is
        // accepted, and `sent` is then its exact text in the JSON body.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("sent");
        const QString notANumber = QStringLiteral("Geli qiime sax ah oo eber ama ka badan.");
        const QString pastTheCent = QStringLiteral("Jajabka yaree");
        QTest::newRow("a tenth of a cent") << "0.001" << pastTheCent << QByteArray();
        // 1.005 is 100.5 cents. It must be refused and not rounded to 1.00 or 1.01.
        QTest::newRow("half a cent") << "1.005" << pastTheCent << QByteArray();
        // The same value as 0.001, so the exponent form cannot be used to get round the limit of a
        // cent.
        QTest::newRow("exponent past the cent") << "1e-3" << pastTheCent << QByteArray();
        QTest::newRow("negative") << "-1" << notANumber << QByteArray();
        QTest::newRow("letters") << "abc" << notANumber << QByteArray();
        // Digits past the cent are allowed when they are zeros: 2.500 is 250 whole cents.
        QTest::newRow("zeros past the cent") << "2.500" << QString() << QByteArray("2.5");
        // Zero is a valid rate. It is sent as a number with a decimal part, hence "0.0" and not
        // "0".
        QTest::newRow("zero") << "0" << QString() << QByteArray("0.0");
        QTest::newRow("cents") << "19.99" << QString() << QByteArray("19.99");
    }
    void labourRateAmounts() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QByteArray, sent);
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        auto *form = new AddCommissionScreen;
        fx.navigator->push(form);
        QTRY_COMPARE(fx.registry->read<ProductProvider>()->products().size(), 5);
        QTRY_VERIFY(!fx.registry->read<ProductProvider>()->isLoading());
        fx.settle();
        // Product and task are chosen first, so the amount is the one thing that can be refused.
        form->form()->setChoice("product_id", 5);
        form->form()->setChoice("task_type", 1);
        frame.type(form->form(), "commission_amount", typed);
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        if (!error.isEmpty()) {
            // The refusal is made on the device, so settling is enough and there is no reply to
            // wait for.
            fx.settle();
            QCOMPARE(form->form()->textField("commission_amount")->errorText(), error);
            QVERIFY(frame.requests("POST", "/commission-rates").isEmpty());
            return;
        }
        QTRY_COMPARE(frame.requests("POST", "/commission-rates").size(), 1);
        // Compared as JSON text and not as a number, which would not tell 0 from 0.0.
        QCOMPARE(QByteArray::fromStdString(
                     frame.requests("POST", "/commission-rates").at(0).json()["commission_amount"].dump()),
                 sent);
    }

    // Each card's title, branch line and badges, in both languages: a rate without a product is
    // "Alaab aan la aqoon" (and the delete question names it so); a rate without a branch id is for
    // every branch whatever its "branch" says, and so is one whose "branch" is null; amounts show two
    // decimals, a null amount $0.00.
    void labourRateCards() {
        // The five rates differ in what the service leaves open: 801 has null for product and
        // branch, 802 lacks those keys, 803 has a branch but no branch id, 804 a branch id but a
        // null branch, and 805 has both. Amounts come as text, as numbers and as null.
        const struct {
            qint64 id;
            Json map;
            QStringList somali;  // title, branch line, task badge, amount badge
            QStringList english;
        } cases[] = {
            {801,
             Json{{"product_id", nullptr}, {"task_type", "Tolmo"}, {"commission_amount", "2.50"},
                  {"product", nullptr}, {"branch", nullptr}},
             {"Alaab aan la aqoon", "Dhammaan Laamaha", "Tolmo", "$2.50"},
             {"Unknown product", "All branches", "Sewing", "$2.50"}},
            {802, Json{{"task_type", "Jarjarid"}, {"commission_amount", nullptr}},
             {"Alaab aan la aqoon", "Dhammaan Laamaha", "Jarjarid", "$0.00"},
             {"Unknown product", "All branches", "Cutting", "$0.00"}},
            {803,
             Json{{"product_id", 1}, {"product", {{"id", 1}, {"name", "Khamiis"}}}, {"task_type", "Feynuus"},
                  {"commission_amount", 1}, {"branch", {{"id", 11}, {"name", "Laanta Dhexe"}}}},
             {"Khamiis", "Dhammaan Laamaha", "Feynuus", "$1.00"},
             {"Khamiis", "All branches", "Ironing", "$1.00"}},
            {804,
             Json{{"branch_id", 11}, {"branch", nullptr}, {"product", {{"name", "Surwaal"}}},
                  {"task_type", "Tolmo"}, {"commission_amount", "0.5"}},
             {"Surwaal", "Dhammaan Laamaha", "Tolmo", "$0.50"},
             {"Surwaal", "All branches", "Sewing", "$0.50"}},
            {805,
             Json{{"branch_id", 12}, {"branch", {{"name", "Laanta Suuqa"}}}, {"product", {{"name", "Dirac"}}},
                  {"task_type", "Tolmo"}, {"commission_amount", 4}},
             {"Dirac", "Laanta Suuqa", "Tolmo", "$4.00"},
             {"Dirac", "Laanta Suuqa", "Sewing", "$4.00"}},
        };
        Json reply = Json::array();
        for (const auto &c : cases) {
            // The table is const, so the id is added to a copy. It is kept apart in the table
            // because the card is looked up by it.
            Json map = c.map;
            map["id"] = c.id;
            reply.push_back(map);
        }
        // A tall window, so that the five cards can be on screen together; `rateCard` finds
        // visible ones only.
        testing::AppFixture fx({900, 1400});
        CatalogueFrame frame(fx);
        // Has to be registered before the page is pushed, as the page reads the rates when it
        // opens.
        fx.service.once("GET", "/commission-rates", Response::json(200, reply));
        fx.navigator->push(new CommissionListScreen);
        auto *list = frame.top<CommissionListScreen>();
        QTRY_COMPARE(fx.registry->read<CommissionProvider>()->rates().size(), 5);
        QTRY_VERIFY(!list->isFirstLoad());
        const QStringList languages{"so", "en"};
        for (const QString &language : languages) {
            fx.theme->setLanguage(language);
            fx.settle();
            for (const auto &c : cases) {
                // Names the rate and the language in the failure message, since the same line runs
                // ten times.
                const QByteArray where = QByteArray::number(c.id) + " " + language.toLatin1();
                // Looked up anew for each language, because the cards may have been replaced by
                // the switch.
                QTRY_VERIFY2(frame.rateCard(c.id), where.constData());
                const CatalogueRecordCard *card = frame.rateCard(c.id);
                // Put together in the order of the table's columns: title, branch line, then the
                // two badges.
                const QStringList shown = QStringList{card->params().title, card->params().subtitle} +
                                          CatalogueFrame::badges(card);
                QVERIFY2(shown == (language == "so" ? c.somali : c.english),
                         (where + ": " + shown.join(" | ").toUtf8()).constData());
            }
        }
        fx.theme->setLanguage("so");
        fx.settle();
        QTRY_VERIFY(frame.rateCard(801));
        // The rate without a product is used, so the question has to fall back on the same text as
        // the card.
        QTest::mouseClick(frame.rateCard(801)->deleteButton(), Qt::LeftButton);
        QPushButton *no = frame.dialogButton("cancelButton");
        QVERIFY(no);
        QVERIFY(frame.shows("Ma tirtirtaa qiimaha Alaab aan la aqoon - Tolmo?"));
        QTest::mouseClick(no, Qt::LeftButton);
        fx.settle();
        // Cancelling must not send anything.
        QVERIFY(frame.requests("DELETE", "/commission-rates/801").isEmpty());
    }

    // A delete the service never answers: the card leaves at once, comes back in its place, and the
    // network's text is told (without any "Exception: ") and above the list in its own words.
    void aLabourRateDeleteThatCannotReachTheService_data() {
        // The two rows fail at different points. With nobody listening, the delete surely did not
        // happen; with a dropped connection the service may have carried it out, so the text
        // differs and the list has to be read again.
        QTest::addColumn<bool>("nobodyListens");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody listens") << true << ApiClient::connectionText;
        QTest::newRow("connection dropped") << false << ApiClient::outcomeUnknownText;
    }
    void aLabourRateDeleteThatCannotReachTheService() {
        QFETCH(bool, nobodyListens);
        QFETCH(QString, text);
        testing::AppFixture fx({900, 1400});
        CatalogueFrame frame(fx);
        fx.navigator->push(new CommissionListScreen);
        auto *list = frame.top<CommissionListScreen>();
        auto *rates = fx.registry->read<CommissionProvider>();
        QTRY_COMPARE(rates->rates().size(), 12);
        QTRY_VERIFY(!list->isFirstLoad() && !rates->isLoading());
        // The order before the delete, with which the restored list is compared.
        const QList<qint64> before = CatalogueFrame::ids(list->shownRates());
        // The fifth of twelve, so a card put back at the start or the end would show up as a wrong
        // order.
        const int place = 4;
        const qint64 id = before.at(place);
        QTRY_VERIFY(frame.rateCard(id));
        QList<QList<qint64>> seen;
        // The removal may be too brief to catch by polling, so the shown ids are recorded at each
        // change of the provider.
        const QMetaObject::Connection watching = QObject::connect(
            rates, &CommissionProvider::changed, list, [&] { seen.append(CatalogueFrame::ids(list->shownRates())); });
        // Listens for a moment to be given a free port and then closes it, which yields an address
        // where a connection is refused.
        QTcpServer probe;
        if (nobodyListens) {
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 closedPort = probe.serverPort();
            probe.close();
            // Set after the list has loaded, so the delete is the request that meets the closed
            // port.
            AppConfig::overrideServiceBaseForTesting(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
        } else {
            // The service gets this one delete but closes the connection without a reply.
            fx.service.once("DELETE", QStringLiteral("/commission-rates/%1").arg(id), Response::dropped());
        }
        const qsizetype reads = frame.requests("GET", QStringLiteral("/commission-rates")).size();
        QTest::mouseClick(frame.rateCard(id)->deleteButton(), Qt::LeftButton);
        QPushButton *yes = frame.dialogButton("confirmButton");
        QVERIFY(yes);
        QCOMPARE(fx.navigator->topPage()->findChild<QLabel *>("dialogTitle")->text(),
                 QString("Tirtir qiimaha shaqada"));
        QTest::mouseClick(yes, Qt::LeftButton);
        // Comparing the whole text also proves that no "Exception: " stands before it.
        QTRY_COMPARE(testing::shownToast(), text);
        // Recording ends here; the list read again later would add entries that do not belong to
        // the removal.
        QObject::disconnect(watching);
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(!seen.isEmpty());
        // The first recorded change already lacks the card, so it left before the outcome was
        // known.
        QVERIFY(!seen.first().contains(id));
        QCOMPARE(CatalogueFrame::ids(list->shownRates()), before);
        QTRY_VERIFY(frame.rateCard(id));
        // Checks the place on screen too: the row at this index is the very card that is visible
        // for the id.
        QCOMPARE(list->body()->rowList()->itemWidget(place), static_cast<QWidget *>(frame.rateCard(id)));
        // Shows that each row failed where it was meant to: the first before reaching the service,
        // the second after.
        QCOMPARE(frame.requests("DELETE", QStringLiteral("/commission-rates/%1").arg(id)).size(),
                 nobodyListens ? 0 : 1);
        if (nobodyListens) {
            QVERIFY(list->body()->errorRow()->isVisible());
            QCOMPARE(list->body()->errorLabel()->text(), appErrorText(list, text));
        } else {
            // The delete may have been applied: the list is read again and shows what the service holds.
            QTRY_COMPARE(frame.requests("GET", QStringLiteral("/commission-rates")).size(), reads + 1);
            QTRY_VERIFY(!rates->isLoading());
            // The fake service dropped the request without deleting, so the list read again equals
            // the old one.
            QCOMPARE(CatalogueFrame::ids(list->shownRates()), before);
        }
    }

    // Hiding a product asks first, and "MAYA" sends nothing; a refused hide takes the row off at once,
    // puts it back in its place and says "Cilad: ..." without any "Exception: ".
    void productHideAsksAndReportsAFailure() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        fx.navigator->push(new ProductListScreen);
        auto *page = frame.top<ProductListScreen>();
        auto *products = fx.registry->read<ProductProvider>();
        QTRY_COMPARE(products->products().size(), 5);
        QTRY_VERIFY(!products->isLoading());
        fx.settle();
        // The third row, whose id is 3, is the one hidden below.
        QCOMPARE(products->products().at(2).name, QString("Dirac"));
        RecordListView *view = page->shell()->view();
        // Opens a row's menu and picks "Tirtir". The result is false when no menu opened or the
        // entry is missing, so a test stops there and does not wait for a dialog.
        const auto hideRow = [&](int row) {
            const QModelIndex index = view->model()->index(row, 0);
            // The menu button is part of the card the delegate paints and no widget of its own, so
            // its place is worked out from the row's rectangle.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->cardDelegate()->menuRect(view->visualRect(index), index).center());
            QMenu *menu = page->shell()->openMenu();
            if (!menu)
                return false;
            for (QAction *action : menu->actions()) {
                if (action->text() == QString("Tirtir")) {
                    // Triggered first and closed after, as the menu belongs to the shell and would
                    // otherwise stay open over the dialog.
                    action->trigger();
                    menu->close();
                    return true;
                }
            }
            menu->close();
            return false;
        };
        QVERIFY(hideRow(2));
        QPushButton *no = frame.dialogButton("cancelButton");
        QVERIFY(no);
        QCOMPARE(no->text(), QString("MAYA"));
        QCOMPARE(frame.dialogButton("confirmButton")->text(), QString("HAA, TIRTIR"));
        QVERIFY(frame.shows("Xaqiiji Tirtiridda"));
        QVERIFY(frame.shows("Ma hubtaa inaad tirtirto (qariso) alaabtan: \"Dirac\"?\n"
                            "Lama tirtiri doono weligeed, laakiin waa la qarin doonaa."));
        QTest::mouseClick(no, Qt::LeftButton);
        fx.settle();
        // "MAYA" leaves the service and the five rows untouched.
        QVERIFY(frame.requests("DELETE", "/products/3").isEmpty());
        QCOMPARE(view->model()->rowCount(), 5);

        // The delay of 300 ms keeps the answer away long enough to see the list without the row.
        // The message carries the prefix that must not reach the user.
        fx.service.once("DELETE", "/products/3",
                        Response::json(500, Json{{"message", "Exception: Server boom"}}).withDelay(300));
        QVERIFY(hideRow(2));
        QTest::mouseClick(frame.dialogButton("confirmButton"), Qt::LeftButton);
        // The row is gone while the request is still waiting, and no toast has been shown yet.
        QTRY_COMPARE(view->model()->rowCount(), 4);
        QVERIFY(testing::shownToast().isEmpty());
        // "Exception: Server boom" becomes "Cilad: Server boom": the prefix is replaced, the
        // service's own words stay.
        QTRY_COMPARE(testing::shownToast(), QString("Cilad: Server boom"));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        // Read without waiting: by the time the toast shows, the row must already be back.
        QCOMPARE(view->model()->rowCount(), 5);
        QCOMPARE(products->products().at(2).name, QString("Dirac"));
        // The failure is told by the toast alone; the products are still there, so the error page
        // must not take their place.
        QVERIFY(!page->shell()->errorState()->isVisible());
        // One request in total: the cancelled try sent none, and the failed one was not repeated.
        QCOMPARE(frame.requests("DELETE", "/products/3").size(), 1);
    }
};

// As this class is declared in a .cpp file, its generated .moc file is included after it.
QUORVANE_TEST(TestCatalogueScreens)
#include "test_catalogue_screens.moc"
