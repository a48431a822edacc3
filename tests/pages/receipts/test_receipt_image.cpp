// The receipt picture: its fixed width and final height, the header band, the customer panel sized by
// its estimates, the garment lines, the money figures, the due card's colours and the labels of the
// language asked for.
#include "core/app_config.h"
#include "core/localization.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/media/receipt_image.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QUrl>

namespace {

// The id matches the customerId in receiptTestOrder, so an order whose customer is removed still
// refers to 201.
Customer receiptTestCustomer(const QString &name = QStringLiteral("Xaliimo Cabdi"),
                             const QString &phone = QStringLiteral("252615550101")) {
    Customer customer;
    customer.id = 201;
    customer.name = name;
    customer.phone = phone;
    return customer;
}

// A null product name leaves the item without a product, which makes the receipt fall back to the
// general word for a garment. An empty but non-null string would instead give a product with an
// empty name.
OrderItem receiptTestItem(const QString &product, double price, qint64 quantity,
                          std::optional<QString> wearer = std::nullopt) {
    OrderItem item;
    item.price = Money::of(price);
    item.quantity = quantity;
    item.wearerName = std::move(wearer);
    if (!product.isNull()) {
        Product p;
        p.id = 1;
        p.name = product;
        item.product = p;
    }
    return item;
}

// An order with `lines` garment lines, a customer and all three dates.
OrderGroup receiptTestOrder(int lines = 3, double due = 20) {
    OrderGroup order;
    order.id = 541;
    order.orderNumber = 17;
    order.customerId = 201;
    order.customer = receiptTestCustomer();
    order.branchName = QStringLiteral("Laanta Hodan");
    order.createdAt = QStringLiteral("2025-01-31T09:15:00.000000Z");
    order.neededDate = QStringLiteral("2025-02-10");
    order.paymentDueDate = QStringLiteral("2025-02-28");
    // Every second line, starting with the second, names a wearer. Each line is 2 times 12.50, the
    // 2500 cents that the subtotal below counts per line.
    for (int i = 0; i < lines; ++i)
        order.items.append(
            receiptTestItem(QStringLiteral("Khamiis %1").arg(i + 1), 12.5, 2,
                            i % 2 ? std::optional<QString>(QStringLiteral("Cabdi")) : std::nullopt));
    order.subtotal = Money::fromCents(2500) * lines;
    order.vatAmount = Money::fromCents(150);
    order.discount = Money::fromCents(200);
    // For three lines this is 75.00 + 1.50 - 2.00 = 74.50.
    order.totalPrice = order.subtotal + order.vatAmount - order.discount;
    order.due = Money::of(due);
    // Paid follows from due, so the figures always add up: a due of 20 on 74.50 leaves 54.50 paid.
    // A negative due gives a paid amount above the total, which is the overpaid case.
    order.paid = order.totalPrice - order.due;
    return order;
}

// Decodes the finished PNG, so the pixel checks see what is in the file. A missing result ends the
// run, because a function with a return value cannot use QVERIFY.
QImage renderReceiptImage(const OrderGroup &order, const QString &name, const QString &language) {
    const auto outcome = testing::run(ReceiptImage::render(order, name, language));
    if (!outcome.value)
        qFatal("the receipt was not drawn");
    return QImage::fromData(*outcome.value, "PNG");
}

// Builds the layout with a null logo, for tests that need only the places of texts. The first test
// finds the same height here as in the rendered picture, so the two can be used together.
ReceiptLayout receiptLayoutOf(const OrderGroup &order, const QString &name = QStringLiteral("Tolmada Hodan"),
                              const QString &language = QStringLiteral("so")) {
    return ReceiptLayout::build(order, name, language, QImage());
}

// The result refers to one static object that the next call overwrites. Read a value from it at
// once or copy it with plain auto, as the due card test does; two references kept side by side
// would show the same text. The text must occur exactly once, otherwise the run ends.
const ReceiptLayout::PlacedText &onlyText(const ReceiptLayout &layout, const QString &text) {
    const auto found = layout.textsNamed(text);
    if (found.size() != 1)
        qFatal("expected one \"%s\", found %d", qPrintable(text), int(found.size()));
    static ReceiptLayout::PlacedText kept;
    kept = found.first();
    return kept;
}

// The customer panel's height: from its top (18 above its first label) to 30 above the table title.
double receiptPanelHeight(const ReceiptLayout &layout, const QString &language = QStringLiteral("so")) {
    // The labels are looked up by their translated text, so the language must be the one the
    // layout was built with; otherwise onlyText finds nothing and ends the run.
    const double top =
        onlyText(layout, appTextForLanguage(language, QStringLiteral("Macmiil"))).box.top() - 18;
    const double title =
        onlyText(layout, appTextForLanguage(language, QStringLiteral("Alaabta dalabka"))).box.top();
    return title - 30 - top;
}

} // namespace

