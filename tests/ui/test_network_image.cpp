// Pictures from the network: one request per address, kept in memory and on disk, failures that leave
// the placeholder, hostile pictures (huge, other formats) refused or scaled down off the UI thread,
// and the widget that shows them, against the fake service.
#include "app_fixture.h"
#include "fake_service.h"
#include "order_photo_fixtures.h"
#include "test_main.h"
#include "ui/kit/kit_style.h"
#include "ui/media/network_image.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>

using fake::Response;


namespace {

QByteArray encoded(QColor colour, const char *format, QSize size = {64, 36}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

Response picture(QColor colour, const char *format = "PNG") {
    const QByteArray type = QByteArray("image/") + QByteArray(format).toLower();
    return Response::text(200, encoded(colour, format), type);
}

// A plain white picture, small as a file and huge once decoded (a 5600-pixel PNG is about 100 KB and
// 125 MB of pixels).
QByteArray whitePicture(int side, const char *format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImage image(side, side, QImage::Format_RGB888);
    image.fill(Qt::white);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return data;
}

// The process's peak resident memory in KiB since the last reset; -1 where it cannot be read.
qint64 peakResidentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The hostile pictures of the fake: what they are, the address, the type the reply claims.
struct Hostile {
    const char *path;
    QByteArray data;
    QByteArray type;
};

} // namespace

class TestNetworkImage : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }
    QUrl address(const QString &path) const { return QUrl(fixture->service.origin() + path); }
    NetworkImageLoader &loader() { return NetworkImageLoader::shared(); }

    QByteArray hugePng_;   // 5600 x 5600
    QByteArray hugerPng_;  // 6000 x 6000
    QByteArray hugeJpeg_;  // 6000 x 6000
    QByteArray tiff_;      // 64 x 36, a format not read from the service

    QList<Hostile> hostile() const {
        return {{"/photos/white.png", hugePng_, "image/png"},
                {"/photos/plain.png", tiff_, "image/png"}, // a TIFF whatever the address says
                {"/photos/large.png", hugerPng_, "image/png"},
                {"/photos/large.tiff", hugeJpeg_, "image/tiff"}}; // a JPEG whatever the address says
    }

