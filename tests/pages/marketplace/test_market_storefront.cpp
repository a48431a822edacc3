// The items of one category and the workshop's storefront over real HTTP against the seeded demo:
// the category paged from its last cell (an item repeated on page 2 shown once), the answers that end
// the paging or fail it, the cards' cart button; the owner's items with their pictures and approval
// chips, deleting after the question, reloading after the form; the publish form's checks and what
// it sends (the five texts trimmed in order, the picked pictures as images[0], images[1]).
#include "app_fixture.h"
#include "core/app_config.h"
#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "fake_service.h"
#include "pages/marketplace/category_items_screen.h"
#include "pages/marketplace/shop_items_screens.h"
#include "seeded_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/forms/multiline_field.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/app_button.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/market/market_item_grid.h"
#include "ui/media/network_image.h"
#include "ui/navigation/page_catalogue.h"

#include <platform/image_picker.h>
#include <platform/platform_registry.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Null counts as not visible. The question is asked relative to the window, so a widget hidden
// itself or inside a hidden ancestor gives false, while whether the window is on screen plays no
// part.
bool visible(const QWidget *widget) { return widget && widget->isVisibleTo(widget->window()); }

// Pictures are an opt-in: with the environment variable unset or empty the result is empty and
// nothing is created. Otherwise the folder is made with its missing parents, so that a later save
// has somewhere to write.
QString shotFolder() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// Keys in `extra` replace the defaults of the same name and add the others. With id 1 the title is
// "Khamiis 1", and the row names neither a workshop nor a tailor.
Json itemRow(Json id, Json extra = Json::object()) {
    Json row{{"id", id}, {"title", "Khamiis " + id.dump()}, {"price", 10}, {"images", Json::array()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// A page of items as the service may send it; `lastPage` and `next` left out when null.
Json itemsPage(Json rows, Json lastPage, Json next) {
    // A null argument drops its key from the answer altogether instead of sending a JSON null, so
    // `itemsPage(rows, Json(), Json())` is a body holding "data" alone.
    Json page{{"data", rows}};
    if (!lastPage.is_null())
        page["last_page"] = lastPage;
    if (!next.is_null())
        page["next_page_url"] = next;
    return page;
}

// One signed-in application per test: the fixture with its window, navigator and service, plus the
// shortcuts the tests share. The requests counted through `sent` are those of this object's own
// `fx.service`.
struct Market {
    testing::AppFixture fx;

    // An empty phone means no session at all. A sign-in that fails ends the run at once, since the
    // checks after it would only report its consequences.
    explicit Market(const QString &phone = SeededService::customerPhone()) : fx({900, 800}) {
        if (!phone.isEmpty() && !fx.signIn(phone))
            qFatal("the demo account could not sign in");
    }
    // Gives null when the window could not be shown, so callers check the pointer before using the
    // page. An answer meant for the first read has to be set on the service before this call,
    // because opening the page is what sends that read.
    CategoryItemsScreen *openCategory(Json category) {
        auto *page = new CategoryItemsScreen(MarketCategory::fromJson(category));
        fx.navigator->push(page);
        if (!fx.show())
            return nullptr;
        return page;
    }
    // Goes through the catalogue by page name, as navigation does, rather than constructing the
    // screen. The cast gives null if the name leads to another type. The title handed over here is
    // not the one the storefront's bar shows, which is "Dharkeyga".
    TailorItemsListScreen *openShop() {
        auto *page = qobject_cast<TailorItemsListScreen *>(
            PageCatalogue::make(QStringLiteral("TailorItemsListScreen"), QStringLiteral("Soo geli Dhar")));
        if (!page)
            return nullptr;
        fx.navigator->push(page);
        if (!fx.show())
            return nullptr;
        return page;
    }
    // Filters by method because one path serves several: "/market/items" is read with GET and
    // published to with POST. The order of arrival is kept, and callers rely on it when they take
    // the first, last or second request.
    QList<fake::Request> sent(const QByteArray &method, const QString &path) const {
        QList<fake::Request> result;
        for (const fake::Request &request : fx.service.requestsTo(path))
            if (request.method == method)
                result << request;
        return result;
    }
    // The dialog may open only after the event loop has run, so this polls for the named button.
    // On a timeout the pointer is still null from the last search, and the caller must check it.
    QPushButton *dialogButton(const char *name) const {
        QPushButton *button = nullptr;
        (void)QTest::qWaitFor([&] { return (button = fx.window->findChild<QPushButton *>(name)); });
        return button;
    }
    // Does nothing unless a shot folder is configured, so a test may call it freely without its
    // result depending on it.
    void shot(const QString &name) const {
        const QString folder = shotFolder();
        if (!folder.isEmpty())
            fx.window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    }
};

// Fills the publish form's texts as typed.
void fill(TailorAddItemScreen *form, const QString &title, const QString &price, const QString &whatsapp,
          const QString &description) {
    // The texts go straight into the input widgets with their blanks kept. Trimming and checking
    // are left to the form's own submit, which is what the tests look at.
    FormController *controller = form->form();
    controller->textField(TailorAddItemScreen::titleField)->lineEdit()->setText(title);
    controller->textField(TailorAddItemScreen::priceField)->lineEdit()->setText(price);
    controller->textField(TailorAddItemScreen::whatsappField)->lineEdit()->setText(whatsapp);
    controller->multilineField(TailorAddItemScreen::descriptionField)->setText(description);
}

// Keeps the order of the parts in the body, so comparing the list checks the order and at the same
// time that no further part was sent.
QStringList partNames(const fake::Request &request) {
    QStringList names;
    for (const fake::Part &part : request.parts)
        names << part.name;
    return names;
}

QString partText(const fake::Request &request, const QString &name) {
    const fake::Part *part = request.part(name);
    return part ? QString::fromUtf8(part->data) : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs the private slots one by one, a slot with a `_data` partner once per row. The tests
// on the grid alone need no application; the others build their own `Market`, so they do not
// depend on the order they run in. Waits use the QTRY macros where the result arrives through the
// event loop, and plain comparisons where it must already hold.
class TestMarketStorefront : public QObject {
    Q_OBJECT

private slots:
    // Pages appended below the part in view paint no card again (the grid and the column it grows in
    // gain only what is added, out of view); a card changed in view is painted again.
    void pagesAppendedBelowTheViewPaintNoCardAgain() {
        QScrollArea area;
        area.resize(1100, 800);
        area.setWidgetResizable(true);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // the width stays as the grid grows
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        // Without margins the grid gets the full width of the viewport, the same width it is told
        // as its reference below.
        layout->setContentsMargins(0, 0, 0, 0);
        MarketItemModel model;
        auto *grid = new MarketItemGrid({}, &model, column);
        layout->addWidget(grid);
        // The stretch takes whatever height the column has left over, so the grid is not pulled
        // taller than its content.
        layout->addStretch(1);
        area.setWidget(column);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Read only once the window is exposed: by then the layout has given the viewport its real
        // width, less the scroll bar that is always shown.
        grid->setReferenceWidth(area.viewport()->width());
        QList<MarketItem> items;
        for (int id = 1; id <= 60; ++id)
            items.append(MarketItem::fromJson(
                Json{{"id", id}, {"title", "Khamiis " + std::to_string(id)}, {"price", 10 + id}}));
        model.setRows(items.mid(0, 15)); // four rows of four: more than the view holds
        QTRY_VERIFY(grid->paintedCards() > 0);
        // The first paint has happened, but more may be on the way. Letting them pass before the
        // counter is installed keeps a late first paint from being counted as a repaint.
        QTest::qWait(50);
        // Counts the paint events sent to the grid. Returning false lets them through, so watching
        // does not change what the grid does.
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override {
                count += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } paints;
        grid->installEventFilter(&paints);
        // Three appends, to 30, 45 and 60 rows. Every list begins with exactly the rows already
        // held, so nothing in view differs from one step to the next.
        for (qsizetype to = 30; to <= items.size(); to += 15) {
            model.setRows(items.mid(0, to));
            // Run twice because handling one round of events can post another: a layout request
            // handled first may cause a resize or paint that only the second pass delivers.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(model.rowCount(), 60);
        // Shows that the grid really did grow to hold all 60 rows. Without this, a count of zero
        // paints could simply mean that nothing had happened yet.
        QCOMPARE(grid->height(), grid->contentHeight());
        QCOMPARE(paints.count, 0);

        QList<MarketItem> renamed = items;
        // Only the title of the first row changes; the id and the price of 11 are what they were.
        // The row lies at the top, in view, so this change has to cause a paint, which also proves
        // that the counter works.
        renamed[0] = MarketItem::fromJson(Json{{"id", 1}, {"title", "Khamiis cusub"}, {"price", 11}});
        model.setRows(renamed);
        QTRY_VERIFY(paints.count > 0);
    }

    // A card shows its item's texts as they are now: a row changed or inserted before it is drawn as a
    // grid made afresh with the same rows draws it, not as it was first painted.
    void aChangedCardIsDrawnAsNew() {
        // The price is passed as JSON because it comes both as a number and as text such as
        // "0.00".
        const auto item = [](int id, const std::string &title, const Json &price) {
            return MarketItem::fromJson(Json{{"id", id}, {"title", title}, {"price", price}});
        };
        QList<MarketItem> items;
        for (int id = 1; id <= 8; ++id)
            items.append(item(id, "Khamiis " + std::to_string(id), 10 + id));
        // The width is fixed and the height follows the content, so all rows are in the picture
        // and two grids with the same rows give images of the same size.
        const auto drawn = [](const QList<MarketItem> &rows, MarketItemModel *model, MarketItemGrid *grid) {
            model->setRows(rows);
            grid->resize(1100, grid->contentHeight());
            return grid->grab().toImage();
        };
        MarketItemModel model;
        // This one grid draws both lists. Anything it keeps from the first painting is therefore
        // at hand when the second is drawn, which is the case under test.
        MarketItemGrid grid({}, &model);
        const QImage before = drawn(items, &model, &grid);

        QList<MarketItem> changed = items;
        // Changed before the insertion, while id 2 is still at index 1; afterwards it stands at
        // index 2. The nine rows are then 99, 1, the changed 2, and 3 to 8, so the other cards
        // have moved without changing.
        changed[1] = item(2, "Dirac cusub", "0.00"); // now a design: "Nashqad" and the arrow
        changed.insert(0, item(99, "Garbasaar", 25));
        const QImage after = drawn(changed, &model, &grid);
        MarketItemModel freshModel;
        MarketItemGrid fresh({}, &freshModel);
        // Guards the comparison after it: if the change had not reached the picture, a match with
        // the fresh grid would have to be read differently. The fresh grid has painted nothing
        // before and serves as the reference.
        QVERIFY(after != before);
        QCOMPARE(after, drawn(changed, &freshModel, &fresh));
    }

    // The card's ground drawn in its parts (its one-colour bands filled, the rest copied) gives the
    // pixels it gives drawn whole, wherever it lands.
    void theGroundInPartsIsTheGroundWhole() {
        // A stand-alone card ground with what makes splitting hard: transparent edges, a
        // half-transparent shadow, rounded corners, and two large areas of one colour.
        // Premultiplied alpha is the format the painter blends in directly.
        QImage ground(QSize(230, 330), QImage::Format_ARGB32_Premultiplied);
        ground.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is split and turned into a pixmap.
            QPainter painter(&ground);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            const QRectF card(6, 6, 218, 312);
            // The shadow goes from the widest and faintest layer inwards: alpha 10 at 3 pixels
            // out, 16 at 2, 22 at 1, all moved down by 2. The widest spans x 3 to 227 and y 5 to
            // 323, so it stays inside the 230 by 330 picture.
            for (int i = 3; i >= 1; --i) {
                painter.setBrush(QColor(0, 0, 0, 10 + (3 - i) * 6));
                painter.drawRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), 16 + i, 16 + i);
            }
            painter.setBrush(QColor(0xFD, 0xFC, 0xFF));
            painter.drawRoundedRect(card, 16, 16);
            QPainterPath clip;
            clip.addRoundedRect(card, 16, 16);
            // The clip rounds the top corners of the picture's ground, which fills y 6 to 179.
            // Below it, down to 318, the card's surface colour remains, which gives the second
            // large band.
            painter.setClipPath(clip);
            painter.fillRect(QRectF(6, 6, 218, 173), QColor(0xE7, 0xE8, 0xEE));
        }
        const QList<MarketItemGrid::GroundPart> parts = MarketItemGrid::groundParts(ground);
        int filled = 0;
        int area = 0;
        for (const MarketItemGrid::GroundPart &part : parts) {
            filled += part.fill ? 1 : 0;
            area += part.area.width() * part.area.height();
        }
        QVERIFY(filled >= 2); // the surface and the picture's ground
        // The parts must add up to the whole 230 × 330 = 75900 pixels. A gap would leave the
        // backdrop showing, and an overlap would blend the half-transparent shadow twice.
        QCOMPARE(area, ground.width() * ground.height());
        const QPixmap pixmap = QPixmap::fromImage(ground);
        // Once at the origin and once moved off it, so that a part placed without regard to the
        // offset shows up. Even moved, the ground ends at 243 by 337, inside the 260 by 360
        // canvas.
        for (const QPoint at : {QPoint(0, 0), QPoint(13, 7)}) {
            // Draws onto an opaque coloured backdrop, so the see-through pixels of the shadow and
            // the corners count in the comparison too. The empty list of parts is the reference,
            // the ground drawn whole.
            const auto canvas = [&](const QList<MarketItemGrid::GroundPart> &drawnParts) {
                QImage image(QSize(260, 360), QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(0x20, 0x60, 0x90));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                MarketItemGrid::drawGround(painter, at, pixmap, drawnParts);
                return image;
            };
            QCOMPARE(canvas(parts), canvas({}));
        }
    }

    // Qt Test calls this after every test function and data row. A toast left standing could
    // otherwise satisfy, or spoil, a check of `shownToast` in the next test.
    void cleanup() { AppToast::dismiss(); }

    // ---- a category ----

    // Page 1 of "Khamiis", then page 2 from the last cell: the item page 2 repeats is shown once and
    // no further page is offered. Every card, a design's too, carries the cart button.
    void aCategoryPagesFromItsLastCell() {
        Market m;
        CategoryItemsScreen *page = m.openCategory(Json{{"id", 1}, {"name", "Khamiis"}});
        QVERIFY(page);
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Khamiis"));
        // The rows arrive over HTTP after the page is shown, so the count is waited for; the
        // layout checks that follow hold once the rows are in.
        QTRY_COMPARE(page->holder().items().size(), 10);
        QVERIFY(visible(page->grid()));
        QVERIFY(!visible(page->shimmer()));
        QCOMPARE(page->grid()->columnCount(), 2);
        QVERIFY(visible(page->moreButton()));
        QCOMPARE(page->moreButton()->text(), QStringLiteral("Soo rar kuwo kale"));
        m.shot(QStringLiteral("category-page-1"));
        QTest::mouseClick(page->moreButton(), Qt::LeftButton);
        QTRY_COMPARE(page->holder().currentPage(), 2);
        // Ten rows from page 1 and three new ones from page 2. The repeated item must not push the
        // count to 14.
        QCOMPARE(page->holder().items().size(), 13);
        // The right count alone would not rule out a repeat that took the place of a missing row.
        // Thirteen different identities among thirteen items does.
        QSet<QString> ids;
        for (const MarketItem &item : page->holder().items())
            ids.insert(item.id.identity());
        QCOMPARE(ids.size(), 13);
        QTRY_VERIFY(!visible(page->lastCell()));
        // Exactly one request per page. The second must carry the category along with the page
        // number, or page 2 would come from the whole market.
        const QList<fake::Request> asked = m.sent("GET", QStringLiteral("/market/items"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(asked.at(1).query.queryItemValue(QStringLiteral("category_id")), QStringLiteral("1"));

        // A design of the "Nashqado" category is added to the cart as any item.
        CategoryItemsScreen *designs = m.openCategory(Json{{"id", 6}, {"name", "Nashqado"}});
        QTRY_VERIFY(!designs->holder().items().isEmpty());
        QVERIFY(designs->holder().items().constFirst().isDesignOrFree());
        MarketItemGrid *grid = designs->grid();
        // Checks first that the centre of the button's rectangle counts as the cart button, so
        // that if the click below has no effect, the place clicked is not in question.
        QCOMPARE(grid->hit(grid->buttonRect(0).center()).second, MarketItemGrid::Part::cartButton);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->buttonRect(0).center());
        // The count is read from the provider in the application's registry, so it shows that the
        // click reached the shared cart and not just the grid.
        MarketplaceProvider *market = m.fx.registry->read<MarketplaceProvider>();
        QCOMPARE(market->cartCount(), 1);
        QCOMPARE(testing::shownToast(), designs->holder().items().constFirst().title.value_or(QString()) +
                                            QStringLiteral(" ayaa lagu daray!"));
    }

    // What the service answers decides the last cell and what is asked; failures keep what is shown.
    void theAnswersOfTheService_data() {
        // The row's name is for the report; `kind` picks both the answers prepared and the checks
        // made, so a new row needs a branch in both places.
        QTest::addColumn<QString>("kind");
        QTest::newRow("no id lists every item") << "no id";
        QTest::newRow("neither last page nor next url") << "no paging";
        QTest::newRow("first page fails") << "first fails";
        QTest::newRow("next page fails") << "next fails";
    }
    void theAnswersOfTheService() {
        QFETCH(QString, kind);
        Market m;
        Json category{{"id", 4}, {"name", "Shaati"}};
        if (kind == u"no id") {
            // Without an id there is nothing to filter by, and the null name makes the bar fall
            // back to "Dharka".
            category = Json{{"name", nullptr}};
        } else if (kind == u"no paging") {
            // A lasting answer, unlike the single ones used for failures. It names no last page
            // and no next address, and the page must then take the list as complete.
            m.fx.service.on(
                "GET", QStringLiteral("/market/items"),
                Response::json(200, itemsPage(Json::array({itemRow(1), itemRow(2)}), Json(), Json())));
        } else if (kind == u"first fails") {
            // Holds for one request only. The retry pressed later therefore reaches the seeded
            // data and succeeds.
            m.fx.service.once("GET", QStringLiteral("/market/items"),
                              Response::json(500, Json{{"message", "Server Error"}}));
        } else {
            // Two single answers used up in order: the first read gets two items and the promise
            // of more pages, the second gets the failure.
            m.fx.service.once("GET", QStringLiteral("/market/items"),
                              Response::json(200, itemsPage(Json::array({itemRow(1), itemRow(2)}), Json(3),
                                                            Json("http://x/items?page=2"))));
            m.fx.service.once("GET", QStringLiteral("/market/items"),
                              Response::json(500, Json{{"message", "Server Error"}}));
        }
        CategoryItemsScreen *page = m.openCategory(category);
        QVERIFY(page);
        const QString failed = QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi.");
        if (kind == u"no id") {
            QCOMPARE(page->appBar()->params().title, QStringLiteral("Dharka"));
            QTRY_VERIFY(!page->holder().items().isEmpty());
            // The first page is asked for by number even here; what must be missing is the
            // category filter itself, not just its value.
            const fake::Request asked = m.sent("GET", QStringLiteral("/market/items")).constFirst();
            QVERIFY(!asked.query.hasQueryItem(QStringLiteral("category_id")));
            QCOMPARE(asked.query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
        } else if (kind == u"no paging") {
            QTRY_COMPARE(page->holder().items().size(), 2);
            QVERIFY(visible(page->grid()));
            QVERIFY(!visible(page->lastCell()));
        } else if (kind == u"first fails") {
            QTRY_VERIFY(visible(page->retryButton()));
            QCOMPARE(page->errorLabel()->text(), failed);
            QCOMPARE(page->retryButton()->text(), QStringLiteral("Dib u tijaabi"));
            QVERIFY(!visible(page->grid()));
            // The failure was good for one request, so this press is answered with items, and the
            // error gives way to the grid.
            QTest::mouseClick(page->retryButton(), Qt::LeftButton);
            QTRY_VERIFY(!page->holder().items().isEmpty());
            QVERIFY(visible(page->grid()));
            QVERIFY(!visible(page->retryButton()));
        } else {
            QTRY_COMPARE(page->holder().items().size(), 2);
            QTest::mouseClick(page->moreButton(), Qt::LeftButton);
            // The failure is told inside the last cell, whose button turns into the retry. The
            // grid and its two items stay as they were.
            QTRY_VERIFY(visible(page->lastCellError()));
            QCOMPARE(page->lastCellError()->text(), failed);
            QCOMPARE(page->moreButton()->text(), QStringLiteral("Dib u tijaabi"));
            QVERIFY(visible(page->grid()));
            QCOMPARE(page->holder().items().size(), 2);
            // Item 2 is already shown and item 3 is new, so the merge makes two into three.
            m.fx.service.once("GET", QStringLiteral("/market/items"),
                              Response::json(200, itemsPage(Json::array({itemRow(2), itemRow(3)}), Json(3),
                                                            Json("http://x/items?page=3"))));
            QTest::mouseClick(page->moreButton(), Qt::LeftButton);
            QTRY_COMPARE(page->holder().items().size(), 3);
            // The last two requests both ask for page 2: the failed one did not move the page on.
            // Had it done so, the retry would have asked for page 3 and lost a page of items.
            const QList<fake::Request> asked = m.sent("GET", QStringLiteral("/market/items"));
            QCOMPARE(asked.constLast().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
            QCOMPARE(asked.at(asked.size() - 2).query.queryItemValue(QStringLiteral("page")),
                     QStringLiteral("2"));
        }
    }

    // Without a session the failure shows and nothing is asked.
    void withoutASessionTheFailureShows() {
        // The braces matter: with round brackets this line would declare a function instead of a
        // variable.
        Market m{QString()};
        CategoryItemsScreen *page = m.openCategory(Json{{"id", 1}, {"name", "Khamiis"}});
        QVERIFY(page);
        QTRY_VERIFY(visible(page->errorLabel()));
        QCOMPARE(page->errorLabel()->text(),
                 QStringLiteral("Xogta lama soo rari karin. Fadlan dib u tijaabi."));
        QCOMPARE(m.sent("GET", QStringLiteral("/market/items")).size(), 0);
    }

    // A card's picture and seller, as a table of items.
    void aCardOfACategory_data() {
        QTest::addColumn<QByteArray>("item");
        // A leading "@" marks a stored path. The test puts the configured storage base in its
        // place, so the table does not depend on the configuration.
        QTest::addColumn<QString>("picture"); // empty: the image sign
        QTest::addColumn<QString>("seller");
        QTest::newRow("no images") << QByteArray(R"({"id":1,"title":"A","price":5})") << ""
                                   << "Xarqaanle";
        QTest::newRow("empty images")
            << QByteArray(R"({"id":1,"price":5,"images":[],"tailor_name":"Cali"})") << ""
            << "Cali";
        // Both names are given here, and the business name "Hiddo" must win over the tailor name
        // "Cali". With no business the tailor name is used, and with neither the word "Xarqaanle".
        QTest::newRow("an http picture")
            << QByteArray(R"({"id":1,"price":5,"images":["https://cdn.example/a.png"],)"
                          R"("business":{"business_name":"Hiddo"},"tailor_name":"Cali"})")
            << "https://cdn.example/a.png"
            << "Hiddo";
        QTest::newRow("a stored picture")
            << QByteArray(R"({"id":1,"price":0,"images":["market/a.png"]})") << "@market/a.png"
            << "Xarqaanle";
    }
    void aCardOfACategory() {
        QFETCH(QByteArray, item);
        QFETCH(QString, picture);
        QFETCH(QString, seller);
        // With false as the second argument, even the last row, whose price is 0, must come out
        // without the design look and with a price text that starts with the dollar sign.
        const MarketCardView view =
            MarketCardView::from(MarketItem::fromJson(Json::parse(item.toStdString())), false);
        // "@market/a.png" becomes the storage base followed by "market/a.png". `mid(1)` takes off
        // the mark.
        if (picture.startsWith(u'@'))
            picture = AppConfig::storageBase() + picture.mid(1);
        QCOMPARE(view.pictureUrl.value_or(QString()), picture);
        QCOMPARE(view.sellerLine, seller);
        QVERIFY(!view.design);
        QVERIFY(view.priceText.startsWith(u'$'));
    }

    // The fallback seller stays "Xarqaanle" in English too, where the word alone reads "Tailor": the
    // category's grid paints its seller line as it stands.
    void theFallbackSellerIsNotTranslated() {
        Market m;
        // The row names neither a business nor a tailor, so its seller line has to be the fallback
        // word.
        m.fx.service.on("GET", QStringLiteral("/market/items"),
                        Response::json(200, itemsPage(Json::array({itemRow(1)}), Json(1), Json())));
        CategoryItemsScreen *page = m.openCategory(Json{{"id", 1}, {"name", "Khamiis"}});
        QTRY_COMPARE(page->holder().items().size(), 1);
        QVERIFY(page->grid()->params().sellerAsIs);
        QVERIFY(!page->grid()->params().designLook);

        MarketItemModel model;
        model.setRows(page->holder().items());
        // Paints the page's items with a grid of its own, so that `sellerAsIs` is the only setting
        // that varies between two calls. The fixed row height of 300 keeps the images the same
        // size whatever the language does to the texts.
        const auto render = [&model, page](bool sellerAsIs) {
            MarketItemGrid::Params params;
            params.sellerAsIs = sellerAsIs;
            params.rowHeight = [] { return 300; };
            MarketItemGrid grid(params, &model, page);
            grid.resize(400, grid.contentHeight());
            QImage image(grid.size(), QImage::Format_ARGB32);
            // A new QImage holds undefined pixels. Filling it first makes places the grid does not
            // paint compare equal.
            image.fill(Qt::transparent);
            grid.render(&image);
            return image;
        };
        const QImage somali = render(true);
        // The switch must have settled before the next picture is taken, otherwise it could still
        // show the earlier language and pass for the wrong reason.
        m.fx.theme->setLanguage(QStringLiteral("en"));
        m.fx.settle();
        // Proves that the word does have an English form and that the new language is in force.
        // Only then does an unchanged picture mean that the seller line was left untranslated.
        QCOMPARE(appText(page, QStringLiteral("Xarqaanle")), QStringLiteral("Tailor"));
        QCOMPARE(render(true), somali);
        // The counter-check: with the setting off, the same items look different in English, so
        // the pictures are able to show the difference.
        QVERIFY(render(false) != somali);
    }

    // ---- the storefront ----

    // The demo workshop's items: each picture from the storage base (the JSON text's first, none for
    // a text that is no JSON or an empty list) and each status's chip.
    void theStorefrontShowsEachItem() {
        Market m{SeededService::ownerPhone()};
        TailorItemsListScreen *page = m.openShop();
        QVERIFY(page);
        QCOMPARE(page->shell()->appBar()->params().title, QStringLiteral("Dharkeyga"));
        // The items and the cards are waited for separately: the holder gets its list first, and
        // the widgets are made from it.
        QTRY_COMPARE(page->holder().items().size(), 4);
        QTRY_COMPARE(page->cards().size(), 4);
        QVERIFY(!visible(page->shell()->refreshButton()));
        QVERIFY(page->shell()->addButton()->isVisible());
        // One line of the table below, compared with the card at the same index, so the order of
        // the storefront is checked as well.
        struct Expected {
            QString title;
            QString picture;
            QString chip;
        };
        const QString base = AppConfig::storageBase();
        // An empty picture stands for an empty address on the card's image.
        const QList<Expected> expected{{"Khamiis Hodan", base + "market/shop-301.png", "Waa la ansixiyay"},
                                       {"Dirac Hodan", base + "market/shop-302.png", "Waa la sugayaa"},
                                       {"Nashqad Hodan", "", "Waa la sugayaa"},
                                       {"Macawis Hodan", "", "Waa la sugayaa"}};
        const QList<ShopItemCard *> cards = page->cards();
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(cards.at(i)->titleLabel()->text(), expected.at(i).title);
            QCOMPARE(cards.at(i)->picture()->params().url.toString(), expected.at(i).picture);
            QCOMPARE(cards.at(i)->chip()->params().label, expected.at(i).chip);
        }
        // Approved in dark green on light green, waiting in dark orange on light orange.
        QCOMPARE(cards.at(0)->chip()->params().tone, BusinessTone::positive);
        QCOMPARE(cards.at(1)->chip()->params().tone, BusinessTone::caution);
        // The amount is shown with two decimals even when it is a whole number.
        QCOMPARE(cards.at(0)->priceLabel()->text(), QStringLiteral("$30.00"));
        m.shot(QStringLiteral("storefront"));
    }

    // "Maya" and closing the question send nothing; "Haa, Tirtir" deletes, says so and reads the list.
    void deletingAsksFirst() {
        Market m{SeededService::ownerPhone()};
        TailorItemsListScreen *page = m.openShop();
        QTRY_COMPARE(page->cards().size(), 4);
        // Opening the storefront has already read the list, so later checks compare with this
        // count and not with a fixed number.
        const int reads = m.sent("GET", QStringLiteral("/market/my-items")).size();

        // The card's signal is emitted directly, which leaves out the way the user reaches the
        // command and tests what the page does with it. The card at index 1 is item 302.
        emit page->cards().at(1)->deleteRequested();
        QPushButton *no = m.dialogButton("cancelButton");
        QVERIFY(no);
        QCOMPARE(no->text(), QStringLiteral("Maya"));
        QTest::mouseClick(no, Qt::LeftButton);
        // Lets the answered question go before the next one opens; otherwise the search by name
        // could find the old dialog's button.
        m.fx.settle();
        emit page->cards().at(1)->deleteRequested();
        // Waits until the question is open, so that Escape is received by the dialog and not by
        // the page under it.
        QVERIFY(m.dialogButton("cancelButton"));
        QTest::keyClick(m.fx.window.get(), Qt::Key_Escape);
        // The button going away is the sign that the question has closed, which is needed before a
        // third one is opened.
        QTRY_VERIFY(!m.fx.window->findChild<QPushButton *>("cancelButton"));
        m.fx.settle();
        // Checked after both ways of backing out, and after settling, so that a request sent late
        // would have been seen.
        QCOMPARE(m.sent("DELETE", QStringLiteral("/market/items/302")).size(), 0);

        emit page->cards().at(1)->deleteRequested();
        QPushButton *yes = m.dialogButton("confirmButton");
        QVERIFY(yes);
        QCOMPARE(yes->text(), QStringLiteral("Haa, Tirtir"));
        QTest::mouseClick(yes, Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Alaabta waa la tirtiray"));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        QCOMPARE(m.sent("DELETE", QStringLiteral("/market/items/302")).size(), 1);
        QTRY_COMPARE(page->holder().items().size(), 3);
        // Exactly one more read: the shorter list comes from the service again, and it is not read
        // twice.
        QCOMPARE(m.sent("GET", QStringLiteral("/market/my-items")).size(), reads + 1);

        // A refusal is told, and the list stays.
        m.fx.service.once("DELETE", QStringLiteral("/market/items/301"),
                          Response::json(403, Json{{"message", "Lama ogola."}}));
        // The remaining cards still begin with item 301, the one whose refusal was just prepared.
        emit page->cards().at(0)->deleteRequested();
        QTest::mouseClick(m.dialogButton("confirmButton"), Qt::LeftButton);
        // Waits for the new wording and not merely for a toast, because the message of the earlier
        // deletion may still be on screen.
        QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Waxaa dhacday cilad: ")));
        QVERIFY(testing::shownToast().contains(QStringLiteral("Lama ogola.")));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        QCOMPARE(page->holder().items().size(), 3);
    }

    // A failed read is an ordinary toast over the list shown; coming back from the form without
    // saving reads the list again; without a session the spinner stays and nothing is asked.
    void theListIsReadAgain() {
        Market m{SeededService::ownerPhone()};
        TailorItemsListScreen *page = m.openShop();
        QTRY_COMPARE(page->cards().size(), 4);
        // Set only after the first read has finished, so that the single failure is used by the
        // read that follows the return from the form.
        m.fx.service.once("GET", QStringLiteral("/market/my-items"),
                          Response::json(500, Json{{"message", "Boom"}}));
        emit page->cards().at(0)->editRequested();
        // The form must be on top before going back, or the pop would take the storefront itself.
        QTRY_VERIFY(qobject_cast<TailorAddItemScreen *>(m.fx.navigator->topPage()));
        m.fx.navigator->pop();
        QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Cilad ayaa dhacday: ")));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        // The failed read leaves the cards alone and ends the loading state, so the page can be
        // used and read again.
        QCOMPARE(page->cards().size(), 4);
        QVERIFY(!page->holder().isLoading());
        // Taken after the failed read, so the comparison below counts only the read caused by
        // coming back from the add form.
        const int reads = m.sent("GET", QStringLiteral("/market/my-items")).size();
        page->shell()->addButton()->click();
        QTRY_VERIFY(qobject_cast<TailorAddItemScreen *>(m.fx.navigator->topPage()));
        m.fx.navigator->pop();
        QTRY_COMPARE(m.sent("GET", QStringLiteral("/market/my-items")).size(), reads + 1);
        QTRY_COMPARE(page->cards().size(), 4);
    }

    void withoutASessionTheStorefrontWaits() {
        Market m{QString()};
        TailorItemsListScreen *page = m.openShop();
        QVERIFY(page);
        // Gives a request the time to be sent. Without it, finding none would prove nothing.
        m.fx.settle();
        QVERIFY(page->holder().isLoading());
        QVERIFY(page->shell()->state().loading);
        QCOMPARE(m.sent("GET", QStringLiteral("/market/my-items")).size(), 0);
    }

    // ---- the publish form ----

    // A new item with two pictures: the five texts trimmed in their order, then images[0] and
    // images[1] (each named by its file alone, a JPEG at quality 80 at the picture's own size); the
    // answer's message is said, the form closes and the item waits in the list.
    void publishingANewItem() {
        Market m{SeededService::ownerPhone()};
        // Stands in for the platform's picker, so no native dialog opens. The test keeps its own
        // pointer to set the files handed back through `answers` and to look up in `asked` what
        // the form requested.
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        const QString wide = dir.filePath(QStringLiteral("wide.png"));
        // Large and of an uneven shape, so that scaling or cropping on the way to the service
        // would show in the uploaded size.
        QImage image(1900, 1300, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(wide));
        picker->answers = {wide, wide}; // the same picture twice is added twice

        TailorItemsListScreen *list = m.openShop();
        QTRY_COMPARE(list->cards().size(), 4);
        list->shell()->addButton()->click();
        TailorAddItemScreen *form = nullptr;
        // The assignment sits inside the condition: it is repeated until the cast succeeds, and
        // `form` is then set for the rest of the test.
        QTRY_VERIFY((form = qobject_cast<TailorAddItemScreen *>(m.fx.navigator->topPage())));
        QVERIFY(!form->isEditing());
        QCOMPARE(form->imagesHeading()->text(), QStringLiteral("Sawirrada Dharka"));
        QCOMPARE(form->page()->submitButton()->text(), QStringLiteral("Dir oo Sug Ansixinta"));
        QTRY_VERIFY(!m.fx.registry->read<MarketplaceProvider>()->categories().isEmpty());
        QVERIFY(m.sent("GET", QStringLiteral("/market/categories")).size() >= 1);
        // A category can be chosen only once the field has been filled from the service's answer,
        // so this wait has to come before `setChoice`.
        QTRY_COMPARE(form->form()->choiceField(TailorAddItemScreen::categoryField)->params().choices.size(),
                     6);

        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(form->newImages().size(), 2);
        QCOMPARE(picker->asked.constLast().quality, 80);
        // An invalid size means that no limit is asked for, in line with the pictures going out at
        // their own size.
        QVERIFY(!picker->asked.constLast().maxSize.isValid());
        QCOMPARE(form->removeMarks().size(), 2);
        // Blanks are put around the texts on purpose; the parts checked below must arrive without
        // them, " 35.5" as "35.5".
        fill(form, QStringLiteral("  Khamiis Cusub "), QStringLiteral(" 35.5"),
             QStringLiteral(" 252610000001 "), QStringLiteral(" Cudbi tayo leh.  "));
        form->form()->setChoice(TailorAddItemScreen::categoryField, 2);
        m.shot(QStringLiteral("publish-form"));
        form->submit();
        QTRY_COMPARE(m.sent("POST", QStringLiteral("/market/items")).size(), 1);
        // A copy of the request, so the checks below do not depend on what the service records
        // afterwards.
        const fake::Request sent = m.sent("POST", QStringLiteral("/market/items")).constFirst();
        QCOMPARE(partNames(sent), (QStringList{"title", "description", "price", "whatsapp_number",
                                               "category_id", "images[0]", "images[1]"}));
        QCOMPARE(partText(sent, "title"), QStringLiteral("Khamiis Cusub"));
        QCOMPARE(partText(sent, "description"), QStringLiteral("Cudbi tayo leh."));
        QCOMPARE(partText(sent, "price"), QStringLiteral("35.5"));
        QCOMPARE(partText(sent, "whatsapp_number"), QStringLiteral("252610000001"));
        QCOMPARE(partText(sent, "category_id"), QStringLiteral("2"));
        for (const QString &name : {QStringLiteral("images[0]"), QStringLiteral("images[1]")}) {
            const fake::Part *part = sent.part(name);
            QVERIFY(part && part->isFile());
            // The name sent must not carry the folder the picture lay in.
            QVERIFY(!part->fileName.contains(u'/'));
            QImage uploaded;
            QVERIFY(uploaded.loadFromData(part->data, "JPEG"));
            // The upload is decoded and must still measure 1900 by 1300.
            QCOMPARE(uploaded.size(), image.size());
        }
        QTRY_COMPARE(testing::shownToast(),
                     QStringLiteral("Alaabta waa la gudbiyay, waxay sugaysaa ansixin."));
        QTRY_COMPARE(m.fx.navigator->topPage(), list);
        // Four seeded items and the new one. It comes last and carries the waiting chip.
        QTRY_COMPARE(list->cards().size(), 5);
        QCOMPARE(list->cards().constLast()->chip()->params().label, QStringLiteral("Waa la sugayaa"));
    }

    // Each picture picked gets its tile at once, a placeholder until its photo is prepared off the
    // interface thread, then the preview of that one decode; picking more or removing one leaves the
    // other tiles as they are (the same tiles, the same previews); a removed picture's copy goes; a
    // file that is no picture leaves with the error toast.
    void pickedPicturesArePreparedOnceEachAndTouchedAlone() {
        Market m{SeededService::ownerPhone()};
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        QStringList files;
        // One plain colour per file, so a single pixel tells which file a tile shows. The files
        // are named by their colour, dark red as "800000.png".
        for (const QColor &colour : {QColor(Qt::darkRed), QColor(Qt::darkGreen), QColor(Qt::darkBlue)}) {
            QImage image(1600, 1200, QImage::Format_RGB32);
            image.fill(colour);
            files << dir.filePath(colour.name().mid(1) + QStringLiteral(".png"));
            QVERIFY(image.save(files.constLast()));
        }
        // The name ends in .png while the content is text, so the file can be turned away only on
        // its content.
        const QString notAPicture = dir.filePath(QStringLiteral("notes.png"));
        {
            // The block closes the file, which writes it out before the picker hands it on.
            QFile file(notAPicture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        auto *form = new TailorAddItemScreen;
        m.fx.navigator->push(new QWidget);
        m.fx.navigator->push(form);
        QVERIFY(m.fx.show());

        picker->answers = {files.at(0), files.at(1)};
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(form->photoTiles().size(), 2);
        // The tiles exist before their photos are prepared, so being ready is a second wait.
        // Previews and copies are looked at only after it.
        QTRY_VERIFY(form->photoTiles().at(0)->isReady() && form->photoTiles().at(1)->isReady());
        // A QPointer turns null when its object is destroyed. That lets the test keep hold of the
        // tiles across changes and later tell that the removed one is really gone.
        const QList<QPointer<PickedPhotoTile>> first{form->photoTiles().at(0), form->photoTiles().at(1)};
        // The tile's side is in logical pixels and the preview in device pixels: on a screen with
        // a ratio of 2 the preview is twice as wide and high.
        const qreal ratio = form->devicePixelRatioF();
        const QSize previewPixels =
            QSize(TailorAddItemScreen::tileSide, TailorAddItemScreen::tileSide) * ratio;
        QList<qint64> previews;
        for (const PickedPhotoTile *tile : form->photoTiles()) {
            QCOMPARE(tile->preview().size(), previewPixels);
            // The cache key is the identity of the image's contents in memory. A decode done again
            // would give another key even if the picture looked the same, so equal keys mean that
            // the preview was not touched.
            previews << tile->preview().cacheKey();
        }
        // The first tile shows the first file, so the pictures keep the order they were picked in.
        QCOMPARE(first.at(0)->preview().pixelColor(previewPixels.width() / 2, previewPixels.height() / 2),
                 QColor(Qt::darkRed));
        QCOMPARE(form->newImages().size(), 2);
        // Noted while the tile still lives, because the path can no longer be asked of it once it
        // is removed.
        const QString secondCopy = *first.at(1)->copy();
        QVERIFY(QFile::exists(secondCopy));

        // One more: the two held stay as they were.
        picker->answers = {files.at(2)};
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(form->photoTiles().size(), 3);
        QCOMPARE(form->photoTiles().at(0), first.at(0).data());
        QCOMPARE(form->photoTiles().at(1), first.at(1).data());
        QCOMPARE(form->photoTiles().at(0)->preview().cacheKey(), previews.at(0));
        QCOMPARE(form->photoTiles().at(1)->preview().cacheKey(), previews.at(1));
        QTRY_VERIFY(form->photoTiles().at(2)->isReady());

        // Removing the middle one: only that tile goes, and its copy with it.
        QTest::mouseClick(form->removeMarks().at(1), Qt::LeftButton);
        // A plain comparison: the tile has to leave the list during the click itself. Its object
        // may be destroyed a little later, so that is waited for below.
        QCOMPARE(form->photoTiles().size(), 2);
        QCOMPARE(form->photoTiles().at(0), first.at(0).data());
        QCOMPARE(form->photoTiles().at(0)->preview().cacheKey(), previews.at(0));
        QTRY_VERIFY(!first.at(1));
        QVERIFY(!QFile::exists(secondCopy));
        QCOMPARE(form->newImages().size(), 2);

        // A file that is no picture: its tile goes again with the error toast.
        picker->answers = {notAPicture};
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(),
                     QStringLiteral("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        // Its tile may be there for a moment while the file is tried, so the count is waited for
        // until it is back to the two good pictures.
        QTRY_COMPARE(form->photoTiles().size(), 2);
        QCOMPARE(form->newImages().size(), 2);
    }

    // A send pressed while the pictures are still being prepared waits for them: every picture
    // picked goes, in order, at its own size.
    void aSendWaitsForThePicturesStillBeingPrepared() {
        Market m{SeededService::ownerPhone()};
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        QStringList files;
        // Large pictures, so that preparing them is likely still going on when the send is
        // pressed. One is wide and the other tall, so the sizes alone tell them apart.
        for (const QSize size : {QSize(3000, 2000), QSize(2000, 3000)}) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            files << dir.filePath(QStringLiteral("p%1.png").arg(files.size()));
            QVERIFY(image.save(files.constLast()));
        }
        picker->answers = files;
        auto *form = new TailorAddItemScreen;
        // A plain page lies under the form, giving it something to return to when it closes after
        // a successful send.
        m.fx.navigator->push(new QWidget);
        m.fx.navigator->push(form);
        QVERIFY(m.fx.show());
        QTRY_COMPARE(form->form()->choiceField(TailorAddItemScreen::categoryField)->params().choices.size(),
                     6);
        fill(form, QStringLiteral("Khamiis"), QStringLiteral("20"), QStringLiteral("252610000001"),
             QStringLiteral("Cudbi."));
        form->form()->setChoice(TailorAddItemScreen::categoryField, 2);
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        // Waits for the tiles to appear but deliberately not for them to be ready; adding that
        // wait would take away the situation under test.
        QTRY_COMPARE(form->photoTiles().size(), 2);
        form->submit();
        QTRY_COMPARE(m.sent("POST", QStringLiteral("/market/items")).size(), 1);
        const fake::Request sent = m.sent("POST", QStringLiteral("/market/items")).constFirst();
        QList<QSize> sizes;
        for (const QString &name : {QStringLiteral("images[0]"), QStringLiteral("images[1]")}) {
            const fake::Part *part = sent.part(name);
            QVERIFY(part && part->isFile());
            QImage uploaded;
            QVERIFY(uploaded.loadFromData(part->data, "JPEG"));
            sizes << uploaded.size();
        }
        // Both the order and the sizes are checked at once: exchanged pictures would give the tall
        // one first, and a send that did not wait would lack a part.
        QCOMPARE(sizes, (QList<QSize>{QSize(3000, 2000), QSize(2000, 3000)}));
    }

    // The checks in their order, and what a refusal or an odd answer shows.
    void theFormsChecksAndFailures() {
        Market m{SeededService::ownerPhone()};
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.png"));
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QVERIFY(image.save(file));
        auto *form = new TailorAddItemScreen;
        m.fx.navigator->push(new QWidget);
        m.fx.navigator->push(form);
        QVERIFY(m.fx.show());
        QTRY_COMPARE(form->form()->choiceField(TailorAddItemScreen::categoryField)->params().choices.size(),
                     6);

        // An empty field stops at its message; nothing else is checked.
        form->submit();
        // Compared without waiting, since the check runs inside `submit`. The message stands at
        // the field, so no toast may show.
        QCOMPARE(form->form()->textField(TailorAddItemScreen::titleField)->errorText(),
                 QStringLiteral("Geli magaca"));
        QCOMPARE(testing::shownToast(), QString());
        // A title of blanks passes; then the category is asked for, then a picture.
        fill(form, QStringLiteral("   "), QStringLiteral("abc"), QStringLiteral("61"), QStringLiteral("x"));
        form->submit();
        QCOMPARE(testing::shownToast(), QStringLiteral("Fadlan dooro nooca dharka (Category)"));
        form->form()->setChoice(TailorAddItemScreen::categoryField, 1);
        // The picker gives this same answer on later presses too; the second pick further down
        // sets nothing new.
        picker->answers = {file};
        QCOMPARE(form->addTile()->isVisible(), true);
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(form->newImages().size(), 1);
        // The picture is added and taken away again, so the check must go by what is held now and
        // not by whether something was ever picked.
        QTest::mouseClick(form->removeMarks().constFirst(), Qt::LeftButton);
        QCOMPARE(form->newImages().size(), 0);
        form->submit();
        QCOMPARE(testing::shownToast(), QStringLiteral("Fadlan soo geli ugu yaraan hal sawir"));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        // Three sends have been stopped so far, and none of them reached the service.
        QCOMPARE(m.sent("POST", QStringLiteral("/market/items")).size(), 0);

        // Sent as typed: the service refuses the empty title and the price of letters.
        QTest::mouseClick(form->addTile(), Qt::LeftButton);
        QTRY_COMPARE(form->newImages().size(), 1);
        form->submit();
        QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Cilad ayaa dhacday: ")));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
        const fake::Request refused = m.sent("POST", QStringLiteral("/market/items")).constFirst();
        QCOMPARE(partText(refused, "title"), QString());
        QCOMPARE(partText(refused, "price"), QStringLiteral("abc"));
        // After a refusal nothing typed or picked is lost: the form stays on top with its picture
        // and its price.
        QCOMPARE(m.fx.navigator->topPage(), form);
        QCOMPARE(form->newImages().size(), 1);
        QCOMPARE(form->form()->text(TailorAddItemScreen::priceField), QStringLiteral("abc"));
        // The button must be free again before the next send, which is a second submit of the same
        // form.
        QTRY_VERIFY(form->page()->submitButton()->isEnabled());

        // An answer without "message" says "Waa la diray".
        AppToast::dismiss();
        fill(form, QStringLiteral("Shaati"), QStringLiteral("12"), QStringLiteral("61"), QStringLiteral("x"));
        m.fx.service.once("POST", QStringLiteral("/market/items"), Response::json(201, Json::object()));
        form->submit();
        QTRY_COMPARE(testing::shownToast(), QStringLiteral("Waa la diray"));
        // Compares addresses only and does not look into the form, which may already have been
        // destroyed after closing.
        QTRY_VERIFY(m.fx.navigator->topPage() != form);
    }

    // Editing fills the form once; without a new picture no file part goes, to the item's path; a
    // category the market does not list is kept and sent.
    void editingAnItem_data() {
        QTest::addColumn<int>("category");
        // Of these two, only 2 is among the six categories the service lists.
        QTest::newRow("a listed category") << 2;
        QTest::newRow("an unknown category") << 99;
    }
    void editingAnItem() {
        QFETCH(int, category);
        Market m{SeededService::ownerPhone()};
        // The same id and title as a seeded item, so the service has something to change. Here
        // `images` is a text holding JSON, not an array, one of the shapes an item can come in.
        MarketItem item = MarketItem::fromJson(Json{{"id", 302},
                                                    {"title", "Dirac Hodan"},
                                                    {"price", 45},
                                                    {"description", "Dirac."},
                                                    {"whatsapp_number", "0610000001"},
                                                    {"category_id", category},
                                                    {"images", "[\"market/shop-302.png\"]"}});
        auto *form = new TailorAddItemScreen(item);
        m.fx.navigator->push(new QWidget);
        m.fx.navigator->push(form);
        QVERIFY(m.fx.show());
        QVERIFY(form->isEditing());
        QCOMPARE(form->imagesHeading()->text(), QStringLiteral("Sawirro Cusub (Ikhtiyaari)"));
        QCOMPARE(form->page()->submitButton()->text(), QStringLiteral("Keydi Isbeddelka"));
        QCOMPARE(form->page()->appBar()->params().title, QStringLiteral("Soo Geli Dharka"));
        QCOMPARE(form->form()->text(TailorAddItemScreen::titleField), QStringLiteral("Dirac Hodan"));
        QCOMPARE(form->form()->text(TailorAddItemScreen::priceField), QStringLiteral("45"));
        QCOMPARE(form->form()->text(TailorAddItemScreen::whatsappField), QStringLiteral("0610000001"));
        QCOMPARE(form->form()->text(TailorAddItemScreen::descriptionField), QStringLiteral("Dirac."));
        QVERIFY(form->newImages().isEmpty());
        // Six choices in both rows: the unknown category is not added to the list.
        QTRY_COMPARE(form->form()->choiceField(TailorAddItemScreen::categoryField)->params().choices.size(),
                     6);
        // Asked after the categories have arrived, because filling the choices is the moment at
        // which a value not among them could be lost. With category 99 the field still holds 99.
        QCOMPARE(form->form()->choice(TailorAddItemScreen::categoryField), std::optional<qint64>(category));
        // Only the price is changed, so the other parts show that untouched fields are sent with
        // the values the form was filled with.
        form->form()->textField(TailorAddItemScreen::priceField)->lineEdit()->setText(QStringLiteral("50"));
        form->submit();
        QTRY_COMPARE(m.sent("POST", QStringLiteral("/market/items/302")).size(), 1);
        const fake::Request sent = m.sent("POST", QStringLiteral("/market/items/302")).constFirst();
        // The list ends with the category: the picture the item already has is not sent again, and
        // no empty file part stands in for it.
        QCOMPARE(partNames(sent),
                 (QStringList{"title", "description", "price", "whatsapp_number", "category_id"}));
        QCOMPARE(partText(sent, "category_id"), QString::number(category));
        QCOMPARE(partText(sent, "price"), QStringLiteral("50"));
        // The service accepts 2, and the form closes. It refuses 99, and the form stays open with
        // the failure told.
        if (category == 2) {
            QTRY_COMPARE(testing::shownToast(), QStringLiteral("Alaabta si guul leh ayaa loo beddelay!"));
            QTRY_VERIFY(m.fx.navigator->topPage() != form);
        } else {
            QTRY_VERIFY(testing::shownToast().startsWith(QStringLiteral("Cilad ayaa dhacday: ")));
            QCOMPARE(m.fx.navigator->topPage(), form);
        }
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// meta-object code has to be included after it.
QUORVANE_TEST(TestMarketStorefront)
#include "test_market_storefront.moc"
