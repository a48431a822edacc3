// Pictures and picked photos do not outlive the account that saw them: after a sign-out, and when
// another demo user signs in, no cached picture (in memory or on disk) and no picked copy of the first
// user is left; a session that goes on keeps its pictures.
#include "app_fixture.h"
#include "fake_service.h"
#include "order_photo_fixtures.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/media/network_image.h"

#include <platform/image_picker.h>

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using fake::Response;
using fake::SeededService;

class TestAccountLocalFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    static NetworkImageLoader &loader() { return NetworkImageLoader::shared(); }
    QStringList cachedFiles() const { return QDir(loader().diskFolder()).entryList(QDir::Files); }
    static QStringList pickedFiles() { return QDir(ImagePicker::copyFolder()).entryList(QDir::Files); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
    }
    void cleanup() {
        loader().clearAll();
        loader().setDiskFolder(QString());
    }

    void signingOutAndInAsAnotherUserLeavesNothingOfTheFirst() {
        testing::AppFixture fx;
        QVERIFY(fx.show());
        loader().setDiskFolder(dir.filePath(QStringLiteral("images")));
        const QByteArray png = order_photos::encoded(order_photos::halves(64, 36), "png");
        fx.service.on("GET", "/photos/owner.png", Response::text(200, png, "image/png"));
        const QUrl url(fx.service.origin() + QStringLiteral("/photos/owner.png"));
        const QString source = dir.filePath(QStringLiteral("fabric.png"));
        QVERIFY(order_photos::writeFile(source, png));

        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        const auto loaded = testing::run(loader().load(url));
        QVERIFY(loaded.value && *loaded.value);
        const std::optional<QString> picked = ImagePicker::preparedCopy(source, {});
        QVERIFY(picked);
        QCOMPARE(cachedFiles().size(), 1);
        // A session that goes on (a renewed reading of the same user) keeps what it has.
        fx.auth->updateUser(fx.auth->user());
        fx.settle();
        QVERIFY(loader().cached(url));
        QCOMPARE(cachedFiles().size(), 1);
        QVERIFY(QFile::exists(*picked));

        QVERIFY(testing::run(fx.auth->logout()).value);
        fx.settle();
        QVERIFY(!loader().cached(url));
        QVERIFY(cachedFiles().isEmpty());
        QVERIFY(!QFile::exists(*picked));
        QVERIFY(pickedFiles().isEmpty());

        QVERIFY(fx.signIn(SeededService::workerPhone()));
        fx.settle();
        QVERIFY(!loader().cached(url));
        QVERIFY(cachedFiles().isEmpty());
        QVERIFY(pickedFiles().isEmpty());
        // What the second user loads is fetched for them, not taken from the first user's cache.
        const int before = int(fx.service.count(QStringLiteral("/photos/owner.png")));
        QVERIFY(testing::run(loader().load(url)).value);
        QCOMPARE(int(fx.service.count(QStringLiteral("/photos/owner.png"))), before + 1);
    }

    // A picture still loading when the account changes is handed to its caller but kept nowhere.
    void aLoadOfThePreviousAccountKeepsNothing() {
        testing::AppFixture fx;
        QVERIFY(fx.show());
        loader().setDiskFolder(dir.filePath(QStringLiteral("late")));
        const QByteArray png = order_photos::encoded(order_photos::halves(64, 36), "png");
        fx.service.on("GET", "/photos/slow.png", Response::text(200, png, "image/png").withDelay(300));
        const QUrl url(fx.service.origin() + QStringLiteral("/photos/slow.png"));
        QVERIFY(fx.signIn(SeededService::ownerPhone()));
        std::optional<std::optional<QImage>> got;
        auto take = [&]() -> QCoro::Task<> { got = co_await loader().load(url); };
        take();
        QVERIFY(testing::run(fx.auth->logout()).value);
        QVERIFY(QTest::qWaitFor([&got] { return got.has_value(); }));
        QVERIFY(*got);
        QVERIFY(!loader().cached(url));
        QVERIFY(cachedFiles().isEmpty());
    }
};

QUORVANE_TEST(TestAccountLocalFiles)
#include "test_account_local_files.moc"
