// Pictures from the network: one request per address, kept in memory and on disk, failures that leave
// the placeholder, and the widget that shows them, against the fake service.
#include "test_main.h"
#include "app_fixture.h"
#include "ui/kit/kit_style.h"
#include "ui/network_image.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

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

} // namespace

class TestNetworkImage : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::ServiceFixture> fixture;
    fake::FakeService &service() { return fixture->service; }
    QUrl address(const QString &path) const { return QUrl(fixture->service.origin() + path); }
    NetworkImageLoader &loader() { return NetworkImageLoader::shared(); }

private slots:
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
