// Ordering through WhatsApp over real HTTP against the seeded demo: the item page (priced items and
// designs as a table, the cart it fills, the picture's address), the cart sheet (carts as a table:
// groups, labels, icons, the picker; quantities; the links at the recording launcher byte for byte in
// both languages) and the choose-tailor sheet (entries with a scripted position, the permission asked
// once, the demo customer's measurements, the phone's fallbacks, a link that cannot open, a choice
// before the measurements came).
#include "app_fixture.h"
#include "core/app_config.h"
#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "fake_service.h"
#include "pages/marketplace/cart_bottom_sheet.h"
#include "pages/marketplace/choose_tailor_sheet.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/product_detail_screen.h"
#include "seeded_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/async/page_scope.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <platform/platform_registry.h>
#include <platform/position_source.h>
#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Gives the folder for screenshots, or an empty string when QUORVANE_SHOTS is unset. Callers take
// an empty result as the sign to grab nothing, so a normal run writes no pictures.
QString orderingShots() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    // mkpath also makes missing parents and accepts a folder that exists. Saving a pixmap creates
    // no folder, so this has to come before the first save.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// A signed-in demo customer with a recording launcher and a scripted position, and a blank page on
// the navigator that the sheets open from.
struct Ordering {
    // Declared first and so destroyed last: the page scope and the two fakes below go away while
    // the application objects still stand.
    testing::AppFixture fx;
    // Shared with the platform registry, so the code under test calls the same object whose
    // recorded addresses the test reads afterwards.
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    std::shared_ptr<ScriptedPositionSource> position = std::make_shared<ScriptedPositionSource>();
    // A guarded pointer, because the page is handed to the navigator: it turns null if the page is
    // deleted elsewhere.
    QPointer<QWidget> home;
    PageScope scope;
    // Index of the first request made after the sign-in. The sign-in's own requests stay out of
    // the check that ordering sends nothing but reads.
    qsizetype afterSignIn = 0;

    // The order matters: the fakes are registered before the application does any work, the
    // request count is taken once the sign-in is over, and the window is shown with a page already
    // on the navigator. Failures use qFatal, since a QVERIFY here would leave just the constructor
    // and let the test run on a half-built fixture.
    Ordering() : fx({1280, 800}) {
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        PlatformRegistry::registerFacility<PositionSource>(position);
        // The default for tests that do not care about distances: a last known position is there,
        // so no current reading is needed. theEntriesFollowThePosition() takes it away for some of
        // its rows.
        position->lastKnown = Position{2.0400, 45.3200};
        if (!fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
        afterSignIn = fx.service.requests().size();
        home = new QWidget;
        fx.navigator->push(home);
        if (!fx.show())
            qFatal("the window did not show");
    }
    // The body runs before the members are destroyed, so the toast goes while its window still
    // exists. Unregistering keeps the next test from finding this one's launcher and position in
    // the process-wide registry.
    ~Ordering() {
        AppToast::dismiss();
        PlatformRegistry::unregisterFacility<UrlLauncher>();
        PlatformRegistry::unregisterFacility<PositionSource>();
    }
    MarketplaceProvider *market() const { return fx.registry->read<MarketplaceProvider>(); }
    // Blocks on the coroutine while the event loop keeps running, and gives false when the list of
    // tailors is still empty. Tests that choose a tailor call it before they open the sheet,
    // because the entries are built from what the provider holds.
    bool loadTailors() const {
        QCoro::waitFor(market()->fetchMarketplaceData());
        return !market()->topTailors().isEmpty();
    }
    // Adds the same item piece by piece, parsing it anew each time. Equal items join into one cart
    // line, so add(item, 2) gives one line of quantity 2 and not two lines.
    void add(const Json &item, int pieces = 1) const {
        for (int i = 0; i < pieces; ++i)
            market()->addToCart(MarketItem::fromJson(item));
    }
    QString topName() const { return fx.navigator->topRoute().name; }
    // Null when the page on top is of another type or already gone. This makes it usable as a
    // condition to poll while a sheet opens or closes.
    template <typename T>
    T *top() const {
        return qobject_cast<T *>(fx.navigator->topRoute().page.data());
    }
    // Starts the sheet's coroutine without waiting for its end, so the test can work on the open
    // sheet. Gives null if the sheet is not on top within 3 seconds; callers verify the result
    // before using it.
    CartBottomSheet *openCart() {
        scope.launch(CartBottomSheet::show(home));
        if (!QTest::qWaitFor([this] { return top<CartBottomSheet>() != nullptr; }, 3000))
            return nullptr;
        return top<CartBottomSheet>();
    }
    // Pushes the page the way the application's catalogue makes it, lets it settle, then casts it.
    // The result is null if the catalogue gave another kind of page.
    ProductDetailScreen *openItem(const Json &item) {
        fx.navigator->push(PageCatalogue::make(pages::ProductDetail{MarketItem::fromJson(item)}));
        testing::AppFixture::settle();
        return qobject_cast<ProductDetailScreen *>(fx.navigator->topPage());
    }
    // The choose-tailor sheet once its entries and measurements are in.
    ChooseTailorBottomSheet *readySheet() const {
        // Read again on each poll, since the sheet may not be on top yet when the waiting starts.
        ChooseTailorBottomSheet *sheet = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                sheet = top<ChooseTailorBottomSheet>();
                // The entries and the measurements arrive separately, so both flags must be down.
                // A test that holds the measurements back cannot use this helper and polls
                // isLoading() alone.
                return sheet && !sheet->isLoading() && !sheet->isLoadingMeasurement();
            },
            5000);
        // After a timeout `sheet` may point to a sheet that is still loading, so null is given
        // instead of it.
        return ready ? sheet : nullptr;
    }
    // Presses "Dooro" on the first entry whose title starts with `name`.
    bool choose(ChooseTailorBottomSheet *sheet, const QString &name) const {
        // True means that the button was pressed, not that a link went out: the opening follows
        // asynchronously, and callers wait for the launcher's record or for a toast. With several
        // matching titles the first in child order is taken.
        const QList<QWidget *> rows = sheet->findChildren<QWidget *>(QStringLiteral("chooseTailorEntry"));
        for (QWidget *row : rows) {
            auto *title = row->findChild<QLabel *>(QStringLiteral("chooseTailorEntryTitle"));
            if (title && title->text().startsWith(name)) {
                QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("chooseTailorSend")),
                                  Qt::LeftButton);
                return true;
            }
        }
        // No title matched, for example because the entry is missing or the sheet is in another
        // language than the name given.
        return false;
    }
};

using testing::AppFixture;

