// The catalogue pages over the seeded demo workshop, reached from the settings placeholder: the item
// groups' paging, searches and form, the product form's rules and the service's field errors, and the
// labour rates' local search and new-rate form.
#include "app_fixture.h"
#include "data/finance/commission_provider.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/product_provider.h"
#include "pages/finance/commission_screens.h"
#include "pages/inventory/item_group_screens.h"
#include "pages/inventory/product_screens.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct CatalogueFrame {
    testing::AppFixture &fx;

    explicit CatalogueFrame(testing::AppFixture &fixture) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
    }
    template <typename Page>
    Page *top() const {
        return qobject_cast<Page *>(fx.navigator->topPage());
    }
    QList<fake::Request> requests(const QByteArray &method, const QString &path) const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == method)
                result.append(request);
        return result;
    }
    void type(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void type(FormController *form, const QString &field, const QString &text) {
        type(form->textField(field)->lineEdit(), text);
    }
    // Opens the settings placeholder's link `label`.
    bool follow(const QString &label) {
        auto *hub = qobject_cast<PlaceholderPage *>(PageCatalogue::make("SettingsScreen", "Settings"));
        if (!hub)
            return false;
        fx.navigator->push(hub);
        fx.settle();
        for (AppButton *link : hub->links()) {
            if (link->params().label == label) {
                QTest::mouseClick(link, Qt::LeftButton);
                fx.settle();
                return true;
            }
        }
        return false;
    }
};

} // namespace

class TestCatalogueScreens : public QObject {
    Q_OBJECT

private slots:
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
        QTRY_VERIFY(groups->categories().size() >= 15 && !groups->isLoading() && !groups->isLoadingMore());
        // The second page comes from the footer (or by itself when the first does not fill the list).
        if (groups->hasMore()) {
            QTRY_VERIFY(page->shell()->footerButton()->isVisible());
            QTest::mouseClick(page->shell()->footerButton(), Qt::LeftButton);
        }
        QTRY_COMPARE(groups->categories().size(), 25);
        QVERIFY(!groups->hasMore());

        const int before = static_cast<int>(frame.requests("GET", "/inventory-categories").size());
        QLineEdit *search = page->shell()->searchField()->lineEdit();
        search->setFocus();
        QTest::keyClicks(search, "Da");
        QTest::qWait(150);
        QTest::keyClicks(search, "ha");
        QTRY_COMPARE(frame.requests("GET", "/inventory-categories").size(), before + 1);
        QCOMPARE(fx.service.last().query.queryItemValue("search"), QString("Daha"));
        QTRY_COMPARE(groups->categories().size(), 1);
        QTest::qWait(InventoryCategoryListScreen::searchDelayMs + 100);
        QCOMPARE(frame.requests("GET", "/inventory-categories").size(), before + 1);

