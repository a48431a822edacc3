// What the program keeps on this machine is its owner's only: the data folder and every folder made
// under it 0700, the preference file, prepared batch photos, picked copies and cached pictures 0600,
// with the usual umask of 022. The picture cache on disk stays under its size limit.
#include "data/orders/order_batch.h"
#include "data/orders/order_draft_photos.h"
#include "order_photo_fixtures.h"
#include "test_main.h"
#include "test_support.h"
#include "ui/media/image_disk_cache.h"

#include <platform/image_picker.h>
#include <platform/preferences.h>
#include <platform/private_files.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The file's mode bits, as `ls -l` shows them (0700, 0600, ...).
int modeOf(const QString &path) {
    // The word struct is needed, since the function stat hides the type of the same name. A path
    // that can't be examined gives -1, which equals no mode, so a missing file fails the
    // comparison.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return int(info.st_mode & 07777);
}

} // namespace

// The tests share one temporary folder but each works under its own names in it, so none relies on
// what another left there.
class TestLocalFiles : public QObject {
    Q_OBJECT
    mode_t savedMask = 0;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        // Moves the standard locations to ones kept for tests, so the copies made and removed
        // below stay out of the user's real cache.
        QStandardPaths::setTestModeEnabled(true);
        // With 022 a plainly created file gets 0644 and a folder 0755, so 0600 and 0700 can only
        // come from the code under test. A stricter mask inherited from the shell could let these
        // checks pass by themselves. The mask belongs to the whole process, hence the saved value.
        savedMask = ::umask(022);
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() { ::umask(savedMask); }

