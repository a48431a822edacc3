// Photos of a draft prepared into an entry's own folder: sizes and orientation of the prepared JPEGs,
// the reuse of files already prepared there, the failures and what they leave.
#include "core/workflow_service.h"
#include "data/orders/order_draft_photos.h"
#include "order_photo_fixtures.h"
#include "strict_json.h"
#include "test_main.h"
#include "test_support.h"
#include <platform/image_codec.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using testing::jsonBytes;
using testing::textAt;

namespace {

Json draftWithPhotos(const Json &fabric, const Json &design) {
    return Json{
        {"customer", Json{{"id", 1}}},
        {"items", Json::array({Json{
                      {"product_id", 4}, {"fabric_image_path", fabric}, {"design_image_path", design}}})}};
}

QStringList preparedIn(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

class TestOrderDraftPhotos : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> root;
    QString source(const QString &name) { return root->filePath(name); }
    QString entryFolder() { return root->filePath(QStringLiteral("store/batch-1/operation-1")); }

private slots:
    void init() { root = std::make_unique<QTemporaryDir>(); }
    void cleanup() { root.reset(); }

    // Larger than 1600 on a side: scaled so the longer side is 1600; smaller: same size, re-encoded.
    void preparedSizes_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("prepared");
        QTest::newRow("landscape JPEG") << QByteArray("jpeg") << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("portrait PNG") << QByteArray("png") << QSize(3000, 4000) << QSize(1200, 1600);
        QTest::newRow("square WebP") << QByteArray("webp") << QSize(2000, 2000) << QSize(1600, 1600);
        QTest::newRow("already small") << QByteArray("jpeg") << QSize(1600, 1200) << QSize(1600, 1200);
    }
    void preparedSizes() {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        // Named for another format: the content decides.
        const QString path = source(QStringLiteral("photo.bin"));
        QVERIFY(order_photos::writeFile(
            path,
            order_photos::encoded(order_photos::halves(size.width(), size.height()), format.constData())));
        const Json draft = draftWithPhotos(path.toStdString(), nullptr);
        const auto outcome = testing::run(OrderDraftPhotos::prepare(draft, entryFolder()));
        QVERIFY(outcome.value);
        const QString prepared = textAt((*outcome.value)["items"][0], "fabric_image_path");
        QCOMPARE(QFileInfo(prepared).absolutePath(), QDir(entryFolder()).absolutePath());
        QVERIFY(QFileInfo(prepared).fileName().startsWith(u"prepared_"));
        QVERIFY(QFileInfo(prepared).size() <= OrderDraftPhotos::largestFile);
        const order_photos::Decoded decoded = order_photos::decodedFile(prepared);
        QCOMPARE(decoded.format, QByteArray("jpeg"));
        QTEST(decoded.image.size(), "prepared");
        // The draft passed in is not changed; the other photo stays null.
        QCOMPARE(textAt(draft["items"][0], "fabric_image_path"), path);
        QVERIFY((*outcome.value)["items"][0]["design_image_path"].is_null());
    }

