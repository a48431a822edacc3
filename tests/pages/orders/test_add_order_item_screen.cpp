// The garment line page over the seeded demo workshop: the line's checks as a table, the product
// drop-down (the line's own product first and once, the catalogue read once), saving a new and a
// changed line, photos only for a new line of a new order, existing photos from the network, and the
// materials chosen through the material picker of the line's branch.
#include "app_fixture.h"
#include "core/app_config.h"
#include "data/inventory/product_provider.h"
#include "pages/orders/add_order_item_screen.h"
#include "pages/orders/orders_keys.h"
#include "pages/orders/select_inventory_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/forms/form_section.h"
#include "ui/frames/page_app_bar.h"
#include "ui/media/network_image.h"
#include "ui/navigation/page_catalogue.h"
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <platform/image_picker.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

using fake::Json;
using fake::SeededService;

namespace {

// Pictures are copied and decoded on worker threads, which a loaded machine (a sanitizer build with
// every test running at once) can hold up for many seconds; a wait only lasts this long on failure.
constexpr int pictureWait = 30000;

// Fills just the fields the tests set themselves; the rest keep their defaults, so two products
// built from the same id and name compare equal when a saved line is checked against the given
// one.
Product lineProduct(qint64 id, const QString &name) {
    Product product;
    product.id = id;
    product.name = name;
    product.isActive = true;
    return product;
}

// Opens the garment line page the way the program does and keeps hold of what it returns. The
// constructor shows the window, signs the owner in, pushes an empty page and then the page under
// test; saved() later reads the value that page closed with. The fixture is held by reference, so
// it must outlive the frame.
struct GarmentLineFrame {
    testing::AppFixture &fx;
    // Becomes null once the page is destroyed, which lets a test wait for the page to be gone
    // after a pop or a save.
    QPointer<AddOrderItemScreen> page;
    // Two levels of emptiness: the outer optional stays empty while the page is open, and the
    // result inside it is empty when the page closed without a value. It is shared because the
    // coroutine in watch() writes to it later and may do so after this frame has gone.
    std::shared_ptr<std::optional<Navigator::Result>> result =
        std::make_shared<std::optional<Navigator::Result>>();

    // A constructor cannot report a failed QVERIFY to the test, so a setup that fails ends the run
    // with qFatal.
    GarmentLineFrame(testing::AppFixture &fixture, AddOrderItemArgs args) : fx(fixture) {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        // The page under test lies on top of this empty one, so closing it has a page to go back
        // to.
        fx.navigator->push(new QWidget);
        // Made through the catalogue and not with new, so a missing registration, or one that
        // makes another type, gives null here and stops the run below.
        page = qobject_cast<AddOrderItemScreen *>(
            PageCatalogue::make(pages::AddOrderItem{args}, QStringLiteral("x")));
        if (!page)
            qFatal("the page is not registered");
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on by
        // itself until the push completes, so the constructor does not wait for the page to close.
        watch(fx.navigator->push(page), result);
        fx.settle();
    }
    // Static, with its parameters by value: they are kept in the coroutine's own frame, so nothing
    // here depends on a GarmentLineFrame that may be destroyed while the page is still open.
    static QCoro::Task<> watch(QCoro::Task<Navigator::Result> pushed,
                               std::shared_ptr<std::optional<Navigator::Result>> into) {
        *into = co_await std::move(pushed);
    }
    // Waits for the holder to have products and be idle, and for the page to have hidden its
    // progress bar, since the page may catch up after the holder. An empty catalogue never
    // satisfies this: the wait runs out and false is returned, so a test of a failed read has to
    // wait on the error instead.
    bool catalogueLoaded() const {
        const bool loaded = QTest::qWaitFor([this] {
            ProductProvider *products = fx.registry->read<ProductProvider>();
            return !products->products().isEmpty() && !products->isLoading() &&
                   page->productProgress()->isHidden();
        });
        fx.settle();
        return loaded;
    }
    // Replaces the field's text with key presses, as a user would, so that edit signals and any
    // input limits take part; setText would not emit textEdited. The old text is selected and
    // deleted first, so an empty `text` leaves the field empty.
    void type(AppTextField *field, const QString &text) {
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }
    // The names in drop-down order, since the tests check which product stands first as well as
    // which are offered.
    QStringList offeredNames() const {
        QStringList names;
        QComboBox *box = page->productField()->comboBox();
        for (int i = 0; i < box->count(); ++i)
            names.append(box->itemText(i));
        return names;
    }
    // Presses save and hands back the line the page closed with. Nothing comes back when the
    // checks keep the page open for the two seconds, or when it closed without a value. A
    // successful save closes the page, so this has to be the last use of `page` in a test.
    std::optional<NewOrderItem> saved() {
        page->saveButton()->click();
        if (!QTest::qWaitFor([this] { return result->has_value(); }, 2000) || !**result)
            return std::nullopt;
        return (**result)->value<NewOrderItem>();
    }
};

} // namespace