    void theDataFolderAndThePreferenceFileAreTheOwnersOnly() {
        const QString data = dir.filePath(QStringLiteral("share/Quorvane/quorvane_app"));
        const QString file = data + QStringLiteral("/preferences.ini");
        SettingsPreferenceStore store(file);
        QVERIFY(store.setValue(QStringLiteral("app_language"), QStringLiteral("so")));
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(modeOf(data), 0700);
        // The parent folder is checked too: making a nested path could close the last folder and
        // leave those above it at the default mode.
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("share/Quorvane"))), 0700);
        // Rewritten, it keeps its mode.
        QVERIFY(store.setValue(QStringLiteral("order_batch_3_7"), QStringLiteral("{}")));
        QVERIFY(store.remove(QStringLiteral("app_language")));
        QCOMPARE(modeOf(file), 0600);

        // A file an earlier version left readable by others is closed when the store opens it.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther));
        // Confirms that the file really is open to others now; otherwise the 0600 below might only
        // be left over from before.
        QCOMPARE(modeOf(file), 0644);
        // Constructing the store is enough to close the file; no value has to be written first.
        SettingsPreferenceStore again(file);
        QCOMPARE(modeOf(file), 0600);
        QCOMPARE(again.text(QStringLiteral("order_batch_3_7")), std::optional<QString>(QStringLiteral("{}")));
    }

    void preparedBatchPhotosAreTheOwnersOnly() {
        const QString root = dir.filePath(QStringLiteral("batches"));
        const QString batch = QStringLiteral("3f2a9c1e-7b4d-4e2a-9c1e-5d6f7a8b9c0d");
        const QString operation = QStringLiteral("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d");
        const std::optional<QString> folder =
            OrderBatch::photoFolder(root, QStringLiteral("order_batch_3_7"), batch, operation);
        QVERIFY(folder);
        // The source lies outside the batch folder, so a path in the prepared draft that starts
        // with that folder must belong to a new copy.
        const QString source = dir.filePath(QStringLiteral("fabric.png"));
        order_photos::writeFile(source, order_photos::encoded(order_photos::halves(120, 80), "png"));
        Json draft{{"items", Json::array({Json{{"fabric_image_path", source.toStdString()}}})}};
        const auto prepared = testing::run(OrderDraftPhotos::prepare(draft, *folder));
        QVERIFY(prepared.value);
        const QString photo =
            QString::fromStdString((*prepared.value)["items"][0]["fabric_image_path"].get<std::string>());
        QVERIFY(photo.startsWith(*folder));
        QCOMPARE(modeOf(photo), 0600);
        // Walks each level from the root through the key and the batch down to the operation, as
        // one left at 0755 would show others the names inside.
        for (const QString &made : {root, root + QStringLiteral("/order_batch_3_7"),
                                    root + QStringLiteral("/order_batch_3_7/") + batch, *folder})
            QCOMPARE(modeOf(made), 0700);
    }

    void pickedCopiesLiveInTheProgramsCacheFolder() {
        const QString source = dir.filePath(QStringLiteral("design.png"));
        order_photos::writeFile(source, order_photos::encoded(order_photos::halves(3200, 1600), "png"));
        // Clears copies left by earlier runs before a new one is made.
        ImagePicker::removeAllCopies();
        const std::optional<QString> copy = ImagePicker::preparedCopy(source, {{1600, 1600}, 95});
        QVERIFY(copy);
        QVERIFY(ImagePicker::isCopy(*copy));
        QVERIFY(copy->startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        // The slash matters: without it a sibling folder whose name merely begins the same would
        // pass.
        QVERIFY(copy->startsWith(ImagePicker::copyFolder() + u'/'));
        QCOMPARE(modeOf(*copy), 0600);
        QCOMPARE(modeOf(ImagePicker::copyFolder()), 0700);
        // 3200 x 1600 is halved to fit 1600 x 1600, giving 1600 x 800.
        QCOMPARE(order_photos::decodedFile(*copy).image.size(), QSize(1600, 800));
        // Only copies are ever removed as copies.
        ImagePicker::removeCopy(source);
        QVERIFY(QFile::exists(source));
        ImagePicker::removeCopy(*copy);
        QVERIFY(!QFile::exists(*copy));
    }

    void cachedPicturesAreTheOwnersOnlyAndBounded() {
        ImageDiskCache cache;
        const QString folder = dir.filePath(QStringLiteral("cache/images"));
        cache.setFolder(folder);
        // At 400 bytes a file, two make 800 and fit; a third makes 1200 and forces one out.
        cache.setLimit(1000);
        const QByteArray bytes(400, 'x');
        // Starting 100 seconds back gives the files distinct ages without waiting, and leaves all
        // of them older than anything used from now on.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-100);
        QStringList keys;
        for (int i = 0; i < 3; ++i) {
            keys << QStringLiteral("https://example.test/%1.png").arg(i);
            QVERIFY(cache.write(keys.last(), bytes));
            QFile file(cache.pathFor(keys.last()));
            // Setting a file's time needs it open, and ReadWrite keeps the content where WriteOnly
            // would empty it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The stamp comes after the write, so when the third file is written the first two
            // already stand one second apart and the first is the oldest.
            QVERIFY(file.setFileTime(start.addSecs(i), QFileDevice::FileModificationTime));
        }
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(cache.pathFor(keys.at(2))), 0600);
        // The third file went over the limit: the one used longest ago went.
        QVERIFY(!cache.read(keys.at(0)));
        QVERIFY(cache.read(keys.at(1))); // used now: the newest
        // Again 1200 bytes. The read above made file 1 newer than file 2, so file 2 goes; had
        // reading not counted as use, file 1 would have gone.
        QVERIFY(cache.write(QStringLiteral("https://example.test/3.png"), bytes));
        QVERIFY(cache.read(keys.at(1)));
        QVERIFY(!cache.read(keys.at(2)));
        // Counting the files in the folder also shows that the dropped ones left the disk and
        // nothing else stayed behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        cache.clear();
        QVERIFY(!cache.read(keys.at(1)));
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }
};

QUORVANE_TEST(TestLocalFiles)
#include "test_local_files.moc"