    // A photo is decoded straight at the size sent, under the program's picture limit: a 48-megapixel
    // phone photo (whose full decode alone would pass the limit) is attached at 1600 x 1200; pictures
    // whose header claims 16000 or 30000 pixels a side are refused.
    void largePhotosAndBombs_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("prepared"); // invalid: refused
        QTest::newRow("48 MP photo") << order_photos::plainJpeg(QSize(8000, 6000)) << QSize(1600, 1200);
        QTest::newRow("16000 a side") << order_photos::jpegClaiming(QSize(16000, 16000)) << QSize();
        QTest::newRow("30000 a side") << order_photos::jpegClaiming(QSize(30000, 30000)) << QSize();
    }
    void largePhotosAndBombs() {
        QFETCH(QByteArray, content);
        QFETCH(QSize, prepared);
        QVERIFY(!content.isEmpty());
        const QString path = source(QStringLiteral("photo.jpg"));
        const QString target = source(QStringLiteral("prepared.jpg"));
        QVERIFY(order_photos::writeFile(path, content));
        const QString failure = OrderDraftPhotos::prepareJpeg(path, target);
        QCOMPARE(failure.isEmpty(), prepared.isValid());
        if (prepared.isValid())
            QCOMPARE(order_photos::decodedFile(target).image.size(), prepared);
        else
            QVERIFY(!QFileInfo::exists(target));
    }

    // A first encoding longer than the step's limit is redone at the second quality. (No photo of
    // at most 1600 x 1600 pixels passes 2 MiB at quality 82, not even noise, so the codec is asked
    // with a lower limit.)
    void secondEncodingAboveTheLimit_data() {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("quality");
        QTest::newRow("first encoding too long") << qint64(1000) << 60;
        QTest::newRow("first encoding kept") << qint64(OrderDraftPhotos::secondQualityAbove) << 82;
    }
    void secondEncodingAboveTheLimit() {
        QFETCH(qint64, limit);
        QFETCH(int, quality);
        QImage noise(200, 150, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xFF000000u);
        ImageCodec::JpegSteps steps;
        steps.longestSide = OrderDraftPhotos::longestSide;
        steps.quality = OrderDraftPhotos::firstQuality;
        steps.fallbackQuality = OrderDraftPhotos::secondQuality;
        steps.fallbackAbove = limit;
        const std::optional<QByteArray> jpeg =
            QtImageCodec().encodeJpeg(order_photos::encoded(noise, "png"), steps);
        QVERIFY(jpeg);
        QCOMPARE(jpeg->size(), order_photos::encoded(noise, "jpeg", quality).size());
        QVERIFY(!QtImageCodec().encodeJpeg(QByteArray("not a photo"), steps));
    }

    void exifTurnIsApplied() {
        const QString path = source(QStringLiteral("turned.jpg"));
        QVERIFY(order_photos::writeFile(path, order_photos::turnedJpeg(order_photos::halves(300, 200))));
        const auto outcome = testing::run(
            OrderDraftPhotos::prepare(draftWithPhotos(nullptr, path.toStdString()), entryFolder()));
        QVERIFY(outcome.value);
        const QImage image =
            order_photos::decodedFile(textAt((*outcome.value)["items"][0], "design_image_path")).image;
        QCOMPARE(image.size(), QSize(200, 300));
        // A quarter turn clockwise brings the red left half to the top.
        QVERIFY(order_photos::isReddish(image.pixel(100, 40)));
        QVERIFY(order_photos::isBluish(image.pixel(100, 260)));
    }

    // A second preparation of its own result writes nothing; a large prepared file is redone under a
    // new name and the old one stays; the same photo twice gives two files.
    void reuseAndRepeats() {
        const QString path = source(QStringLiteral("a.png"));
        QVERIFY(order_photos::writeFile(path, order_photos::encoded(order_photos::halves(800, 600), "png")));
        const auto first = testing::run(OrderDraftPhotos::prepare(
            draftWithPhotos(path.toStdString(), path.toStdString()), entryFolder()));
        QVERIFY(first.value);
        QCOMPARE(preparedIn(entryFolder()).size(), 2);
        QVERIFY((*first.value)["items"][0]["fabric_image_path"] !=
                (*first.value)["items"][0]["design_image_path"]);

        const auto again = testing::run(OrderDraftPhotos::prepare(*first.value, entryFolder()));
        QVERIFY(again.value);
        QCOMPARE(jsonBytes(*again.value), jsonBytes(*first.value));
        QCOMPARE(preparedIn(entryFolder()).size(), 2);

        // A prepared file that grew past the reuse limit.
        const QString large = textAt((*first.value)["items"][0], "fabric_image_path");
        QFile file(large);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(OrderDraftPhotos::reuseLimit, '\0'));
        file.close();
        const auto redone = testing::run(OrderDraftPhotos::prepare(*first.value, entryFolder()));
        QVERIFY(redone.value);
        QVERIFY(textAt((*redone.value)["items"][0], "fabric_image_path") != large);
        QCOMPARE(preparedIn(entryFolder()).size(), 3);
        QVERIFY(QFileInfo::exists(large));
    }

    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << "gone.jpg" << QByteArray() << "Sawirkii lama helin. Fadlan dib ugu dar.";
        QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("not a photo")
                                         << "Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP.";
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString good = source(QStringLiteral("good.png"));
        QVERIFY(order_photos::writeFile(good, order_photos::encoded(order_photos::halves(40, 30), "png")));
        const QString path = source(name);
        if (!content.isEmpty())
            QVERIFY(order_photos::writeFile(path, content));
        const auto outcome = testing::run(OrderDraftPhotos::prepare(
            draftWithPhotos(good.toStdString(), path.toStdString()), entryFolder()));
        const auto failure = outcome.errorAs<WorkflowFailure>();
        QVERIFY(failure);
        QTEST(failure->message, "message");
        QVERIFY(!failure->rejected);
        // The fabric photo prepared before the failure stays.
        QCOMPARE(preparedIn(entryFolder()).size(), 1);
    }

    void withoutPhotos() {
        const Json draft =
            Json{{"customer", Json{{"id", 1}}},
                 {"items", Json::array({Json{{"product_id", 4}, {"fabric_image_path", nullptr}}})}};
        QVERIFY(!OrderDraftPhotos::hasPhotos(draft));
        QVERIFY(OrderDraftPhotos::hasPhotos(draftWithPhotos(nullptr, "/x.jpg")));
        const auto outcome = testing::run(OrderDraftPhotos::prepare(draft, entryFolder()));
        QVERIFY(outcome.value);
        QCOMPARE(jsonBytes(*outcome.value), jsonBytes(draft));
        QVERIFY(QFileInfo(entryFolder()).isDir());
        QVERIFY(preparedIn(entryFolder()).isEmpty());
    }
};

QUORVANE_TEST(TestOrderDraftPhotos)
#include "test_order_draft_photos.moc"
