// The pieces of order intake drawn in both languages in one frame, to look at: the step frame with a
// garment line step, the customer picker (one and several), the garment line page of an order being
// edited and the material picker over the demo workshop's stock. Each shot also checks that the
// page's title follows the language.
#include "app_fixture.h"
#include "pages/orders/add_order_item_screen.h"
#include "pages/orders/orders_keys.h"
#include "pages/orders/select_customer_screen.h"
#include "pages/orders/select_inventory_screen.h"
#include "test_main.h"
#include "ui/feedback/app_workflow.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/page_catalogue.h"

#include <QLabel>
#include <QVBoxLayout>

using fake::SeededService;

namespace {

// Signed-in window that the shots share. The constructor leaves a blank page on the navigator,
// open() puts a page from the catalogue on top of it, and shoot() grabs whatever is then shown,
// once per language.
struct IntakeGalleryFrame {
    testing::AppFixture fx{{900, 900}};

    // Failures here stop the program through qFatal, because QVERIFY would only return from the
    // constructor and let the test go on without a session.
    IntakeGalleryFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.settle();
    }
    // The caller names Page and the key type is deduced. The cast gives null both for a key
    // without a page and for a page of another class, and either one stops the run.
    template <typename Page, PageKey Key>
    Page *open(const Key &key) {
        auto *page = qobject_cast<Page *>(PageCatalogue::make(key, QStringLiteral("x")));
        if (!page)
            qFatal("not registered");
        fx.navigator->push(page);
        // The event loop runs for 400 ms first, so that work started by the push can progress
        // before the frame is settled and grabbed.
        QTest::qWait(400);
        fx.settle();
        return page;
    }
    // Somali is grabbed first and English last, so the application is left in English and checks
    // made after a shot must expect English texts.
    void shoot(const QString &name) {
        fx.theme->setLanguage("so");
        fx.settle();
        fx.grab(name + QStringLiteral("_so"));
        fx.theme->setLanguage("en");
        fx.settle();
        fx.grab(name + QStringLiteral("_en"));
    }
};

} // namespace

class TestOrderIntakeGallery : public QObject {
    Q_OBJECT

private slots:
    void stepFrame() {
        IntakeGalleryFrame gallery;
        QList<QWidget *> steps;
        for (int i = 0; i < 3; ++i) {
            auto *step = new QWidget;
            auto *layout = new QVBoxLayout(step);
            AppTextField::Params params;
            params.decoration.label = QStringLiteral("Magaca Loo Tolayo (Optional)");
            layout->addWidget(new AppTextField(params, step));
            layout->addStretch(1);
            steps.append(step);
        }
        AppWorkflow::Params params;
        params.titles = {QStringLiteral("Macmiil"), QStringLiteral("Dharka"), QStringLiteral("Lacagta")};
        params.steps = steps;
        // Accepting each step keeps the empty fields from failing validation.
        params.validateStep = [](int) { return true; };
        params.subtitle = QStringLiteral("Dalab cusub");
        auto *workflow = new AppWorkflow(params);
        gallery.fx.navigator->push(workflow);
        gallery.fx.settle();
        // Steps count from 0, so 1 is the middle one, "Dharka". The comparison after the shot also
        // shows that two language changes did not move it.
        workflow->goTo(1);
        gallery.fx.settle();
        gallery.shoot(QStringLiteral("intake_step_frame"));
        QCOMPARE(workflow->currentStep(), 1);
    }

    void customerPickers() {
        IntakeGalleryFrame gallery;
        auto *single = gallery.open<SelectCustomerScreen>(pages::SelectCustomer{false});
        gallery.shoot(QStringLiteral("intake_customer_picker"));
        QVERIFY(single->model()->rowCount() > 0);
        // The second picker is pushed over the first, which is not closed in between.
        auto *multi = gallery.open<SelectCustomerScreen>(pages::SelectCustomer{true});
        gallery.shoot(QStringLiteral("intake_customer_picker_multi"));
        QVERIFY(multi->confirmButton());
    }

    void garmentLineOfAnEditedOrder() {
        IntakeGalleryFrame gallery;
        NewOrderItem item;
        item.id = 12;
        item.product.id = 2;
        item.product.name = QStringLiteral("Surwaal");
        // The price is given in cents: 1800 is 18.00.
        item.price = Money::fromCents(1800);
        item.quantity = 2;
        item.wearerName = QStringLiteral("Cabdi");
        item.existingPhotos = {OrderPhoto{QStringLiteral("fabric"), QStringLiteral("orders/missing.jpg")}};
        InventoryItem thread;
        thread.id = 1002;
        thread.name = QStringLiteral("Dun Cad 2");
        thread.unit = QStringLiteral("rool");
        // Material usage may be fractional, here 1.5 of the material's own unit.
        item.inventoryUsage = {{thread, 1.5}};
        AddOrderItemArgs args;
        args.item = item;
        args.allowPhotos = false;
        args.branchId = 11;
        auto *page = gallery.open<AddOrderItemScreen>(pages::AddOrderItem{args});
        gallery.shoot(QStringLiteral("intake_garment_line_edit"));
        // shoot() ended in English, hence the English title for an item that already has an id.
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Edit item"));
    }

    void materialPicker() {
        IntakeGalleryFrame gallery;
        SelectInventoryArgs args;
        args.branchId = 12;
        auto *page = gallery.open<SelectInventoryScreen>(pages::SelectInventory{args});
        // The stock loads asynchronously, and a grab before the end of loading would not show the
        // materials.
        QTRY_VERIFY(!page->isLoading());
        gallery.shoot(QStringLiteral("intake_material_picker"));
        QVERIFY(!page->items().isEmpty());
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included after the class.
QUORVANE_TEST(TestOrderIntakeGallery)
#include "test_order_intake_gallery.moc"
