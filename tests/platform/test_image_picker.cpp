// The desktop image picker: the file dialog's choice turned into an upright JPEG copy within the asked
// size; a chosen file that is no image is told apart from nothing chosen; a dialog dismissed in any
// way ends the pick.
#include "file_dialog_support.h"
#include "test_main.h"
#include "test_support.h"

#include <platform/image_picker.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Runs a pick beside the test, which can't wait for it itself: the pick ends only when the dialog
// closes, and closing it is the test's own next step. The coroutine runs until the pick first
// waits, and the test then goes on to find the dialog. Both arguments are taken by value because
// the coroutine outlives the call; the shared pointer keeps the result's place alive even when a
// failed check leaves the test early. An empty optional means the pick hasn't ended.
QCoro::Task<> keepPickEnd(QCoro::Task<PickedImage> picking,
                          std::shared_ptr<std::optional<testing::Outcome<PickedImage>>> ended) {
    *ended = co_await testing::capture(std::move(picking));
}

QCoro::Task<> keepPicksEnd(QCoro::Task<QList<PickedImage>> picking,
                           std::shared_ptr<std::optional<testing::Outcome<QList<PickedImage>>>> ended) {
    *ended = co_await testing::capture(std::move(picking));
}

} // namespace

// Both tests follow one order: write the pictures, start the pick, find the open dialog, answer
// it, then poll until the result arrives. Nothing may wait on the result before the dialog has
// been answered.
class TestImagePicker : public QObject {
    Q_OBJECT

private slots:
    void theDialogsChoiceIsPrepared_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("outcome");
        const auto picked = int(PickedImage::Outcome::Picked);
        const auto unreadable = int(PickedImage::Outcome::Unreadable);
        const auto cancelled = int(PickedImage::Outcome::Cancelled);
        QTest::newRow("a picture") << "boor.png"
                                   << "accept" << picked;
        // The name promises a picture but the test body writes plain text into any file not ending
        // in .png, so only reading the content can show that it is none.
        QTest::newRow("no picture") << "boor.jpg"
                                    << "accept" << unreadable;
        QTest::newRow("escape") << "boor.png"
                                << "escape" << cancelled;
        QTest::newRow("window closed") << "boor.png"
                                       << "close" << cancelled;
        // Here the dialog is destroyed without being accepted or rejected first, and the pick must
        // still end instead of waiting for good.
        QTest::newRow("destroyed") << "boor.png"
                                   << "delete" << cancelled;
    }
    void theDialogsChoiceIsPrepared() {
        QFETCH(QString, file);
        QFETCH(QString, how);
        QFETCH(int, outcome);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        if (file.endsWith(QLatin1String(".png"))) {
            // Larger than the asked 1200 x 1200 and not square, so the size check below proves
            // both the shrinking and the kept proportions.
            QImage image(3000, 2000, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(path));
        } else {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("this is no picture");
        }
        DialogImagePicker picker;
        auto ended = std::make_shared<std::optional<testing::Outcome<PickedImage>>>();
        keepPickEnd(picker.pick(ImagePickOptions{{1200, 1200}, 60}), ended);
        // The dialog may be deleted at any moment after it is answered, so it is held by a
        // QPointer, which turns null then.
        QPointer<QFileDialog> dialog = testing::openFileDialog();
        QVERIFY(dialog);
        if (how == QLatin1String("accept")) {
            dialog->selectFile(path);
            // QFileDialog::accept is protected, so it is called by name through the meta-object;
            // the direct connection makes it run before the next line.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            dialog->close();
        } else {
            delete dialog.data();
        }
        QTRY_VERIFY(ended->has_value());
        // A cancelled or unreadable pick also ends with a value; how it ended is told by the
        // outcome inside it.
        QVERIFY((*ended)->value);
        const PickedImage &result = *(*ended)->value;
        QCOMPARE(int(result.outcome), outcome);
        QTRY_VERIFY(!dialog);
        if (result.outcome != PickedImage::Outcome::Picked) {
            QVERIFY(result.path.isEmpty());
            return;
        }
        QImageReader copy(result.path);
        QCOMPARE(copy.format(), QByteArray("jpeg"));
        // 3000 x 2000 fits into 1200 x 1200 at a factor of 0.4, which gives 1200 x 800.
        QCOMPARE(copy.size(), QSize(1200, 800));
        QFile::remove(result.path);
    }

    // Several pictures chosen at once come back in the dialog's order, each a JPEG copy at the
    // asked quality and at its own size when no size is asked; a dismissed dialog gives none.
    void severalPicturesAtOnce_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("two chosen") << true;
        QTest::newRow("escape") << false;
    }
    void severalPicturesAtOnce() {
        QFETCH(bool, accept);
        QTemporaryDir folder;
        const QString wide = folder.filePath(QStringLiteral("wide.png"));
        const QString tall = folder.filePath(QStringLiteral("tall.png"));
        // One picture is wide and the other tall, so results in swapped order would fail the size
        // check.
        QImage first(2600, 1400, QImage::Format_RGB32);
        first.fill(Qt::darkCyan);
        QVERIFY(first.save(wide));
        QImage second(900, 1700, QImage::Format_RGB32);
        second.fill(Qt::darkRed);
        QVERIFY(second.save(tall));
        DialogImagePicker picker;
        auto ended = std::make_shared<std::optional<testing::Outcome<QList<PickedImage>>>>();
        keepPicksEnd(picker.pickMany(ImagePickOptions{QSize(), 80}), ended);
        QPointer<QFileDialog> dialog = testing::openFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        if (accept) {
            // The folder is set first because the names selected next are given without a path.
            dialog->setDirectory(folder.path());
            // Several names go in as one string, each in quotes, the form the dialog's name field
            // uses for more than one file.
            dialog->selectFile(QStringLiteral("\"wide.png\" \"tall.png\""));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        QTRY_VERIFY(ended->has_value());
        QVERIFY((*ended)->value);
        const QList<PickedImage> picked = *(*ended)->value;
        if (!accept) {
            // A dismissed dialog gives an empty list, not a list holding a cancelled entry.
            QVERIFY(picked.isEmpty());
            return;
        }
        QCOMPARE(picked.size(), 2);
        // The expected sizes, 2600 x 1400 and 900 x 1700, stand in the order the names were
        // selected and are compared by index.
        const QList<QSize> sizes{first.size(), second.size()};
        for (int i = 0; i < picked.size(); ++i) {
            QCOMPARE(int(picked.at(i).outcome), int(PickedImage::Outcome::Picked));
            QImageReader copy(picked.at(i).path);
            QCOMPARE(copy.format(), QByteArray("jpeg"));
            QCOMPARE(copy.size(), sizes.at(i));
            QFile::remove(picked.at(i).path);
        }
    }
};

QUORVANE_TEST(TestImagePicker)
#include "test_image_picker.moc"