        search->selectAll();
        QTest::keyClick(search, Qt::Key_Delete);
        QTRY_COMPARE_WITH_TIMEOUT(frame.requests("GET", "/inventory-categories").size(), before + 2, 350);
        QVERIFY(!fx.service.last().query.hasQueryItem("search"));
    }

    // A blank name is refused on the device; a name with blanks around it is sent as typed, and the
    // save reads page 1 twice: the holder's, then the page's own.
    void itemGroupFormSendsTheNameAsTyped() {
        testing::AppFixture fx({900, 760});
        CatalogueFrame frame(fx);
        fx.navigator->push(new InventoryCategoryListScreen);
        auto *groups = fx.registry->read<InventoryCategoryProvider>();
        QTRY_COMPARE(groups->categories().size(), 15);
        auto *list = frame.top<InventoryCategoryListScreen>();
        QTest::mouseClick(list->shell()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddEditInventoryCategoryScreen>());
        auto *form = frame.top<AddEditInventoryCategoryScreen>();
        frame.type(form->form(), "name", "   ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("name")->errorText(), QString("Fadlan geli magaca qaybta."));
        QVERIFY(frame.requests("POST", "/inventory-categories").isEmpty());

        const int reads = static_cast<int>(frame.requests("GET", "/inventory-categories").size());
        frame.type(form->form(), "name", " Dhar ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<InventoryCategoryListScreen>());
        QCOMPARE(frame.requests("POST", "/inventory-categories").size(), 1);
        QCOMPARE(frame.requests("POST", "/inventory-categories").at(0).json().dump(),
                 Json({{"name", " Dhar "}}).dump());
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
        QTRY_COMPARE(products->products().size(), 5);

        fx.navigator->push(new AddEditProductScreen(Product{7, "Koofi", true, 0}));
        auto *edit = frame.top<AddEditProductScreen>();
        QCOMPARE(edit->form()->text("consumables_cost"), QString("0.0"));
        QVERIFY(edit->activeSwitch());
        fx.navigator->pop();
        fx.settle();

        fx.navigator->push(new AddEditProductScreen);
        auto *form = frame.top<AddEditProductScreen>();
        QVERIFY(!form->activeSwitch());
        frame.type(form->form(), "name", "Koofi");
        frame.type(form->form(), "consumables_cost", "-1");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        fx.settle();
        QCOMPARE(form->form()->textField("consumables_cost")->errorText(),
                 QString("Qiimuhu kama yaraan karo 0."));
        QVERIFY(frame.requests("POST", "/products").isEmpty());

        frame.type(form->form(), "name", "Khamiis"); // taken
        frame.type(form->form(), "consumables_cost", "1e3");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(frame.requests("POST", "/products").size(), 1);
        QCOMPARE(frame.requests("POST", "/products").at(0).json().dump(),
                 Json({{"name", "Khamiis"}, {"consumables_cost", 1000.0}}).dump());
        QTRY_VERIFY(!form->form()->fieldError("name").isEmpty());
        QTRY_VERIFY(!products->isLoading());
        QVERIFY(form->formPage()->errorLabel()->text().isEmpty() ||
                !form->formPage()->errorLabel()->isVisible());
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
        const int reads = static_cast<int>(frame.requests("GET", "/commission-rates").size());
        const auto sewing = [&] {
            int count = 0;
            for (const CommissionRate &rate : list->shownRates())
                count += rate.taskType == QString("Tolmo") ? 1 : 0;
            return count;
        };
        QLineEdit *search = list->body()->searchField()->lineEdit();
        frame.type(search, "TOLMO");
        fx.settle();
        QCOMPARE(list->shownRates().size(), 5);
        QCOMPARE(sewing(), 5);
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(list->shownRates().size(), 0);
        frame.type(search, "sewing");
        fx.settle();
        QCOMPARE(sewing(), 5);
        QCOMPARE(list->shownRates().size(), 5);
        QCOMPARE(frame.requests("GET", "/commission-rates").size(), reads);
        fx.theme->setLanguage("so");
        frame.type(search, "");

        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<AddCommissionScreen>());
        auto *form = frame.top<AddCommissionScreen>();
        QTRY_COMPARE(fx.registry->read<ProductProvider>()->products().size(), 5);
        QTRY_VERIFY(!fx.registry->read<ProductProvider>()->isLoading());
        fx.settle();
        form->form()->setChoice("product_id", 5); // a hidden product is offered too
        form->form()->setChoice("task_type", 1);  // "Tolmo"
        frame.type(form->form(), "commission_amount", " 2.5 ");
        QTest::mouseClick(form->formPage()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.top<CommissionListScreen>());
        const QList<fake::Request> posts = frame.requests("POST", "/commission-rates");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(
            posts.at(0).body,
            QByteArray(R"({"product_id":5,"task_type":"Tolmo","commission_amount":2.5,"branch_id":null})"));
        QTRY_COMPARE(rates->rates().size(), 13);
    }
};

QUORVANE_TEST(TestCatalogueScreens)
#include "test_catalogue_screens.moc"