// The business id is fixed at 21, so items made here with the same number fall into one checkout
// group. The price is passed as Json so that a test can send a number, 25, or a text, "12.5". A
// null phone leaves the key out of the item instead of sending a null.
Json shopItem(qint64 id, const char *title, Json price, const char *shop, const char *phone) {
    Json item{{"id", id},          {"title", title},
              {"price", price},    {"business", {{"id", 21}, {"business_name", shop}}},
              {"business_id", 21}, {"is_template", false}};
    if (phone)
        item["whatsapp_number"] = phone;
    return item;
}
// A design in spite of its price of 25, because is_template is 1. The price still counts in the
// cart: two pieces make the 50.00 that theCartsDesignsGoToABranchWithTheirTotal() expects.
Json designItem(qint64 id, const char *title) {
    return Json{{"id", id},
                {"title", title},
                {"price", 25},
                {"is_template", 1},
                {"images", Json::array({"market/d.png"})}};
}

// The link for two Khamiis Cad at 25 and one Shaati at 12.5: 2 x 25.00 + 12.50 = 62.50. The local
// number 0612345678 has lost its 0 and gained 252. Spaces are written as plus signs and brackets
// are escaped here, unlike the choose-tailor links, which use %20 and leave brackets as they are.
const QByteArray somaliShopLink =
    "https://wa.me/252612345678?text=Fadlan+waxaan+rabaa+inaan+dalbado+dharkan%3A%0A%0A"
    "-+Khamiis+Cad+%28x2%29+-+%2425.00%0A-+Shaati+%28x1%29+-+%2412.50%0A%0A"
    "Wadarta+Guud%3A+%2462.50%0A%0AKani+waa+dalab+ka+yimid+QuorvaMarkets.";
// The same cart, number and amounts as the Somali link; the wording alone follows the language.
const QByteArray englishShopLink =
    "https://wa.me/252612345678?text=I+would+like+to+order+these+clothes%3A%0A%0A"
    "-+Khamiis+Cad+%28x2%29+-+%2425.00%0A-+Shaati+%28x1%29+-+%2412.50%0A%0A"
    "Grand+total%3A+%2462.50%0A%0AThis+order+came+from+QuorvaMarkets.";

} // namespace

// Each test function builds its own Ordering, and a table test builds one per row, so carts,
// recorded links and the chosen language do not pass from one case to the next.
class TestMarketOrdering : public QObject {
    Q_OBJECT

private slots:
    // ---- the item page ----