// The table tests call the page's static functions or build the page alone; the others create an
// AppFixture first and a GarmentLineFrame on it. Expected texts are Somali because the fixture
// starts in that language, and a test that wants English switches it through the theme.
class TestAddOrderItemScreen : public QObject {
    Q_OBJECT

private slots:
    // An empty `error` means the text is accepted; otherwise it is the exact message shown under
    // the field.
    void lineChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString price = QStringLiteral("Qiimo sax ah geli");
        const QString quantity = QStringLiteral("Tiro sax ah geli");
        const QString notes = QStringLiteral("Fadlan qor nooca dharka uu watay");
        // Zero is a valid price but not a valid quantity: a line may cost nothing, yet it must
        // hold at least one garment.
        QTest::newRow("price 0") << "price" << "0" << QString();
        QTest::newRow("price 12.5") << "price" << "12.5" << QString();
        QTest::newRow("price -1") << "price" << "-1" << price;
        QTest::newRow("price abc") << "price" << "abc" << price;
        QTest::newRow("price empty") << "price" << "" << price;
        // QString's number parsing accepts "inf" and "nan", and a nan is not below zero either, so
        // a check that only parses the text and refuses negative values would let them through.
        QTest::newRow("price inf") << "price" << "inf" << price;
        QTest::newRow("price nan") << "price" << "nan" << price;
        QTest::newRow("price thousands comma") << "price" << "1,500" << price;
        QTest::newRow("price dollar sign") << "price" << "$300" << price;
        // Money counts whole cents: 1.05 is 105 cents, while 1.005 would be 100.5 and is refused,
        // not rounded.
        QTest::newRow("price past the cent") << "price" << "1.005" << price;
        QTest::newRow("price cents") << "price" << "1.05" << QString();
        QTest::newRow("quantity 3") << "quantity" << "3" << QString();
        QTest::newRow("quantity 0") << "quantity" << "0" << quantity;
        QTest::newRow("quantity 1.5") << "quantity" << "1.5" << quantity;
        QTest::newRow("quantity empty") << "quantity" << "" << quantity;
        QTest::newRow("quantity -2") << "quantity" << "-2" << quantity;
        // Spaces alone count as no notes, the same as an empty text.
        QTest::newRow("notes spaces") << "notes" << "   " << notes;
        QTest::newRow("notes empty") << "notes" << "" << notes;
        QTest::newRow("notes given") << "notes" << "3 yard cad" << QString();
    }
    // Any field name other than "price" or "quantity" goes to the notes check, so a misspelt name
    // in a new row would be tested against the wrong rule.
    void lineChecks() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, error);
        std::optional<QString> found;
        if (field == u"price")
            found = AddOrderItemScreen::priceError(text);
        else if (field == u"quantity")
            found = AddOrderItemScreen::quantityError(text);
        else
            found = AddOrderItemScreen::fabricNotesError(text);
        // No error and an empty text compare as equal here, which is what lets the accepted rows
        // carry a plain QString().
        QCOMPARE(found.value_or(QString()), error);
    }

    // The line's own product comes first and once, also one the catalogue no longer holds.
    void offeredProductOrder_data() {
        QTest::addColumn<std::optional<Product>>("chosen");
        QTest::addColumn<QList<qint64>>("ids");
        const QList<Product> catalogue = {lineProduct(1, "A"), lineProduct(2, "B"), lineProduct(3, "C")};
        QTest::newRow("none chosen") << std::optional<Product>() << QList<qint64>{1, 2, 3};
        // Product 3 moves to the front and is not listed a second time: 1, 2, 3 becomes 3, 1, 2.
        QTest::newRow("chosen in catalogue")
            << std::optional<Product>(lineProduct(3, "C")) << QList<qint64>{3, 1, 2};
        // Product 9 is not in the catalogue, so it is added in front and the list grows from three
        // entries to four.
        QTest::newRow("chosen gone")
            << std::optional<Product>(lineProduct(9, "Z")) << QList<qint64>{9, 1, 2, 3};
    }
    void offeredProductOrder() {
        QFETCH(std::optional<Product>, chosen);
        QFETCH(QList<qint64>, ids);
        const QList<Product> catalogue = {lineProduct(1, "A"), lineProduct(2, "B"), lineProduct(3, "C")};
        QList<qint64> offered;
        for (const Product &product : AddOrderItemScreen::offeredProducts(catalogue, chosen))
            offered.append(product.id);
        QCOMPARE(offered, ids);
    }

    // A new line: quantity 1, no materials, photo tiles; the catalogue is read once (also the inactive
    // product is offered); saving without a product only shows the toast; the checks run on save.
    void newLineIsCheckedAndSaved() {
        testing::AppFixture fx({900, 1000});
        AddOrderItemArgs args;
        args.branchId = 11;
        GarmentLineFrame line(fx, args);
        QVERIFY(line.catalogueLoaded());
        QCOMPARE(line.offeredNames(),
                 (QStringList{"Khamiis", "Surwaal", "Dirac", "Jalaabiib", "Garbasaar"}));
        QCOMPARE(fx.service.count(QStringLiteral("/products")), 1);
        QCOMPARE(line.page->quantityField()->text(), QStringLiteral("1"));
        QCOMPARE(line.page->materialsButton()->text(), QStringLiteral("Maaree Agabka Ku Baxay (0)"));
        QVERIFY(line.page->fabricPhotoTile() && line.page->designPhotoTile());
        QVERIFY(!line.page->photosNotice());
        QVERIFY(line.page->productNotice()->isHidden());
        QVERIFY(line.page->fabricNotesField()->isHidden());

        // A bad price is typed before any product is chosen, so the missing error on it below
        // proves that the product check stops the save before the field checks run.
        line.type(line.page->priceField(), QStringLiteral("abc"));
        line.page->saveButton()->click();
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Fadlan dooro alaab"));
        QVERIFY(line.page->priceField()->errorText().isEmpty()); // no other check ran
        QVERIFY(!line.result->has_value());

        QComboBox *box = line.page->productField()->comboBox();
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // signal is emitted by hand. Index 2 is Dirac in the order checked above; the chosen
        // product then moves to the front and the list still holds five.
        box->setCurrentIndex(2);
        emit box->activated(2);
        fx.settle();
        QCOMPARE(line.page->selectedProduct()->name, QStringLiteral("Dirac"));
        QCOMPARE(line.offeredNames().constFirst(), QStringLiteral("Dirac"));
        QCOMPARE(line.offeredNames().size(), 5);
        // The price still reads "abc", so one press of save has two bad fields; both errors must
        // show, which means the checks do not stop at the first one.
        line.type(line.page->quantityField(), QStringLiteral("1.5"));
        line.page->saveButton()->click();
        fx.settle();
        QCOMPARE(line.page->priceField()->errorText(), QStringLiteral("Qiimo sax ah geli"));
        QCOMPARE(line.page->quantityField()->errorText(), QStringLiteral("Tiro sax ah geli"));

        // The customer's fabric needs its notes; switched off again, the notes are left out.
        line.page->customerFabricSwitch()->setChecked(true);
        QVERIFY(!line.page->fabricNotesField()->isHidden());
        QCOMPARE(line.page->customerFabricSubtitle()->text(), QStringLiteral("Qiimaha adeegga kaliya geli."));
        // Price 0 and quantity 2 are both valid, so the blank notes are the only thing left that
        // can hold the save back.
        line.type(line.page->priceField(), QStringLiteral("0"));
        line.type(line.page->quantityField(), QStringLiteral("2"));
        line.type(line.page->fabricNotesField(), QStringLiteral("   "));
        line.page->saveButton()->click();
        fx.settle();
        QCOMPARE(line.page->fabricNotesField()->errorText(),
                 QStringLiteral("Fadlan qor nooca dharka uu watay"));
        QVERIFY(!line.result->has_value());
        // The field still holds only spaces, which would be refused with the switch on. With it
        // off the notes are neither checked nor put in the saved line.
        line.page->customerFabricSwitch()->setChecked(false);
        QCOMPARE(line.page->customerFabricSubtitle()->text(),
                 QStringLiteral("Qiimaha waxaa ku jira dharka dukaanka."));
        line.type(line.page->wearerField(), QStringLiteral("Cali"));
        const std::optional<NewOrderItem> saved = line.saved();
        QVERIFY(saved);
        QCOMPARE(saved->product.id, 3);
        QCOMPARE(saved->price, Money());
        QCOMPARE(saved->quantity, 2);
        QCOMPARE(saved->wearerName, std::optional<QString>(QStringLiteral("Cali")));
        QVERIFY(!saved->details);
        QVERIFY(!saved->isCustomerFabric);
        QVERIFY(!saved->fabricNotes);
        QVERIFY(!saved->id);
        QVERIFY(saved->inventoryUsage.isEmpty());

        // A second page finds the catalogue loaded and does not read it again.
        auto *again = qobject_cast<AddOrderItemScreen *>(
            PageCatalogue::make(pages::AddOrderItem{args}, QStringLiteral("x")));
        fx.navigator->push(again);
        fx.settle();
        // Gives an unwanted second request time to reach the service; counting at once could pass
        // before it arrives.
        QTest::qWait(50);
        QCOMPARE(fx.service.count(QStringLiteral("/products")), 1);
        QCOMPARE(again->productField()->comboBox()->count(), 5);
        QVERIFY(again->productProgress()->isHidden());
    }

    // A failed catalogue read: the notice shows, the holder says why without "Exception: ", and the
    // line's own product is still offered and can be saved.
    void failedCatalogueKeepsTheFieldUsable() {
        testing::AppFixture fx({900, 1000});
        // Set before the page is opened, because opening it starts the catalogue read; the failure
        // is used up by that one request.
        fx.service.once("GET", "/products", fake::Response::json(500, Json{{"message", "Server Error"}}));
        NewOrderItem given;
        given.product = lineProduct(2, QStringLiteral("Surwaal"));
        given.price = Money::fromCents(500);
        given.quantity = 1;
        AddOrderItemArgs args;
        args.item = given;
        GarmentLineFrame line(fx, args);
        ProductProvider *products = fx.registry->read<ProductProvider>();
        QTRY_VERIFY(products->errorMessage().has_value() && !products->isLoading());
        fx.settle();
        QVERIFY(!products->errorMessage()->startsWith(QStringLiteral("Exception: ")));
        QVERIFY(products->products().isEmpty());
        QVERIFY(!line.page->productNotice()->isHidden());
        QVERIFY(line.page->productProgress()->isHidden());
        QCOMPARE(line.offeredNames(), QStringList{QStringLiteral("Surwaal")});
        // Price and quantity came with the given line, so save passes without any typing although
        // the catalogue is empty.
        const std::optional<NewOrderItem> saved = line.saved();
        QVERIFY(saved);
        QCOMPARE(saved->product, given.product);
    }

    // A line of an order being edited: no photo tiles but the notice, its stored photos from the
    // network, its product offered first even though the catalogue lost it, its own values kept; the
    // line given is never changed.
    void changedLineKeepsWhatItHad() {
        testing::AppFixture fx({900, 1000});
        NewOrderItem given;
        // `id` and `lineId` are separate values and both have to come back unchanged from the
        // save, so they are given different numbers.
        given.id = 77;
        given.lineId = 5;
        // No product of the catalogue has this id, so the drop-down holds its five products and
        // this one: six in all.
        given.product = lineProduct(42, QStringLiteral("Koofiyad"));
        given.price = Money::fromCents(2500);
        given.quantity = 3;
        given.details = QStringLiteral("Gacmo gaab");
        given.isCustomerFabric = true;
        given.fabricNotes = QStringLiteral("3 yard cad");
        // One stored photo has a relative path and the other a full address. The first is joined
        // to the storage base, the second is used as it stands; nothing serves it, so its image
        // ends in the failed state.
        given.existingPhotos = {OrderPhoto{QStringLiteral("fabric"), QStringLiteral("orders/a.jpg")},
                                OrderPhoto{QStringLiteral("design"),
                                           QStringLiteral("http://127.0.0.1:9/b.jpg")}};
        InventoryItem thread;
        thread.id = 1002;
        thread.name = QStringLiteral("Dun Madow 2");
        thread.unit = QStringLiteral("rool");
        given.inventoryUsage = {{thread, 2.5}};
        AddOrderItemArgs args;
        args.item = given;
        // Photos are allowed by the order here, yet no tiles appear: the line already has an id,
        // and that alone is enough to rule them out.
        args.allowPhotos = true;
        args.branchId = 11;
        GarmentLineFrame line(fx, args);
        QVERIFY(line.catalogueLoaded());
        QCOMPARE(line.offeredNames().constFirst(), QStringLiteral("Koofiyad"));
        QCOMPARE(line.offeredNames().size(), 6);
        QCOMPARE(line.page->appBar()->params().title, QStringLiteral("Beddel shayga"));
        // 2500 cents are shown as "25.0"; saving without touching the field must read that text
        // back as 2500 cents.
        QCOMPARE(line.page->priceField()->text(), QStringLiteral("25.0"));
        QCOMPARE(line.page->quantityField()->text(), QStringLiteral("3"));
        QVERIFY(!line.page->fabricPhotoTile());
        QVERIFY(line.page->photosNotice());
        const QList<QWidget *> photos = line.page->existingPhotoWidgets();
        QCOMPARE(photos.size(), 2);
        const auto *first = qobject_cast<NetworkImage *>(photos[0]);
        const auto *second = qobject_cast<NetworkImage *>(photos[1]);
        QCOMPARE(first->params().url.toString(), AppConfig::storageBase() + QStringLiteral("orders/a.jpg"));
        QCOMPARE(second->params().url.toString(), QStringLiteral("http://127.0.0.1:9/b.jpg"));
        QCOMPARE(first->accessibleName(), QStringLiteral("fabric"));
        QTRY_COMPARE(second->state(), NetworkImage::State::failed);
        QCOMPARE(line.page->materialsButton()->text(), QStringLiteral("Maaree Agabka Ku Baxay (1)"));
        QVERIFY(line.page->materialRows()->findChild<QLabel *>() != nullptr);
        // The rows' labels are searched by text, so the check holds wherever the amount stands in
        // a row: quantity 2.5 and unit "rool" give "2.5 rool".
        bool amountShown = false;
        for (const QLabel *label : line.page->materialRows()->findChildren<QLabel *>())
            amountShown = amountShown || label->text() == QStringLiteral("2.5 rool");
        QVERIFY(amountShown);

        const std::optional<NewOrderItem> saved = line.saved();
        QVERIFY(saved);
        QCOMPARE(saved->id, std::optional<qint64>(77));
        QCOMPARE(saved->lineId, 5u);
        QCOMPARE(saved->product, given.product);
        QCOMPARE(saved->price, Money::fromCents(2500));
        QCOMPARE(saved->fabricNotes, given.fabricNotes);
        QCOMPARE(saved->existingPhotos, given.existingPhotos);
        QCOMPARE(saved->inventoryUsage, given.inventoryUsage);
        QCOMPARE(saved->details, given.details);
    }

    // Photos are only for a new line of a new order.
    void photoTilesOffered_data() {
        QTest::addColumn<bool>("allowPhotos");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("offered");
        QTest::newRow("new order, new line") << true << false << true;
        QTest::newRow("new order, stored line") << true << true << false;
        QTest::newRow("edited order, new line") << false << false << false;
    }
    void photoTilesOffered() {
        QFETCH(bool, allowPhotos);
        QFETCH(bool, withId);
        QFETCH(bool, offered);
        AddOrderItemArgs args;
        args.allowPhotos = allowPhotos;
        NewOrderItem item;
        item.product = lineProduct(1, "A");
        item.quantity = 1;
        if (withId)
            item.id = 5;
        args.item = item;
        // Built directly, without fixture or navigator: the tiles and the notice are decided from
        // the arguments in the constructor. Exactly one of the two exists, so the checks below are
        // opposites.
        AddOrderItemScreen page(args);
        QCOMPARE(page.photosOffered(), offered);
        QCOMPARE(page.fabricPhotoTile() != nullptr, offered);
        QCOMPARE(page.photosNotice() != nullptr, !offered);
    }

    // A picked photo fills its tile; a cancelled pick changes nothing.
    void pickedPhotoFillsItsTile() {
        testing::AppFixture fx({900, 1000});
        auto picker = std::make_shared<ScriptedImagePicker>();
        // The page finds its picker through the registry, so the scripted one must be in place
        // before a photo is asked for; it is taken out again at the end so that later tests do not
        // get its answers.
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cloth.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(file));
        GarmentLineFrame line(fx, AddOrderItemArgs{});
        line.page->fabricPhotoTile()->click();
        fx.settle();
        auto *gallery = fx.window->findChild<QPushButton *>(QStringLiteral("galleryEntry"));
        QVERIFY(gallery);
        picker->answer = file;
        gallery->click();
        // The path is set first and the tile's picture is decoded separately, so each is waited
        // for on its own.
        QTRY_VERIFY_WITH_TIMEOUT(line.page->fabricImage().has_value(), pictureWait);
        QVERIFY(!line.page->designImage());
        QTRY_VERIFY_WITH_TIMEOUT(line.page->fabricPhotoTile()->property("picked").toBool(), pictureWait);
        // Kept at the size the order's photos are sent at, in the program's own folder.
        QCOMPARE(picker->asked.constFirst().maxSize, QSize(1600, 1600));
        const QString first = *line.page->fabricImage();
        QVERIFY(ImagePicker::isCopy(first));
        QVERIFY(first.startsWith(ImagePicker::copyFolder() + u'/'));
        // An empty answer stands for a cancelled pick. The argument true means the fabric photo,
        // false the design photo.
        picker->answer.reset();
        line.page->pickImage(true);
        fx.settle();
        QCOMPARE(*line.page->fabricImage(), first);
        // A file that is no picture is refused with a toast and the earlier photo stays.
        const QString broken = dir.filePath(QStringLiteral("cloth.jpg"));
        // The name ends in .jpg but the content is plain text, so the refusal has to come from
        // reading the file and not from its ending.
        QFile text(broken);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        picker->answer = broken;
        line.page->pickImage(true);
        QTRY_VERIFY_WITH_TIMEOUT(AppToast::current(), pictureWait);
        QCOMPARE(AppToast::current()->message(), QString("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."));
        QCOMPARE(*line.page->fabricImage(), first);
        AppToast::dismiss();
        PlatformRegistry::unregisterFacility<ImagePicker>();
    }

    // Copies picked on the page live as long as something needs them: a replaced one and those of a
    // page left without saving are deleted, those of a saved line stay. The tile picture is decoded
    // once, not on every refresh of the page.
    void pickedCopiesLastAsLongAsTheyAreNeeded() {
        testing::AppFixture fx({900, 1000});
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cloth.png"));
        // Larger than the 1600 by 1600 limit with sides of 4:3. The longer side is scaled from
        // 2400 to 1600, a factor of two thirds, so 1800 becomes 1200 and the copy measures 1600 by
        // 1200.
        QImage image(2400, 1800, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(file));
        picker->answer = file;
        // Declared outside the block so the paths can still be checked once the page and its frame
        // are gone.
        QStringList left;
        {
            GarmentLineFrame line(fx, AddOrderItemArgs{});
            line.page->pickImage(true);
            QTRY_VERIFY_WITH_TIMEOUT(line.page->fabricImage().has_value(), pictureWait);
            const QString first = *line.page->fabricImage();
            QCOMPARE(QImageReader(first).size(), QSize(1600, 1200));
            QTRY_VERIFY_WITH_TIMEOUT(line.page->fabricPhotoTile()->property("picked").toBool(), pictureWait);
            // Spoilt on the disk, the copy is not read again when the page refreshes.
            QFile spoilt(first);
            // Opening with Truncate empties the copy. A refresh that decoded it again would fail
            // and lose the tile's picture, so the tile still counting as picked after the language
            // change shows the first decoding is kept.
            QVERIFY(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
            spoilt.close();
            fx.theme->setLanguage(QStringLiteral("en"));
            fx.settle();
            QVERIFY(line.page->fabricPhotoTile()->property("picked").toBool());

            // The same source file is picked again and still gets a new path, so the earlier copy
            // can be deleted without touching the new one.
            line.page->pickImage(true);
            QTRY_VERIFY_WITH_TIMEOUT(line.page->fabricImage() != first, pictureWait);
            QVERIFY(!QFile::exists(first));
            line.page->pickImage(false);
            QTRY_VERIFY_WITH_TIMEOUT(line.page->designImage().has_value(), pictureWait);
            left = {*line.page->fabricImage(), *line.page->designImage()};
            QVERIFY(QFile::exists(left.at(0)) && QFile::exists(left.at(1)));
            // Leaves without saving. The wait for the page to be destroyed comes before the file
            // checks, since the copies are expected to go with it.
            fx.navigator->pop();
            QTRY_VERIFY(!line.page);
        }
        QVERIFY(!QFile::exists(left.at(0)));
        QVERIFY(!QFile::exists(left.at(1)));

        // Saved with the line: the copy goes with it.
        QPointer<AddOrderItemScreen> page = qobject_cast<AddOrderItemScreen *>(PageCatalogue::make(
            pages::AddOrderItem{}, QStringLiteral("x")));
        auto result = std::make_shared<std::optional<Navigator::Result>>();
        // Pushed without a GarmentLineFrame, whose constructor would sign in again; only its
        // watch() is used, to catch the saved line.
        GarmentLineFrame::watch(fx.navigator->push(page), result);
        fx.settle();
        QTRY_VERIFY(!page->offered().isEmpty());
        page->selectProduct(page->offered().constFirst());
        QTest::keyClicks(page->priceField()->lineEdit(), QStringLiteral("25"));
        page->pickImage(true);
        QTRY_VERIFY_WITH_TIMEOUT(page->fabricImage().has_value(), pictureWait);
        const QString kept = *page->fabricImage();
        page->saveItem();
        QTRY_VERIFY(result->has_value());
        QVERIFY(**result && (**result)->value<NewOrderItem>().fabricImage == kept);
        QTRY_VERIFY(!page);
        QVERIFY(QFile::exists(kept));
        // After the save the page no longer deletes the copy, so whoever holds the line has to;
        // here that is the test.
        ImagePicker::removeCopy(kept);
        QVERIFY(!QFile::exists(kept));
        PlatformRegistry::unregisterFacility<ImagePicker>();
    }

    // The materials button opens the picker of the line's branch with the line's materials; with the
    // customer's fabric it warns first; what the picker returns replaces the materials, and going
    // back keeps them.
    void materialsComeFromThePicker() {
        testing::AppFixture fx({900, 1000});
        AddOrderItemArgs args;
        args.branchId = 12;
        GarmentLineFrame line(fx, args);
        QVERIFY(line.catalogueLoaded());
        line.page->customerFabricSwitch()->setChecked(true);
        line.page->materialsButton()->click();
        fx.settle();
        QVERIFY(testing::shownToast().startsWith(QStringLiteral("Ogeysiis: Maadaama macmiilku dharka wato")));
        auto *picker = qobject_cast<SelectInventoryScreen *>(fx.navigator->topPage());
        QVERIFY(picker);
        QCOMPARE(picker->branchId(), std::optional<qint64>(12));
        QTRY_VERIFY(!picker->isLoading() && !picker->items().isEmpty());
        const qint64 first = picker->items().at(0).id;
        // Each quantity field is named after its material's id, which finds the right one whatever
        // the order of the rows.
        QLineEdit *edit = picker->findChild<QLineEdit *>(QStringLiteral("material-quantity-%1").arg(first));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("2.5"));
        picker->submit();
        QTRY_COMPARE(line.page->usages().size(), 1);
        QCOMPARE(line.page->usages().at(0).item.id, first);
        QCOMPARE(line.page->usages().at(0).quantityUsed, 2.5);
        QCOMPARE(line.page->materialsButton()->text(), QStringLiteral("Maaree Agabka Ku Baxay (1)"));

        // Reopened: the material is there with its quantity; going back changes nothing.
        line.page->materialsButton()->click();
        fx.settle();
        picker = qobject_cast<SelectInventoryScreen *>(fx.navigator->topPage());
        QVERIFY(picker);
        QCOMPARE(picker->quantityOf(first), 2.5);
        // Popping without submit returns no value, which the page must tell apart from a submitted
        // empty list: the first keeps the materials it had.
        fx.navigator->pop();
        fx.settle();
        QCOMPARE(line.page->usages().size(), 1);
        // Fills in only what the checks still need: a product, a price, and the notes because the
        // customer's fabric is switched on. The quantity keeps its starting value of 1.
        const std::optional<NewOrderItem> saved = [&] {
            line.page->selectProduct(lineProduct(1, "Khamiis"));
            line.type(line.page->priceField(), QStringLiteral("10"));
            line.type(line.page->fabricNotesField(), QStringLiteral("Maro buluug"));
            return line.saved();
        }();
        QVERIFY(saved);
        QCOMPARE(saved->inventoryUsage.size(), 1);
        QCOMPARE(saved->fabricNotes, std::optional<QString>(QStringLiteral("Maro buluug")));
    }

    void rendersInBothLanguages() {
        testing::AppFixture fx({900, 1100});
        GarmentLineFrame line(fx, AddOrderItemArgs{});
        QVERIFY(line.catalogueLoaded());
        // Switched on so that the fabric notes field, hidden by default, is part of both pictures.
        line.page->customerFabricSwitch()->setChecked(true);
        fx.settle();
        QVERIFY(!fx.grab(QStringLiteral("add_order_item_so")).isEmpty());
        fx.theme->setLanguage("en");
        fx.settle();
        QCOMPARE(line.page->saveButton()->text(), QStringLiteral("Save item"));
        QVERIFY(!fx.grab(QStringLiteral("add_order_item_en")).isEmpty());
    }
};

QUORVANE_TEST(TestAddOrderItemScreen)
#include "test_add_order_item_screen.moc"