private slots:
    void initTestCase() {
        hugePng_ = whitePicture(5600, "png");
        hugerPng_ = whitePicture(6000, "png");
        hugeJpeg_ = whitePicture(6000, "jpeg");
        tiff_ = encoded(Qt::red, "TIFF");
        QVERIFY(hugePng_.size() < 200 * 1024);
        QVERIFY(!tiff_.isEmpty());
    }

    void init() {
        fixture = std::make_unique<testing::ServiceFixture>();
        loader().clearMemory();
        loader().setDiskFolder(QString());
    }
    void cleanup() {
        loader().clearMemory();
        loader().setDiskFolder(QString());
        fixture.reset();
    }

    void aPictureIsFetchedOnceAndKept() {
        service().on("GET", "/stills/a.png", picture(Qt::red));
        const QUrl url = address(QStringLiteral("/stills/a.png"));
        QVERIFY(!loader().cached(url));
        const auto first = testing::run(loader().load(url));
        QVERIFY(first.value && *first.value);
        QCOMPARE((*first.value)->size(), QSize(64, 36));
        QCOMPARE((*first.value)->pixel(3, 3), QColor(Qt::red).rgb());
        QVERIFY(loader().cached(url));
        const auto again = testing::run(loader().load(url));
        QVERIFY(again.value && *again.value);
        QCOMPARE(service().count(QStringLiteral("/stills/a.png")), 1);
        QCOMPARE(service().last().header("Accept"), QByteArray("image/webp,image/*"));
        QVERIFY(!service().last().hasHeader("Authorization"));
    }

    void loadsAtTheSameTimeShareOneRequest() {
        service().on("GET", "/stills/slow.webp", picture(Qt::blue, "WEBP").withDelay(200));
        const QUrl url = address(QStringLiteral("/stills/slow.webp"));
        std::optional<QImage> a;
        std::optional<QImage> b;
        int done = 0;
        auto take = [&](std::optional<QImage> &slot) -> QCoro::Task<> {
            slot = co_await loader().load(url);
            ++done;
        };
        take(a);
        take(b);
        QTRY_COMPARE(done, 2);
        QVERIFY(a && b);
        QCOMPARE(a->size(), QSize(64, 36)); // a WebP still, as the video service gives them
        QCOMPARE(b->size(), QSize(64, 36));
        QCOMPARE(service().count(QStringLiteral("/stills/slow.webp")), 1);
    }

    void whatIsNoPictureGivesNone_data() {
        QTest::addColumn<Response>("answer");
        QTest::newRow("404") << Response::json(404, fake::Json{{"message", "Not found"}});
        QTest::newRow("not a picture") << Response::text(200, "<html></html>", "text/html");
        Response failedWithPicture = picture(Qt::red);
        failedWithPicture.status = 500;
        QTest::newRow("a picture with status 500") << failedWithPicture;
        QTest::newRow("dropped") << Response::dropped();
    }
    void whatIsNoPictureGivesNone() {
        QFETCH(Response, answer);
        service().on("GET", "/stills/bad", answer);
        const QUrl url = address(QStringLiteral("/stills/bad"));
        const auto outcome = testing::run(loader().load(url));
        QVERIFY(outcome.value && !*outcome.value);
        QVERIFY(!loader().cached(url));

        // A failure is not remembered: the next request tries again.
        service().reset();
        service().on("GET", "/stills/bad", picture(Qt::green));
        const auto later = testing::run(loader().load(url));
        QVERIFY(later.value && *later.value);
    }

    void onlyWebAddressesAreFetched() {
        for (const QString &link : {QStringLiteral("file:///etc/hostname"), QStringLiteral("relative/a.png"),
                                    QStringLiteral(":/assets/images/slider1.png"), QString()}) {
            const auto outcome = testing::run(loader().load(QUrl(link)));
            QVERIFY(outcome.value && !*outcome.value);
        }
        QCOMPARE(service().requests().size(), 0);
    }

    void downloadedPicturesAreKeptOnDisk() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        loader().setDiskFolder(folder.filePath(QStringLiteral("images")));
        service().on("GET", "/stills/kept.png", picture(Qt::yellow));
        const QUrl url = address(QStringLiteral("/stills/kept.png"));
        QVERIFY(testing::run(loader().load(url)).value.value());
        QCOMPARE(QDir(folder.filePath(QStringLiteral("images"))).entryList(QDir::Files).size(), 1);

        // Next run of the program: nothing in memory, the service unreachable for it.
        loader().clearMemory();
        service().reset();
        const auto fromDisk = testing::run(loader().load(url));
        QVERIFY(fromDisk.value && *fromDisk.value);
        QCOMPARE((*fromDisk.value)->pixel(1, 1), QColor(Qt::yellow).rgb());
        QCOMPARE(service().requests().size(), 0);
    }

    // A picture is decoded no larger than asked, on a worker thread, under the decoding limit; what
    // is no JPEG, PNG or WebP (by its first bytes) gives none, and so does a picture too large to
    // decode. The process never holds one of the huge decodes.
    void hostilePicturesAreRefusedOrScaledDown_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QSize>("expected"); // invalid: no picture
        QTest::newRow("5600-pixel PNG of 100 KB") << 0 << QSize();
        QTest::newRow("TIFF under a .png address") << 1 << QSize();
        QTest::newRow("6000-pixel PNG") << 2 << QSize();
        QTest::newRow("6000-pixel JPEG under a .tiff address") << 3 << QSize(256, 256);
    }
    void hostilePicturesAreRefusedOrScaledDown() {
        QFETCH(int, which);
        QFETCH(QSize, expected);
        const Hostile shown = hostile().at(which);
        service().on("GET", QString::fromLatin1(shown.path), Response::text(200, shown.data, shown.type));
        const QUrl url = address(QString::fromLatin1(shown.path));
        const bool measured = resetPeakResident();
        const qint64 before = peakResidentKib();
        const auto outcome = testing::run(loader().load(url, 256));
        QVERIFY(outcome.value);
        if (measured && before > 0) // under the limit of 32 MiB, with room for the test's own work
            QVERIFY2(peakResidentKib() - before < 48 * 1024,
                     qPrintable(QStringLiteral("%1 KiB more").arg(peakResidentKib() - before)));
        if (!expected.isValid()) {
            QVERIFY(!*outcome.value);
            return;
        }
        QVERIFY(*outcome.value);
        QCOMPARE((*outcome.value)->size(), expected);
        QVERIFY(qGray((*outcome.value)->pixel(10, 10)) > 245);
    }

    void picturesAreDecodedAtTheAskedSideUnderTheLimit_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("smaller than asked: as it is") << QSize(64, 36) << 256 << QSize(64, 36);
        QTest::newRow("wide: the shorter side brought down") << QSize(1200, 600) << 128 << QSize(256, 128);
        QTest::newRow("tall") << QSize(300, 900) << 150 << QSize(150, 450);
        QTest::newRow("3000 x 2700 PNG, 32.4 MB decoded: read") << QSize(3000, 2700) << 64 << QSize(71, 64);
        QTest::newRow("3000 x 3000 PNG, 36 MB decoded: refused") << QSize(3000, 3000) << 64 << QSize();
    }
    void picturesAreDecodedAtTheAskedSideUnderTheLimit() {
        QFETCH(QSize, size);
        QFETCH(int, side);
        QFETCH(QSize, expected);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        const QImage decoded = NetworkImageLoader::decode(data, side);
        QCOMPARE(decoded.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(decoded.size(), expected);
    }

    // Photos are decoded straight at the size shown, and the limit applies to what that decode
    // holds: an ordinary 12-megapixel photo shows in the largest view, a picture whose header claims
    // 16000 or 30000 pixels a side is refused whatever the size asked.
    void photosAreDecodedAtTheShownSize_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("expected"); // invalid: refused
        const QByteArray photo = order_photos::plainJpeg(QSize(4000, 3000));
        QTest::newRow("12 MP for the largest view") << photo << int(NetworkImageLoader::largestSide)
                                                    << QSize(2730, 2048);
        QTest::newRow("12 MP for a card") << photo << 256 << QSize(341, 256);
        for (const int side : {16000, 30000})
            for (const int asked : {64, 2048})
                QTest::newRow(qPrintable(QStringLiteral("%1 a side, for %2").arg(side).arg(asked)))
                    << order_photos::jpegClaiming(QSize(side, side)) << asked << QSize();
    }
    void photosAreDecodedAtTheShownSize() {
        QFETCH(QByteArray, data);
        QFETCH(int, side);
        QFETCH(QSize, expected);
        QVERIFY(!data.isEmpty());
        const QImage decoded = NetworkImageLoader::decode(data, side);
        QCOMPARE(decoded.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(decoded.size(), expected);
    }

    // The page keeps painting while the hostile pictures arrive: each becomes a small picture or the
    // placeholder, widgets of one size share one decoded copy.
    void theWindowKeepsRepaintingWhileHostilePicturesArrive() {
        testing::AppFixture fx({600, 400}, false);
        QVERIFY(fx.show());
        auto *page = new QWidget;
        fx.navigator->push(page);
        QList<NetworkImage *> images;
        for (const Hostile &shown : hostile()) {
            fx.service.on("GET", QString::fromLatin1(shown.path),
                          Response::text(200, shown.data, shown.type));
            for (int copy = 0; copy < 2; ++copy) {
                auto *image = new NetworkImage({.url = QUrl(fx.service.origin() + shown.path)}, page);
                image->setGeometry(int(images.size()) * 70, 0, 64, 64);
                images.append(image);
            }
        }
        fx.settle(); // the page drawn once before the clock starts
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestPause = 0;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestPause = std::max(longestPause, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticks.start(10);
        for (NetworkImage *image : images)
            image->show();
        const auto settled = [&images] {
            return std::none_of(images.begin(), images.end(), [](NetworkImage *image) {
                return image->state() == NetworkImage::State::loading;
            });
        };
        QTRY_VERIFY(settled());
        ticks.stop();
        QVERIFY2(longestPause < 250, qPrintable(QStringLiteral("%1 ms").arg(longestPause)));
        for (int i : {0, 1, 2, 3, 4, 5})
            QCOMPARE(images.at(i)->state(), NetworkImage::State::failed);
        QCOMPARE(images.at(6)->state(), NetworkImage::State::loaded);
        QCOMPARE(images.at(6)->image().size(), QSize(64, 64));
        QCOMPARE(images.at(7)->state(), NetworkImage::State::loaded);
        QCOMPARE(images.at(7)->image().cacheKey(), images.at(6)->image().cacheKey()); // one copy
        QCOMPARE(fx.service.count(QStringLiteral("/photos/large.tiff")), 1);

        // A larger widget asks for a larger picture once; a smaller one takes what is there.
        images.at(6)->setGeometry(0, 100, 300, 200);
        QTRY_COMPARE(images.at(6)->image().size(), QSize(512, 512));
        QCOMPARE(fx.service.count(QStringLiteral("/photos/large.tiff")), 2);
        images.at(7)->setGeometry(0, 100, 40, 40);
        QCOMPARE(images.at(7)->image().size(), QSize(64, 64));
    }

    // The widget: the picture covering it once it has come, a neutral placeholder before and after a
    // failure, or nothing at all (what lies beneath shows) without a placeholder.
    void theWidgetShowsThePictureOrItsPlaceholder() {
        testing::AppFixture fx({400, 300}, false);
        QVERIFY(fx.show());
        fx.service.on("GET", "/stills/ok.png", picture(Qt::red).withDelay(100));
        fx.service.on("GET", "/stills/missing.png", Response::json(404, fake::Json::object()));
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::blue);
        page->setPalette(palette);
        fx.navigator->push(page);
        auto *ok = new NetworkImage({.url = QUrl(fx.service.origin() + "/stills/ok.png"), .radius = 8}, page);
        auto *missing = new NetworkImage({.url = QUrl(fx.service.origin() + "/stills/missing.png")}, page);
        auto *bare = new NetworkImage(
            {.url = QUrl(fx.service.origin() + "/stills/missing.png"), .placeholder = false}, page);
        ok->setGeometry(0, 0, 160, 90);
        missing->setGeometry(0, 100, 160, 90);
        bare->setGeometry(200, 100, 160, 90);
        ok->show();
        missing->show();
        bare->show();
        QCOMPARE(ok->state(), NetworkImage::State::loading);
        const QColor placeholder = kit::colors(ok).surfaceContainerHigh;
        QCOMPARE(ok->grab().toImage().pixel(80, 10), placeholder.rgb());

        QTRY_COMPARE(ok->state(), NetworkImage::State::loaded);
        QTRY_COMPARE(missing->state(), NetworkImage::State::failed);
        QTRY_COMPARE(bare->state(), NetworkImage::State::failed);
        fx.settle();
        const QImage shot = page->grab().toImage();
        QCOMPARE(shot.pixel(80, 45), QColor(Qt::red).rgb());
        QVERIFY(shot.pixel(1, 1) != QColor(Qt::red).rgb()); // the rounded corner is cut off
        QCOMPARE(shot.pixel(10, 110), placeholder.rgb());
        QCOMPARE(shot.pixel(210, 110), QColor(Qt::blue).rgb());

        // Another address: the old picture is gone at once; the same address again changes nothing.
        ok->setParams({.url = QUrl(fx.service.origin() + "/stills/missing.png")});
        QVERIFY(ok->image().isNull());
        QTRY_COMPARE(ok->state(), NetworkImage::State::failed);
        missing->setParams({.url = QUrl(fx.service.origin() + "/stills/ok.png")});
        QCOMPARE(missing->state(), NetworkImage::State::loaded); // from memory, at once
    }
};

QUORVANE_TEST(TestNetworkImage)
#include "test_network_image.moc"