    void theItemPageAsATable_data() {
        // Items are written as JSON text and parsed in the test, which lets the rows differ in the
        // type of a value (0, "0.00", 25.00 as text) and in keys that are absent.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("design");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("seller");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picture"); // empty: none; "storage:" the storage base
        // A price of 0 is enough to make a design. The seller label then shows the market's own
        // text even though the item names the business Sahra, and the relative picture path gets
        // the storage base in front.
        QTest::newRow("price 0, not a template")
            << R"({"id":1,"title":"Khamiis","price":0,"is_template":false,"images":["items/a.jpg"],
                   "business":{"id":4,"business_name":"Sahra"}})"
            << true << "Nashqad / Fikrad"
            << "Dharka QuorvaMarkets"
            << "Meeqaad igu toleysaan?"
            << "storage:items/a.jpg";
        // The text "0.00" has to be read as a number to count as zero; comparing it with "0" would
        // miss it.
        QTest::newRow("price text 0.00")
            << R"({"id":2,"title":"Dirac","price":"0.00","is_template":false})" << true << "Nashqad / Fikrad"
            << "Dharka QuorvaMarkets"
            << "Meeqaad igu toleysaan?"
            << "";
        // The template mark wins over a real price and may come as the number 1 instead of true. A
        // picture with a full address is used unchanged.
        QTest::newRow("template 1 at 25.00")
            << R"({"id":3,"title":"Macawis","price":"25.00","is_template":1,)"
               R"("images":["http://cdn.example/m.png"]})"
            << true << "Nashqad / Fikrad"
            << "Dharka QuorvaMarkets"
            << "Meeqaad igu toleysaan?"
            << "http://cdn.example/m.png";
        // With both a business and a tailor name present, the business name is shown. An empty
        // list of images counts as no picture.
        QTest::newRow("priced, business seller")
            << R"({"id":4,"title":"Shaati","price":"18.75","business":{"id":4,"business_name":"Sahra"},
                   "tailor_name":"Cabdi","images":[]})"
            << false << "$18.75"
            << "Sahra"
            << "Ku Dar Dambiisha"
            << "";
        // The price appears as it was sent: 12.5 gives $12.5, without a padded second decimal.
        QTest::newRow("priced, tailor name seller")
            << R"({"id":5,"title":"Jaakad","price":12.5,"tailor_name":"Cabdi"})" << false << "$12.5"
            << "Cabdi"
            << "Ku Dar Dambiisha"
            << "";
        // A price that cannot be read is not treated as 0: the item stays a priced one, its text
        // is shown behind the dollar sign, and it can still go into the cart.
        QTest::newRow("priced, no seller, unreadable price")
            << R"({"id":6,"price":"qiimo wac"})" << false << "$qiimo wac"
            << "Xarqaanle"
            << "Ku Dar Dambiisha"
            << "";
    }
    void theItemPageAsATable() {
        QFETCH(QString, item);
        QFETCH(bool, design);
        QFETCH(QString, mark);
        QFETCH(QString, seller);
        QFETCH(QString, action);
        QFETCH(QString, picture);
        Ordering o;
        // Filled in here because the data function runs before this row's Ordering exists.
        picture.replace(QStringLiteral("storage:"), AppConfig::storageBase());
        ProductDetailScreen *page = o.openItem(Json::parse(item.toStdString()));
        QVERIFY(page);
        QCOMPARE(page->isDesign(), design);
        QCOMPARE(page->markLabel()->text(), mark);
        QCOMPARE(page->sellerLabel()->text(), seller);
        QCOMPARE(page->actionButton()->text(), action);
        QCOMPARE(page->picture()->height(), ItemPictureBox::boxHeight);
        // An item without a picture has no address at all; the empty QUrl turns that into the
        // empty text used in the table.
        QCOMPARE(page->picture()->url().value_or(QUrl()).toString(), picture);
        if (picture.isEmpty())
            QCOMPARE(page->picture()->state(), ItemPictureBox::State::none);
        // One button serves both kinds of item: a design opens the choose-tailor sheet, a priced
        // item goes straight into the cart.
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        if (design) {
            // The enquiry: the picture's full address (none without one), the title; the cart stays empty.
            QTRY_VERIFY(o.top<ChooseTailorBottomSheet>());
            const TailorEnquiry &enquiry = o.top<ChooseTailorBottomSheet>()->enquiry();
            QVERIFY(enquiry.isTemplate);
            QVERIFY(!enquiry.cartItems);
            QCOMPARE(enquiry.imageUrl.value_or(QString()), picture);
            QCOMPARE(enquiry.title, page->item().title);
            QVERIFY(o.market()->cart().isEmpty());
        } else {
            QCOMPARE(o.market()->cartCount(), 1);
        }
    }

    // The item has no title and no description, and its seller name contains markup. The page must
    // fill the gaps with texts in the current language and show the name letter by letter.
    void theItemPageTextsFallBackAndAreShownAsSent() {
        Ordering o;
        ProductDetailScreen *page =
            o.openItem(Json{{"id", 9}, {"price", 5}, {"tailor_name", "<b>Cabdi</b>"}});
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Magac La'aan"));
        // A QLabel left on automatic format would read the tags and show a bold name without them,
        // so the format is checked as well as the text.
        QCOMPARE(page->sellerLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(page->sellerLabel()->text(), QStringLiteral("<b>Cabdi</b>"));
        QVERIFY(page->descriptionLabel()->text().contains(
            QStringLiteral("Warbixin dheeri ah lagama hayo dharkan")));
        // The open page follows the language without being opened again. The title shows that the
        // fallback is worked out anew and was not stored as the item's own title.
        o.fx.theme->setLanguage(QStringLiteral("en"));
        QTRY_COMPARE(page->actionButton()->text(), QStringLiteral("Add to cart"));
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("No name"));
    }

    void addingTwiceGivesOneLineOfTwoAndTwoToasts() {
        Ordering o;
        ProductDetailScreen *page = o.openItem(shopItem(7, "Khamiis Cad", Json(25), "Sahra", "0612345678"));
        QVERIFY(page);
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        QCOMPARE(testing::shownToast(), QStringLiteral("Khamiis Cad ayaa lagu daray dambiisha!"));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        // Both toasts carry the same text, so a second one can be told from the first just by
        // being another object.
        const QPointer<AppToast> first = AppToast::current();
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        // The first toast may be deleted by now, which makes `first` null. The leading check is
        // needed then, because it demands that a toast is really there.
        QVERIFY(AppToast::current() && AppToast::current() != first.data());
        QCOMPARE(testing::shownToast(), QStringLiteral("Khamiis Cad ayaa lagu daray dambiisha!"));
        QCOMPARE(o.market()->cart().size(), 1);
        // The second press raised the quantity of the existing line: one line with two pieces.
        QCOMPARE(o.market()->cart().first().quantity, 2);
        QCOMPARE(o.fx.navigator->topPage(), page); // the page stays
    }

    void theItemPagePictureLoadsFromTheDemoStorage() {
        Ordering o;
        // The demo draws the market's pictures; a missing one ends as the broken-image sign.
        const QString origin = o.fx.service.origin();
        // The address is built from the running service's origin, so the picture is fetched over
        // HTTP like any other.
        ProductDetailScreen *page = o.openItem(
            Json{{"id", 8},
                 {"price", 5},
                 {"images", Json::array({(origin + "/storage/market/item-101.png").toStdString()})}});
        QVERIFY(page);
        QTRY_COMPARE(page->picture()->state(), ItemPictureBox::State::loaded);
        ProductDetailScreen *missing = o.openItem(
            Json{{"id", 9},
                 {"price", 5},
                 {"images", Json::array({(origin + "/storage/market/missing.png").toStdString()})}});
        // A request that fails must end in its own state: neither `none`, which means an item
        // without a picture, nor a loading that never finishes.
        QTRY_COMPARE(missing->picture()->state(), ItemPictureBox::State::failed);
        if (const QString folder = orderingShots(); !folder.isEmpty())
            o.fx.window->grab().save(folder + QStringLiteral("/item-page-missing-picture.png"));
    }

    // The item page's picture fills its box whatever its size (a small one scaled up smoothly, a
    // large one down), cut from the bottom and equally from both sides: its top centre always shows,
    // in a wide window and in a narrow one.
    void theItemPagePictureFillsItsBox_data() {
        // The sizes cover the ways of fitting: a 48 pixel square has to grow, the 1800 x 300
        // picture loses its sides, and the 240 x 900 one loses its bottom.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("48 px, wide window") << QSize(48, 48) << 1280;
        QTest::newRow("48 px, narrow window") << QSize(48, 48) << 420;
        QTest::newRow("wide picture, narrow window") << QSize(1800, 300) << 420;
        QTest::newRow("tall picture") << QSize(240, 900) << 1280;
    }
    void theItemPagePictureFillsItsBox() {
        QFETCH(QSize, picture);
        QFETCH(int, windowWidth);
        Ordering o;
        // Done before the page opens, so that its first layout already has this width.
        o.fx.window->resize(windowWidth, 800);
        // Nine cells of their own colour: the top, middle and bottom third of the left, middle and
        // right third.
        const QList<QColor> cells{Qt::red,   Qt::green,  Qt::blue,  Qt::yellow, Qt::magenta,
                                  Qt::cyan,  Qt::black,  Qt::white, Qt::gray};
        QImage source(picture, QImage::Format_RGB32);
        // The inner division must round down before it is multiplied by 3, as it gives the row. In
        // a 48 x 48 picture the pixel x = 40, y = 24 has row 72 / 48 = 1 and column 120 / 48 = 2,
        // so cell 5, cyan.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                source.setPixelColor(
                    x, y, cells.at(3 * (3 * y / picture.height()) + 3 * x / picture.width()));
        QByteArray png;
        // The picture is encoded in memory. PNG loses nothing, so colour differences found later
        // come from the scaling and not from the file.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buffer, "PNG"));
        o.fx.service.on("GET", "/storage/market/cells.png", Response::text(200, png, "image/png"));
        const std::string address = (o.fx.service.origin() + "/storage/market/cells.png").toStdString();
        ProductDetailScreen *page =
            o.openItem(Json{{"id", 8}, {"price", 5}, {"images", Json::array({address})}});
        QVERIFY(page);
        QTRY_COMPARE(page->picture()->state(), ItemPictureBox::State::loaded);
        // The loaded state says that the data is there; settling gives layout and painting their
        // turn before the grab.
        o.fx.settle();
        const QImage shown = page->picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grab is in device pixels while the box is measured in logical ones. On a screen with
        // ratio 2 the point (4, 4) is found at pixel (8, 8).
        const qreal ratio = shown.devicePixelRatio();
        const QSizeF box = page->picture()->size();
        // The larger of the two ratios fills the box in both directions and lets the other
        // direction overflow; the smaller one would leave empty strips.
        const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        // The part cut off on the left, in picture pixels. For a box of 400 x 300 and the 1800 x
        // 300 picture the scale is max(0.22, 1) = 1 and left is (1800 - 400) / 2 = 700, so columns
        // 700 to 1100 show. There is no such shift for y, because the top is kept.
        const double left = (picture.width() - box.width() / scale) / 2; // the top centre is kept
        int checked = 0;
        // The four corners, the top centre and the middle, a few pixels in from the edges.
        // Together they would show a wrong scale, a shift to one side or a cut at the top.
        for (const QPointF at : {QPointF(4, 4), QPointF(box.width() - 5, 4), QPointF(4, box.height() - 5),
                                 QPointF(box.width() - 5, box.height() - 5), QPointF(box.width() / 2, 4),
                                 QPointF(box.width() / 2, box.height() / 2)}) {
            // Goes back from a point in the box to the picture pixel it should show: undo the
            // scale, then add what was cut off on the left.
            const double sx = left + at.x() / scale;
            const double sy = at.y() / scale;
            const double cellWidth = picture.width() / 3.0;
            const double cellHeight = picture.height() / 3.0;
            // Near a border between two cells (not the picture's own edge).
            const auto nearEdge = [](double v, double cell) {
                // Looks at the two inner borders, at one and two cell widths. With 48 pixels the
                // cells are 16 wide, so positions within 1.5 of 16 or 32 are left out.
                return std::abs(v - cell) < 1.5 || std::abs(v - 2 * cell) < 1.5;
            };
            if (nearEdge(sx, cellWidth) || nearEdge(sy, cellHeight))
                continue; // smoothing blends the cells there
            // The same numbering as in the painting loop: three times the row plus the column.
            const QColor expected = cells.at(3 * int(sy / cellHeight) + int(sx / cellWidth));
            const QColor got = shown.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
            // Smoothing may shift a colour a little, so 30 of 255 is allowed per channel. The nine
            // colours lie further apart than that in at least one channel, so a neighbouring cell
            // cannot pass for the right one.
            QVERIFY2(std::abs(got.red() - expected.red()) <= 30 &&
                         std::abs(got.green() - expected.green()) <= 30 &&
                         std::abs(got.blue() - expected.blue()) <= 30,
                     qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(got.name(), expected.name())));
            ++checked;
        }
        // Points near a border are skipped above; this makes sure that at least four of the six
        // were really compared.
        QVERIFY(checked >= 4);
    }

    // ---- the cart sheet ----

    void cartsAsATable_data() {
        QTest::addColumn<QString>("cart"); // s: shop item of Sahra, t: design, n: shop item without a name
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("storefront");
        QTest::addColumn<QStringList>("pickerRows"); // empty: no picker
        // Two items with the same business and number form one group, so the checkout button can
        // act at once and names WhatsApp directly.
        QTest::newRow("two items of one shop") << "ss"
                                               << "Dalbo via WhatsApp" << false << QStringList();
        // Designs form a single group as well, but one without a shop: the button leads to the
        // choice of a tailor.
        QTest::newRow("designs only") << "tt"
                                      << "Dooro Xarqaanle kuu tola" << true << QStringList();
        // Two groups need the picker, and the designs are listed before the shop.
        QTest::newRow("a design and a shop item")
            << "ts"
            << "Dooro dalabka aad dirayso" << true << QStringList{"Dooro Xarqaanle kuu tola", "Sahra"};
        // Two shops also need the picker, without the storefront because there is no design. The
        // shop that sent no name gets the general word for a tailor.
        QTest::newRow("a shop without a name")
            << "sn"
            << "Dooro dalabka aad dirayso" << false << QStringList{"Sahra", "Xarqaanle"};
    }
    void cartsAsATable() {
        QFETCH(QString, cart);
        QFETCH(QString, label);
        QFETCH(bool, storefront);
        QFETCH(QStringList, pickerRows);
        Ordering o;
        // Needed for the carts with designs, whose checkout ends in the choose-tailor sheet.
        QVERIFY(o.loadTailors());
        qint64 id = 1;
        // Every item gets its own id, so "ss" makes two lines and not one of quantity 2. The last
        // kind has another business id and number than Sahra's, which puts it into a group of its
        // own.
        for (QChar kind : cart) {
            if (kind == u's')
                o.add(shopItem(id++, "Khamiis Cad", Json(25), "Sahra", "0612345678"));
            else if (kind == u't')
                o.add(designItem(id++, "Nashqad"));
            else
                o.add(Json{{"id", id++},
                           {"title", "Funaanad"},
                           {"price", 10},
                           {"business_id", 40},
                           {"whatsapp_number", "0617000000"}});
        }
        // A copy taken before the sheet opens, so later changes to the provider's cart do not
        // reach it.
        const QList<CartItem> before = o.market()->cart();
        CartBottomSheet *sheet = o.openCart();
        QVERIFY(sheet);
        QCOMPARE(o.fx.navigator->topRoute().kind, RouteKind::BottomSheet);
        QCOMPARE(sheet->checkoutButton()->text(), label);
        QCOMPARE(sheet->showsStorefront(), storefront);
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        if (!pickerRows.isEmpty()) {
            QTRY_COMPARE(o.topName(), QStringLiteral("cartGroupPicker"));
            QWidget *picker = o.fx.navigator->topRoute().page;
            QStringList titles;
            // Collected in child order and compared as a list, so the order of the groups is
            // checked along with their names.
            for (QLabel *title : picker->findChildren<QLabel *>(QStringLiteral("cartGroupTitle")))
                titles << title->text();
            QCOMPARE(titles, pickerRows);
            // Dismissing the picker sends nothing.
            o.fx.navigator->pop();
            // Gives anything that the dismissal might have started the time to run. Without it the
            // empty records below would prove little.
            AppFixture::settle();
            QCOMPARE(o.topName(), QStringLiteral("CartBottomSheet"));
            QVERIFY(o.launcher->launched.isEmpty());
            QVERIFY(o.launcher->asked.isEmpty());
        } else if (storefront) {
            // The designs go to the choose-tailor sheet in cart mode, over the cart.
            QTRY_VERIFY(o.top<ChooseTailorBottomSheet>());
            const TailorEnquiry &enquiry = o.top<ChooseTailorBottomSheet>()->enquiry();
            QVERIFY(!enquiry.isTemplate);
            // Cart mode means that the lines travel with the enquiry: both designs are in it, and
            // it is not marked as a question about a single template.
            QVERIFY(enquiry.cartItems && enquiry.cartItems->size() == 2);
            QVERIFY(o.launcher->launched.isEmpty());
        } else {
            // Opened at once, without asking first; the sheet stays open and the cart as it was.
            QTRY_COMPARE(o.launcher->launched.size(), 1);
            // The cart's shop link is opened without first asking whether it can be. The
            // choose-tailor sheet does ask, as aDesignEnquiryWithTheMeasurements() checks.
            QVERIFY(o.launcher->asked.isEmpty());
            QCOMPARE(o.top<CartBottomSheet>(), sheet);
        }
        QCOMPARE(o.market()->cart().size(), before.size());
        // Nothing was sent to the service: every request since the sign-in was a read.
        const QList<fake::Request> &requests = o.fx.service.requests();
        for (qsizetype i = o.afterSignIn; i < requests.size(); ++i)
            QCOMPARE(requests.at(i).method, QByteArray("GET"));
    }

    // The cart mixes a design with two lines of one shop. Choosing the shop must send the shop's
    // lines and leave the design out of both the text and the total.
    void thePickerSendsTheChosenShopsLines() {
        Ordering o;
        o.add(designItem(1, "Nashqad"));
        o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "0612345678"), 2);
        o.add(shopItem(3, "Shaati", Json("12.5"), "Sahra", "0612345678"));
        CartBottomSheet *sheet = o.openCart();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        QTRY_COMPARE(o.topName(), QStringLiteral("cartGroupPicker"));
        QWidget *picker = o.fx.navigator->topRoute().page;
        // The row's name carries the group's key: the business id 21 and the number in its
        // international form, not as the item sent it.
        auto *shopRow =
            picker->findChild<QPushButton *>(QStringLiteral("checkout-group-shop:21:252612345678"));
        QVERIFY(shopRow);
        // The titles on one line and the group's total below: 2 x 25 + 12.5 = 62.50. The design's
        // 25 is not part of it.
        QCOMPARE(shopRow->findChild<QLabel *>(QStringLiteral("cartGroupSubtitle"))->text(),
                 QStringLiteral("Khamiis Cad, Shaati\n$62.50"));
        // Both lines of the subtitle are drawn whole in the row: the titles and the total under them.
        for (QPushButton *row : picker->findChildren<QPushButton *>()) {
            // The picker may hold buttons that are not groups; those have no subtitle to measure.
            if (!row->objectName().startsWith(u"checkout-group-"))
                continue;
            auto *subtitle = row->findChild<QLabel *>(QStringLiteral("cartGroupSubtitle"));
            QTRY_VERIFY(subtitle->isVisible());
            // A label lower than its size hint would cut off its second line, the one with the
            // total.
            QVERIFY2(subtitle->height() >= subtitle->sizeHint().height(), qPrintable(row->objectName()));
            QVERIFY2(row->rect().contains(subtitle->geometry()), qPrintable(row->objectName()));
        }
        if (const QString shots = qEnvironmentVariable("QUORVANE_SHOTS"); !shots.isEmpty())
            o.fx.window->grab().save(shots + QStringLiteral("/cart-picker.png"));
        QVERIFY(picker->findChild<QPushButton *>(QStringLiteral("checkout-group-TEMPLATE")));
        QTest::mouseClick(shopRow, Qt::LeftButton);
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        QCOMPARE(o.launcher->launched.first().toEncoded(), somaliShopLink);
        // The choice closed the picker, while the cart sheet below it stayed open.
        QCOMPARE(o.topName(), QStringLiteral("CartBottomSheet"));
        // One design, two Khamiis Cad and one Shaati: sending an order takes nothing out of the
        // cart.
        QCOMPARE(o.market()->cartCount(), 4);
    }

    // One open sheet is used for three orders in a row: in Somali, in English, and with a launcher
    // that fails. The cart stays the same throughout, so the links can differ in their wording
    // alone.
    void theShopLinkByteForByteInBothLanguages() {
        Ordering o;
        o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "0612345678"), 2);
        o.add(shopItem(3, "Shaati", Json("12.5"), "Sahra", "0612345678"));
        CartBottomSheet *sheet = o.openCart();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        QCOMPARE(o.launcher->launched.at(0).toEncoded(), somaliShopLink);
        o.fx.theme->setLanguage(QStringLiteral("en"));
        // The new button text shows that the sheet has taken over the language; pressing earlier
        // could send the Somali text again.
        QTRY_COMPARE(sheet->checkoutButton()->text(), QStringLiteral("Order via WhatsApp"));
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        QTRY_COMPARE(o.launcher->launched.size(), 2);
        QCOMPARE(o.launcher->launched.at(1).toEncoded(), englishShopLink);
        // A launcher that does not open the link: the error toast, the sheet and the cart unchanged.
        o.launcher->opens = false;
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        // The toast uses the current language, which is English by now.
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Cannot open WhatsApp"));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(o.top<CartBottomSheet>(), sheet);
        QCOMPARE(o.market()->cartCount(), 3);
    }

    // Five digits make no usable number. The order stops with an error before any link is handed
    // over, and the cart keeps the item.
    void aShopWithoutAUsableNumberOpensNothing() {
        Ordering o;
        o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "12345"));
        CartBottomSheet *sheet = o.openCart();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->checkoutButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Lambarka xarqaanka maqan ama sax ma aha."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(o.launcher->launched.isEmpty());
        QCOMPARE(o.market()->cartCount(), 1);
    }

    // Starts with 2 pieces at 25 and 3 at 12.5: 5 pieces and 50 + 37.50 = 87.50. The plus and
    // minus buttons then take the cart up to 6 pieces and down to none.
    void quantitiesCountAndTheLastRemovalEmptiesTheSheet() {
        Ordering o;
        o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "0612345678"), 2);
        o.add(shopItem(3, "Shaati", Json("12.5"), "Sahra", "0612345678"), 3);
        CartBottomSheet *sheet = o.openCart();
        QVERIFY(sheet);
        QCOMPARE(sheet->countPill()->text(), QStringLiteral("5 Qaybood"));
        QCOMPARE(sheet->totalLabel()->text(), QStringLiteral("$87.50"));
        QCOMPARE(sheet->lineRows().size(), 2);
        // A line shows its unit price as sent, while the total always has two decimals in these
        // checks.
        QCOMPARE(sheet->lineRows().at(1)->findChild<QLabel *>(QStringLiteral("cartLinePrice"))->text(),
                 QStringLiteral("$12.5"));
        // Finds the row again for each press, so a row that the last change replaced is never
        // pressed through an old pointer.
        const auto press = [&](int row, const char *button) {
            QTest::mouseClick(
                sheet->lineRows().at(row)->findChild<QAbstractButton *>(QString::fromLatin1(button)),
                Qt::LeftButton);
        };
        press(0, "cartLinePlus"); // no upper limit
        QTRY_COMPARE(o.market()->cart().at(0).quantity, 3);
        QTRY_COMPARE(sheet->countPill()->text(), QStringLiteral("6 Qaybood"));
        // One more piece at 25 on top of 87.50.
        QCOMPARE(sheet->totalLabel()->text(), QStringLiteral("$112.50"));
        for (int i = 0; i < 3; ++i) {
            press(0, "cartLineMinus");
            // Waiting after each press keeps the clicks from running ahead of the cart. From 6
            // pieces the counts are 5, 4 and 3, and the third press takes the first line from
            // quantity 1 to nothing.
            QTRY_COMPARE(o.market()->cartCount(), 5 - i);
        }
        // At quantity 1 the minus removed the line.
        QCOMPARE(o.market()->cart().size(), 1);
        QCOMPARE(sheet->lineRows().size(), 1);
        QVERIFY(sheet->footer()->isVisible());
        // The remaining line, three Shaati, has moved up to row 0. Its counts go 2, 1, 0.
        for (int i = 0; i < 3; ++i) {
            press(0, "cartLineMinus");
            QTRY_COMPARE(o.market()->cartCount(), 2 - i);
        }
        QVERIFY(o.market()->cart().isEmpty());
        QVERIFY(sheet->emptyState()->isVisible());
        // An empty cart has nothing to order, so the footer is hidden along with the checkout, and
        // the empty state takes its place.
        QVERIFY(!sheet->footer()->isVisible());
        QCOMPARE(sheet->countPill()->text(), QStringLiteral("0 Qaybood"));
    }

    // Opens the cart the way a customer does, from the shell's button, and not through openCart().
    // The result must be the same bottom sheet.
    void theHomesCartButtonOpensTheCartSheet() {
        Ordering o;
        o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "0612345678"));
        auto *shell = new CustomerMainScreen;
        o.fx.navigator->push(shell);
        QTRY_VERIFY(shell->findChild<QAbstractButton *>(QStringLiteral("customerCartButton")));
        QTest::mouseClick(shell->findChild<QAbstractButton *>(QStringLiteral("customerCartButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(o.top<CartBottomSheet>());
        QCOMPARE(o.fx.navigator->topRoute().kind, RouteKind::BottomSheet);
        const int sheetHeight = o.top<CartBottomSheet>()->window() ? o.top<CartBottomSheet>()->height() : 0;
        // The limit is a share of the navigator's height. The extra pixel allows for rounding when
        // that share is not a whole number.
        QVERIFY2(sheetHeight <= o.fx.navigator->height() * CartBottomSheet::heightFactor + 1,
                 qPrintable(QString::number(sheetHeight)));
    }

    // ---- the choose-tailor sheet ----

    void theEntriesFollowThePosition_data() {
        QTest::addColumn<int>("check");    // PositionPermission
        QTest::addColumn<int>("answer");   // of the request
        QTest::addColumn<bool>("known");   // a last known position
        QTest::addColumn<bool>("current"); // the current reading gives one
        QTest::addColumn<int>("requests"); // permission requests
        QTest::addColumn<int>("readings"); // current readings
        QTest::addColumn<bool>("located");
        const int granted = int(PositionPermission::granted), denied = int(PositionPermission::denied),
                  refusedForever = int(PositionPermission::deniedForever);
        // A last known position is enough: no current reading is made, although one would fail in
        // this row.
        QTest::newRow("last known") << granted << granted << true << false << 0 << 0 << true;
        QTest::newRow("no last known, the current") << granted << granted << false << true << 0 << 1 << true;
        // The single reading fails. The entries still come, just without distances.
        QTest::newRow("no position at all") << granted << granted << false << false << 0 << 1 << false;
        // After the permission is given, the last known position is used, so there is one request
        // and no reading.
        QTest::newRow("denied, asked once, granted") << denied << granted << true << false << 1 << 0 << true;
        // Positions are on offer here, but after the refusal neither may be used.
        QTest::newRow("denied, asked once, refused") << denied << denied << true << true << 1 << 0 << false;
        // The scripted answer would be yes, which makes a wrongly asked question visible in two
        // ways: one request counted and distances shown.
        QTest::newRow("denied for ever, not asked")
            << refusedForever << granted << true << true << 0 << 0 << false;
    }
    void theEntriesFollowThePosition() {
        QFETCH(int, check);
        QFETCH(int, answer);
        QFETCH(bool, known);
        QFETCH(bool, current);
        QFETCH(int, requests);
        QFETCH(int, readings);
        QFETCH(bool, located);
        Ordering o;
        QVERIFY(o.loadTailors());
        // The script must be complete before the sheet is launched, since the sheet looks for a
        // position while it loads.
        o.position->checkAnswer = PositionPermission(check);
        o.position->requestAnswer = PositionPermission(answer);
        if (!known)
            o.position->lastKnown.reset();
        o.position->reading = current
                                  ? PositionReading{Position{2.0400, 45.3200}, PositionReading::Failure::none}
                                  : PositionReading{std::nullopt, PositionReading::Failure::timedOut};
        // A design enquiry without picture, title or cart lines: the least the sheet can be opened
        // with.
        o.scope.launch(ChooseTailorBottomSheet::show(
            o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        QCOMPARE(o.position->permissionRequests, requests);
        QCOMPARE(o.position->requests.size(), readings);
        // The loop is empty in rows without a reading. Where there is one, it must ask for high
        // accuracy and give up after 10 seconds.
        for (const PositionRequest &request : o.position->requests) {
            QVERIFY(request.highAccuracy);
            QCOMPARE(request.timeout, std::chrono::milliseconds(10000));
        }
        // The first page of the demo's tailors: two with two branches, two with a branch at 0, two with
        // an unreadable latitude, four without branches.
        const QList<TailorBranchEntry> &entries = sheet->entries();
        // Two tailors with two branches give 4 entries, two with a branch at 0 and two with an
        // unreadable latitude give 4 more, and the four without branches give one each: 12.
        QCOMPARE(entries.size(), 12);
        QCOMPARE(sheet->chooseButtons().size(), 12);
        const auto finite = std::count_if(entries.cbegin(), entries.cend(),
                                          [](const TailorBranchEntry &e) { return e.hasDistance(); });
        // Just the four branches with usable coordinates get a distance. A latitude of 0 or an
        // unreadable one counts as no position, not as a place far away.
        QCOMPARE(finite, located ? 4 : 0);
        // Holds with and without a position. Entries without a distance need a value that sorts
        // after real ones; NaN would fail this comparison.
        for (int i = 1; i < entries.size(); ++i)
            QVERIFY(entries.at(i - 1).distance <= entries.at(i).distance);
        const QList<QLabel *> distances =
            sheet->findChildren<QLabel *>(QStringLiteral("chooseTailorDistance"));
        if (located) {
            // Hodan's branch, 0.9 km from the position: the nearest.
            QCOMPARE(entries.first().branch->name, QStringLiteral("Laanta Hodan"));
            // Below one kilometre the distance is written in metres.
            QVERIFY2(distances.first()->text().endsWith(QStringLiteral(" m u jirta")),
                     qPrintable(distances.first()->text()));
        }
        // The last entry has no distance in any of the rows, so it shows a general text in place
        // of a number.
        QCOMPARE(distances.last()->text(), QStringLiteral("Xarun firfircoon"));
        // An entry without a branch stands for the tailor's main workshop, one for each tailor
        // that lists no branches.
        const int mains = std::count_if(entries.cbegin(), entries.cend(),
                                        [](const TailorBranchEntry &e) { return !e.branch; });
        QCOMPARE(mains, 4);
    }

    // loadTailors() is left out on purpose. The sheet must finish loading with an empty list and
    // say so, instead of waiting for tailors.
    void noTailorsLoadedShowsNoBranches() {
        Ordering o;
        o.scope.launch(ChooseTailorBottomSheet::show(
            o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        QVERIFY(sheet->entries().isEmpty());
        QVERIFY(sheet->findChild<QLabel *>(QStringLiteral("chooseTailorEmpty")));
    }

    // Follows one enquiry from the item page through the sheet to the link. The price of 0 makes
    // the item a design, and its title and picture have to reach the message.
    void aDesignEnquiryWithTheMeasurements() {
        Ordering o;
        QVERIFY(o.loadTailors());
        ProductDetailScreen *page = o.openItem(Json{
            {"id", 5}, {"title", "Nashqad Cusub"}, {"price", 0}, {"images", Json::array({"market/x.png"})}});
        QVERIFY(page);
        QTest::mouseClick(page->actionButton(), Qt::LeftButton);
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        // The demo customer's three values are offered, ticked.
        QVERIFY(sheet->hasMeasurements());
        QVERIFY(sheet->measurementBox()->isVisible());
        QVERIFY(sheet->measurementBox()->isChecked());
        // The measurements are fetched once for the whole sheet, not once per entry.
        QCOMPARE(o.fx.service.requestsTo(QStringLiteral("/customer/measurements")).size(), 1);
        if (const QString folder = orderingShots(); !folder.isEmpty())
            o.fx.window->grab().save(folder + QStringLiteral("/choose-tailor-sheet.png"));
        QVERIFY(o.choose(sheet, QStringLiteral("Dukaanka Tolmada Sahra - Laanta Hodan")));
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        // The sheet first asks whether the link can be opened and then opens that same link, so
        // the two records are equal.
        QCOMPARE(o.launcher->asked, o.launcher->launched);
        // The share link sits inside the message and is therefore encoded twice: the slashes of
        // the picture's path become %2F in the share link and %252F here, and the space in the
        // title ends as %2520. The branch, the three measurements and the closing line follow in
        // that order.
        const QByteArray expected =
            "https://wa.me/252615000001?text=Qiimaha%20tolidda%20nashqaddan%20ii%20sheeg.%0AMagaca%3A%20"
            "Nashqad%20Cusub%0ALink%3A%20https%3A%2F%2Fquorvane.app%2Fshare%3Fimg%3D%252Fstorage%252Fmarket"
            "%252Fx.png%26title%3DNashqad%2520Cusub%0A%0AWaxaan%20imaanayaa%20laanta%3A%20Laanta%20Hodan%0A%"
            "0A"
            "Halkan%20waa%20cabbirkayga%3A%0A-%20Qoorta%3A%2015%0A-%20Laabta%3A%2038%0A-%20Dhererka%3A%2028.5"
            "%0A%0AKani%20waa%20dalab%20ka%20yimid%20QuorvaMarkets.";
        QCOMPARE(o.launcher->launched.first().toEncoded(), expected);
        // Sent: the sheet closed, the item page stays, nothing in the cart.
        QTRY_VERIFY(!o.top<ChooseTailorBottomSheet>());
        QCOMPARE(o.fx.navigator->topPage(), page);
        QVERIFY(o.market()->cart().isEmpty());
    }

    // Checks the shortest message: no title, no picture, no measurements and no branch.
    void theMainWorkshopInEnglishWithoutMeasurementsAndTheOwnersPhone() {
        Ordering o;
        QVERIFY(o.loadTailors());
        // Set before the sheet is made, because choose() below looks for the English title of the
        // entry.
        o.fx.theme->setLanguage(QStringLiteral("en"));
        o.scope.launch(ChooseTailorBottomSheet::show(
            o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        // Unticking leaves the whole measurements section out of the message, though the values
        // were loaded.
        sheet->measurementBox()->setChecked(false);
        // Tolmo 25 lists no branches; its owner's number is used.
        QVERIFY(o.choose(sheet, QStringLiteral("Tolmo 25 - Main workshop")));
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        // The missing title becomes "Design template" and the line for the link stays, with
        // nothing behind it.
        QCOMPARE(
            o.launcher->launched.first().toEncoded(),
            QByteArray("https://wa.me/252612000001?text=Please%20quote%20the%20tailoring%20price%20for%20this"
                       "%20design.%0AName%3A%20Design%20template%0ALink%3A%20%0A%0AI%20will%20visit%20the%20"
                       "main%20workshop.%0A%0AThis%20order%20came%20from%20QuorvaMarkets."));
    }

    void noPhoneOrALinkThatCannotOpenKeepsTheSheet() {
        Ordering o;
        QVERIFY(o.loadTailors());
        o.scope.launch(ChooseTailorBottomSheet::show(
            o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        // Tolmo 23: a branch numbered "xx" and an owner's "12".
        QVERIFY(o.choose(sheet, QStringLiteral("Tolmo 23 - Laanta KM4")));
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Lambarka xarqaanka maqan ama sax ma aha."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        // The number is checked before the launcher is asked, so a missing one leaves no trace
        // there.
        QVERIFY(o.launcher->asked.isEmpty());
        // A link that cannot open: asked, not opened, a toast that is no error, the sheet stays.
        o.launcher->canOpen = false;
        QVERIFY(o.choose(sheet, QStringLiteral("Hiddo Tailors - Laanta Bakaaraha")));
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Lama furi karo WhatsApp"));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        // One question in all: the entry without a number added none.
        QCOMPARE(o.launcher->asked.size(), 1);
        QVERIFY(o.launcher->asked.first().toEncoded().startsWith("https://wa.me/252615000002?text="));
        QVERIFY(o.launcher->launched.isEmpty());
        QCOMPARE(o.top<ChooseTailorBottomSheet>(), sheet);
        // A link that can open but that no application takes: the same toast, the sheet stays.
        AppToast::dismiss();
        o.launcher->canOpen = true;
        // The launcher still records the attempt, so `launched` grows to one below although
        // nothing was opened.
        o.launcher->opens = false;
        QVERIFY(o.choose(sheet, QStringLiteral("Hiddo Tailors - Laanta Bakaaraha")));
        // The text is the same as before. The dismissal above makes sure that this is a new toast
        // and not the last one still showing.
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Lama furi karo WhatsApp"));
        QCOMPARE(o.launcher->launched.size(), 1);
        QCOMPARE(o.top<ChooseTailorBottomSheet>(), sheet);
    }

    // The designs of a cart take a different message from a single enquiry: the lines with
    // quantity and price, and a total, but no share link.
    void theCartsDesignsGoToABranchWithTheirTotal() {
        Ordering o;
        QVERIFY(o.loadTailors());
        o.add(designItem(1, "Nashqad Hodan"), 2);
        CartBottomSheet *cart = o.openCart();
        QVERIFY(cart);
        QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
        ChooseTailorBottomSheet *sheet = o.readySheet();
        QVERIFY(sheet);
        sheet->measurementBox()->setChecked(false);
        QVERIFY(o.choose(sheet, QStringLiteral("Dukaanka Tolmada Sahra - Laanta Hodan")));
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        // Two pieces at 25 make $50.00. The line gives the unit price as $25.0, while the total
        // has two decimals.
        QCOMPARE(o.launcher->launched.first().toEncoded(),
                 QByteArray(
                     "https://wa.me/252615000001?text=Fadlan%20waxaan%20rabaa%20in%20la%20ii%20tolo%20dharkan"
                     "%3A%0AWaxaan%20imaanayaa%20laanta%3A%20Laanta%20Hodan%0A%0A-%20Nashqad%20Hodan%20(x2)"
                     "%20-%20%2425.0%0A%0AWadarta%20Guud%3A%20%2450.00%0A%0AKani%20waa%20dalab%20ka%20yimid"
                     "%20QuorvaMarkets."));
        // The choose-tailor sheet closed; the cart is open and unchanged.
        QTRY_COMPARE(o.top<CartBottomSheet>(), cart);
        QCOMPARE(o.market()->cartCount(), 2);
    }

    void aChoiceBeforeTheMeasurementsCameSendsWithout() {
        Ordering o;
        QVERIFY(o.loadTailors());
        // Replaces the measurements answer with one that comes after 60 seconds, far longer than
        // the waits in this test. It has to be set before the sheet opens and asks for them.
        o.fx.service.on("GET", "/customer/measurements",
                        Response::json(200, Json{{"measurements", Json::array({Json{{"value", "1"}}})}})
                            .withDelay(60000));
        o.scope.launch(ChooseTailorBottomSheet::show(
            o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
        ChooseTailorBottomSheet *sheet = nullptr;
        // Waits for the entries alone. The sheet is read again on each try, because it may not be
        // on top yet.
        QTRY_VERIFY((sheet = o.top<ChooseTailorBottomSheet>()) && !sheet->isLoading());
        QVERIFY(sheet->isLoadingMeasurement());
        // There is nothing to tick before the values are known, so the box stays hidden.
        QVERIFY(!sheet->measurementBox()->isVisible());
        QVERIFY(o.choose(sheet, QStringLiteral("Dukaanka Tolmada Sahra - Laanta Hodan")));
        QTRY_COMPARE(o.launcher->launched.size(), 1);
        // "Halkan" opens the Somali measurements section, so its absence shows that the order went
        // out without waiting for them.
        QVERIFY(!QUrl::fromPercentEncoding(o.launcher->launched.first().toEncoded())
                     .contains(QStringLiteral("Halkan")));
    }

    // ---- rows rebuilt inside their own signal ----

    // A sheet rebuilt while one of its row's buttons is still in its press (a change of language
    // from its own signal) keeps that row alive until the press is over: the row leaves the sheet
    // at once and is deleted on the next turn of the event loop.
    void aRowOutlivesARebuildInsideItsOwnSignal_data() {
        QTest::addColumn<bool>("cart"); // true: the cart sheet's minus; false: the choose-tailor "Dooro"
        QTest::newRow("cart sheet") << true;
        QTest::newRow("choose-tailor sheet") << false;
    }
    void aRowOutlivesARebuildInsideItsOwnSignal() {
        QFETCH(bool, cart);
        Ordering o;
        // Guarded pointers turn null when their object is deleted. The test reads the life of the
        // button and of the sheet from them.
        QPointer<QAbstractButton> button;
        QPointer<QWidget> sheet;
        if (cart) {
            // Two pieces, so the line survives even if one is taken away, and a row is left to
            // count at the end.
            o.add(shopItem(2, "Khamiis Cad", Json(25), "Sahra", "0612345678"), 2);
            CartBottomSheet *opened = o.openCart();
            QVERIFY(opened);
            sheet = opened;
            button = opened->lineRows().at(0)->findChild<QAbstractButton *>(QStringLiteral("cartLineMinus"));
        } else {
            QVERIFY(o.loadTailors());
            o.scope.launch(ChooseTailorBottomSheet::show(
                o.home, new ChooseTailorBottomSheet(std::nullopt, true, std::nullopt, std::nullopt)));
            ChooseTailorBottomSheet *opened = o.readySheet();
            QVERIFY(opened);
            sheet = opened;
            button = opened->chooseButtons().at(0);
        }
        QVERIFY(button);
        bool rebuilt = false;
        bool aliveInSignal = false;
        // The language changes in the middle of the button's own signal. Qt goes on delivering the
        // event to the button after this returns, so deleting the row at once would leave it
        // working on freed memory.
        connect(button, &QAbstractButton::pressed, button, [&] {
            o.fx.theme->setLanguage(QStringLiteral("en"));
            rebuilt = true;
            // Both halves matter: the button still exists, and the sheet no longer holds it, so
            // the old row cannot be shown or found there beside its replacement.
            aliveInSignal = button && !sheet->isAncestorOf(button);
        });
        // The press is delivered before this call returns, so both flags are set when they are
        // checked. No release follows, so there is no click.
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(rebuilt);
        QVERIFY(aliveInSignal); // out of the sheet, not deleted
        // Waiting runs the event loop, which is where a deferred deletion takes place.
        QTRY_VERIFY(!button); // gone on a later turn
        QVERIFY(sheet);
        // The rebuild must leave working rows behind: the cart's single line, or the tailors'
        // buttons.
        if (cart)
            QCOMPARE(qobject_cast<CartBottomSheet *>(sheet.data())->lineRows().size(), 1);
        else
            QVERIFY(!qobject_cast<ChooseTailorBottomSheet *>(sheet.data())->chooseButtons().isEmpty());
    }
};

// The generated moc code is included after this line because a class with Q_OBJECT in a .cpp file
// must be fully declared before it.
QUORVANE_TEST(TestMarketOrdering)
#include "test_market_ordering.moc"