// Places and texts are checked on the layout, shapes and grounds on pixels of the rendered
// picture. One layout unit is one pixel, so a text's box can tell where to sample the picture.
class TestReceiptImage : public QObject {
    Q_OBJECT

private slots:
    void thePictureIsNineHundredWideAndAsTallAsItsContent() {
        const OrderGroup order = receiptTestOrder(3);
        const QImage image = renderReceiptImage(order, QStringLiteral("Tolmada Hodan"), QStringLiteral("so"));
        const ReceiptLayout layout = receiptLayoutOf(order);
        QCOMPARE(image.width(), 900);
        QCOMPARE(image.height(), layout.imageHeight());
        // The height is rounded up, so a fraction of a pixel at the bottom still gets its row:
        // 1200.25 would give 1201.
        QCOMPARE(layout.imageHeight(), int(std::ceil(layout.height())));
        // The order number ends at the right margin.
        QCOMPARE(onlyText(layout, QStringLiteral("#17")).box.right(), 852.0);
    }

    // The file is painted band by band; it must show exactly the picture painted in one piece, also
    // where shapes and texts cross the bands' edges.
    void theBandedFileShowsTheWholePicture_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("language");
        QTest::newRow("3 lines") << 3 << "so";
        QTest::newRow("40 lines, English") << 40 << "en";
    }
    void theBandedFileShowsTheWholePicture() {
        QFETCH(int, lines);
        QFETCH(QString, language);
        const OrderGroup order = receiptTestOrder(lines);
        // The same logo as in the picture from render(), otherwise the last comparison of this
        // test could not match.
        const QImage logo(QStringLiteral(":/assets/images/Quorvane.png"));
        const ReceiptLayout layout = ReceiptLayout::build(order, QStringLiteral("Tolmada Hodan"), language, logo);
        const QImage whole = layout.toImage();
        const QImage banded = QImage::fromData(layout.toPng(), "PNG");
        QCOMPARE(banded.size(), whole.size());
        // Comparing images also compares their formats, and a decoded PNG may come in another one,
        // so it is converted first.
        QCOMPARE(banded.convertToFormat(QImage::Format_RGB32), whole);
        // The third way to the same picture: render() fetches what it needs itself and must still
        // match the layout built here pixel by pixel.
        const QImage rendered = renderReceiptImage(order, QStringLiteral("Tolmada Hodan"), language);
        QCOMPARE(rendered.convertToFormat(QImage::Format_RGB32), whole);
    }

    // The product name stands once on each receipt. A name of nothing but spaces counts as blank
    // and is replaced by it, which makes two.
    void theHeaderBandFitsTheBusinessName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taller");
        QTest::addColumn<int>("quorvaneTexts");
        QTest::newRow("short") << QStringLiteral("Tolmada Hodan") << false << 1;
        QTest::newRow("blank gives the product name twice") << QStringLiteral("   ") << false << 2;
        QTest::newRow("long wraps") << QStringLiteral(
                                           "Xarunta Tolmada iyo Dharka Casriga ah ee Hodan, Laanta "
                                           "Koowaad ee Suuqa Bakaaraha, Muqdisho, Soomaaliya")
                                    << true << 1;
    }
    void theHeaderBandFitsTheBusinessName() {
        QFETCH(QString, name);
        QFETCH(bool, taller);
        QFETCH(int, quorvaneTexts);
        const OrderGroup order = receiptTestOrder(1);
        const ReceiptLayout layout = receiptLayoutOf(order, name);
        const double header = layout.headerHeight();
        QVERIFY(header >= ReceiptLayout::minHeaderHeight);
        // A name that fits leaves the band at exactly its minimum height; only the wrapping one
        // may make it taller.
        QCOMPARE(header > ReceiptLayout::minHeaderHeight, taller);
        QCOMPARE(layout.textsNamed(QStringLiteral("Quorvane")).size(), quorvaneTexts);
        // The title sits 30 below the band whatever its height.
        QCOMPARE(onlyText(layout, QStringLiteral("RASIIDKA DALABKA")).box.top(), header + 30);

        const QImage image = renderReceiptImage(order, name, QStringLiteral("so"));
        // The height is cut to a whole pixel row and the samples keep a little away from the
        // edges: still navy 8 above the band's end, accent at 3 and 1 above, white from 2 below.
        // Sampling at x 10 and x 890 shows that the strip runs across the picture.
        const int band = int(header);
        QCOMPARE(QColor(image.pixel(10, 10)), receipt_colors::navy);
        QCOMPARE(QColor(image.pixel(890, band - 8)), receipt_colors::navy);
        QCOMPARE(QColor(image.pixel(10, band - 3)), receipt_colors::accent);
        QCOMPARE(QColor(image.pixel(890, band - 1)), receipt_colors::accent);
        QCOMPARE(QColor(image.pixel(10, band + 2)), receipt_colors::white);
        // The white logo tile.
        QCOMPARE(QColor(image.pixel(52, 100)), receipt_colors::white);
    }

    void theHeightGrowsWithLinesAndLongNames() {
        const double one = receiptLayoutOf(receiptTestOrder(1)).height();
        const double three = receiptLayoutOf(receiptTestOrder(3)).height();
        const double forty = receiptLayoutOf(receiptTestOrder(40)).height();
        QVERIFY(one < three);
        QVERIFY(three < forty);

        // Only the garment's name differs from the one-line order, so any extra height comes from
        // its wrapping.
        OrderGroup longNames = receiptTestOrder(1);
        longNames.items[0].product->name = QStringLiteral("Khamiis dheer oo leh qoob iyo badhamo dahab ah, "
                                                          "gacmo dhaadheer iyo kabo qurxoon oo la jaanqaada");
        QVERIFY(receiptLayoutOf(longNames).height() > one);
        // The panel is as tall as its taller column, and three dates already claim 3 times 68 =
        // 204. The name has to wrap far enough for the left column to pass that before the picture
        // grows.
        OrderGroup longCustomer = receiptTestOrder(1);
        longCustomer.customer->name =
            QStringLiteral("Xaliimo Cabdiraxmaan Maxamed Warsame Ismaaciil Nuur Xasan");
        QVERIFY(receiptLayoutOf(longCustomer).height() > one);
    }

    // The lower bounds come from the dates alone: 68 for each plus 36, so 104 for one date and 240
    // for three.
    void theCustomerPanelIsSizedByItsEstimates_data() {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<int>("dates");
        QTest::addColumn<double>("atLeast");
        QTest::newRow("customer with phone, one date") << true << 1 << 104.0;
        QTest::newRow("customer with phone, three dates") << true << 3 << 240.0;
        QTest::newRow("no customer, one date") << false << 1 << 104.0;
    }
    void theCustomerPanelIsSizedByItsEstimates() {
        QFETCH(bool, customer);
        QFETCH(int, dates);
        QFETCH(double, atLeast);
        OrderGroup order = receiptTestOrder(1);
        if (!customer)
            order.customer.reset();
        // The comma keeps both resets under the condition. Fewer than three therefore means that
        // just the creation date is left, so a row with two dates would not fit this test.
        if (dates < 3)
            order.neededDate.reset(), order.paymentDueDate.reset();
        const ReceiptLayout layout = receiptLayoutOf(order);
        const double panel = receiptPanelHeight(layout);
        QVERIFY2(panel >= atLeast, qPrintable(QString::number(panel)));
        // The left column's estimate: the name's height + 32, 38 for a phone, the branch line + 10.
        const QString name = customer ? QStringLiteral("Xaliimo Cabdi") : QStringLiteral("#201");
        const double nameHeight = onlyText(layout, name).box.height();
        const double branch = onlyText(layout, QStringLiteral("Laanta: Laanta Hodan")).box.height() + 10;
        const double left = nameHeight + 32 + (customer ? 38 : 0) + branch;
        // The taller column decides and 36 is added. With one date the dates claim only 68, so the
        // left column can win; the exact comparison catches a change in either estimate.
        QCOMPARE(panel, std::max(left, 68.0 * dates) + 36);
        QCOMPARE(layout.textsNamed(QStringLiteral("252615550101")).size(), customer ? 1 : 0);
    }

    // The creation time 2025-01-31T09:15:00.000000Z must appear as 2025-01-31, without its time.
    void datesAreCutAtTheTime() {
        OrderGroup order = receiptTestOrder(1);
        QCOMPARE(receiptLayoutOf(order).textsNamed(QStringLiteral("2025-01-31")).size(), 1);
        order.createdAt.clear();
        order.neededDate.reset();
        order.paymentDueDate.reset();
        const ReceiptLayout layout = receiptLayoutOf(order);
        // The two optional dates are left out altogether when unset, while the creation date keeps
        // its row with an empty text. That is why exactly one empty text is expected.
        const auto empty = layout.textsNamed(QString());
        QCOMPARE(empty.size(), 1); // the empty date still takes its line
        // The empty text takes the height of a full line, 28.75, so the rows do not close up.
        QCOMPARE(empty.first().box.height(), 23 * 1.25);
    }

    void garmentLinesShowQuantityPriceAndLineTotal() {
        OrderGroup order = receiptTestOrder(0);
        // Replacing the items does not touch the order's sums, which stay those of zero lines. So
        // $7.50, 3 times 2.50, can only come from the garment line and is found once.
        order.items = {receiptTestItem(QString(), 2.5, 3)};
        for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
            const ReceiptLayout layout = receiptLayoutOf(order, QStringLiteral("Hodan"), language);
            const QString garment =
                language == QLatin1String("en") ? QStringLiteral("Garment") : QStringLiteral("Dhar");
            // The column heading and the line's name.
            QCOMPARE(layout.textsNamed(garment).size(), 2);
            QCOMPARE(onlyText(layout, QStringLiteral("3")).box.left(), 458.0);
            QCOMPARE(onlyText(layout, QStringLiteral("$2.50")).box.left(), 550.0);
            // Plain auto copies the text here, so its box and weight can both be read whatever
            // onlyText returns later.
            const auto total = onlyText(layout, QStringLiteral("$7.50"));
            QCOMPARE(total.box.left(), 700.0);
            QVERIFY(total.bold);
        }
    }

    void withoutGarmentsTheFiguresFollowTheHeadingBand() {
        OrderGroup order = receiptTestOrder(0);
        const ReceiptLayout layout = receiptLayoutOf(order);
        const double bandTop = onlyText(layout, QStringLiteral("Alaabta dalabka")).box.top() + 44;
        // The band is as tall as its tallest heading. The fourth heading is not measured because
        // its word also names the total band, and onlyText accepts a text only once.
        double headHeight = 0;
        for (const QString &heading :
             {QStringLiteral("Dhar"), QStringLiteral("Tirada"), QStringLiteral("Qiimaha halkii")})
            headHeight = std::max(headHeight, onlyText(layout, heading).box.height());
        // With no garment lines between them, the first figure's place follows from the band
        // alone: its top, its height, then 28 and 24 more.
        QCOMPARE(onlyText(layout, QStringLiteral("Wadarta hore")).box.top(), bandTop + headHeight + 28 + 24);
        // All three figures, zero included.
        QCOMPARE(layout.textsNamed(QStringLiteral("$1.50")).size(), 1);
        QCOMPARE(layout.textsNamed(QStringLiteral("$2.00")).size(), 1);
        order.discount = Money();
        // With no lines the subtotal is zero as well, so clearing the discount makes two zero
        // figures, and neither may be left out.
        QCOMPARE(receiptLayoutOf(order).textsNamed(QStringLiteral("$0.00")).size(), 2); // discount, subtotal
    }

    // The limit lies just above zero: 0.00 and an overpaid -5.00 keep the paid colours, a single
    // cent already changes them.
    void theDueCardTakesTheDueColoursOnlyWhenSomethingIsDue_data() {
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("owes");
        QTest::newRow("paid in full") << 0.0 << false;
        QTest::newRow("overpaid") << -5.0 << false;
        QTest::newRow("a cent") << 0.01 << true;
        QTest::newRow("debt") << 30.0 << true;
    }
    void theDueCardTakesTheDueColoursOnlyWhenSomethingIsDue() {
        QFETCH(double, due);
        QFETCH(bool, owes);
        const OrderGroup order = receiptTestOrder(2, due);
        const ReceiptLayout layout = receiptLayoutOf(order);
        const auto dueLabel = onlyText(layout, QStringLiteral("Haraa"));
        const auto paidLabel = onlyText(layout, QStringLiteral("La bixiyay"));
        QCOMPARE(dueLabel.color, owes ? receipt_colors::dueInk : receipt_colors::paidInk);
        QCOMPARE(paidLabel.color, receipt_colors::paidInk);
        // This puts the label at 482, so the samples below at x 700 fall in the due card and those
        // at x 300 in the paid card.
        QCOMPARE(dueLabel.box.left(), 48 + 412 + 22.0);

        const QImage image = renderReceiptImage(order, QStringLiteral("Hodan"), QStringLiteral("so"));
        // The label sits 17 below its card's top edge. Sampling 6 below that edge is inside the
        // card but still above the text, so letters cannot disturb the colour.
        const int cardTop = int(dueLabel.box.top()) - 17;
        QCOMPARE(QColor(image.pixel(700, cardTop + 6)),
                 owes ? receipt_colors::dueGround : receipt_colors::paidGround);
        QCOMPARE(QColor(image.pixel(300, cardTop + 6)), receipt_colors::paidGround);
        // The navy total band above the cards and the white ground between them.
        QCOMPARE(QColor(image.pixel(60, cardTop - 30)), receipt_colors::navy);
        // Between the paid card on the left and the due card on the right the ground must stay
        // white, so the two cards do not touch.
        QCOMPARE(QColor(image.pixel(450, cardTop + 40)), receipt_colors::white);
    }

    // Each label in a row must appear exactly once. The word for the total is missing from the
    // lists because it appears twice and is counted separately.
    void labelsFollowTheLanguageAskedFor_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("so") << QStringLiteral("so")
                            << QStringList{"RASIIDKA DALABKA", "Macmiil",  "Laanta: Laanta Hodan",
                                           "Taariikh",         "Diyaar",   "Xilliga lacag-bixinta",
                                           "Alaabta dalabka",  "Tirada",   "Qiimaha halkii",
                                           "Wadarta hore",     "Canshuur", "Qiimo-dhimis",
                                           "La bixiyay",       "Haraa",    "Waad ku mahadsan tahay!"};
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList{"ORDER RECEIPT", "Customer", "Branch: Laanta Hodan",
                                           "Date",          "Ready by", "Payment due date",
                                           "Order items",   "Quantity", "Unit price",
                                           "Subtotal",      "Tax",      "Discount",
                                           "Paid",          "Due",      "Thank you!"};
    }
    void labelsFollowTheLanguageAskedFor() {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        const ReceiptLayout layout = receiptLayoutOf(receiptTestOrder(1), QStringLiteral("Hodan"), language);
        // The label is given as the message, since the check alone would not say which of them was
        // missing or doubled.
        for (const QString &label : labels)
            QVERIFY2(layout.textsNamed(label).size() == 1, qPrintable(label));
        // Heading and total band.
        QCOMPARE(layout.textsNamed(language == QLatin1String("en") ? "TOTAL" : "WADARTA").size(), 2);
        // The footer shows only the host of the site's address, without scheme or path.
        const QString footer = QStringLiteral("Powered by Belvantor · ") + QUrl(AppConfig::siteUrl()).host();
        QCOMPARE(layout.textsNamed(footer).size(), 1);
        // With an empty host the footer would end after its separator and the comparison above
        // would still pass, so this is checked on its own.
        QVERIFY(!QUrl(AppConfig::siteUrl()).host().isEmpty());
    }

    void sampleReceiptsForLooking() {
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUORVANE_SHOT_DIR not set");
        // The barest receipt: one garment without a name, no customer and no optional dates. Its
        // sample below also has an empty business name.
        OrderGroup plain = receiptTestOrder(0);
        plain.items = {receiptTestItem(QString(), 2.5, 3)};
        plain.customer.reset();
        plain.neededDate.reset();
        plain.paymentDueDate.reset();
        const struct {
            const char *file;
            OrderGroup order;
            const char *name;
            const char *language;
        } samples[] = {
            {"receipt_short_so", receiptTestOrder(3, 20), "Tolmada Hodan", "so"},
            {"receipt_short_en_paid", receiptTestOrder(3, 0), "Tolmada Hodan", "en"},
            {"receipt_long_so", receiptTestOrder(40, 55),
             "Xarunta Tolmada iyo Dharka Casriga ah ee Hodan, Laanta "
             "Koowaad ee Suuqa Bakaaraha",
             "so"},
            {"receipt_plain_en", plain, "", "en"},
        };
        // Saving does not create the directory, so a path that does not exist makes the check
        // fail.
        for (const auto &sample : samples)
            QVERIFY(renderReceiptImage(sample.order, QString::fromUtf8(sample.name),
                                       QString::fromLatin1(sample.language))
                        .save(QDir(dir).filePath(QString::fromLatin1(sample.file) + ".png")));
    }
};

// The class is declared in this source file with Q_OBJECT, so the generated moc file has to be
// included after it; without that the test would not link.
QUORVANE_TEST(TestReceiptImage)
#include "test_receipt_image.moc"
