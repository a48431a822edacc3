// The desktop share sheet's share of files: the picture and the text on the clipboard, a "Save as"
// dialog offering the suggested name (reduced to a plain file name) and the bytes written where the
// user chose; a cancelled dialog still leaves the copy; one share of files at a time.
#include "file_dialog_support.h"
#include "test_main.h"
#include "test_support.h"

#include <platform/share_sheet.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

QByteArray sharePng() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keeps the end of a share of files, so that a share that never ends fails the test instead of
// hanging it.
QCoro::Task<> keepShareEnd(QCoro::Task<FilesShared> sharing,
                           std::shared_ptr<std::optional<testing::Outcome<FilesShared>>> ended) {
    *ended = co_await testing::capture(std::move(sharing));
}

} // namespace

class TestShareSheet : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void filesAreCopiedAndSavedWhereTheUserChooses_data() {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("offered");
        QTest::newRow("plain") << "Quorvane-541.png"
                               << "Quorvane-541.png";
        QTest::newRow("folders dropped") << "../../etc/Quorvane-541.png"
                                         << "Quorvane-541.png";
    }
    void filesAreCopiedAndSavedWhereTheUserChooses() {
        QFETCH(QString, suggested);
        QFETCH(QString, offered);
        QTemporaryDir folder;
        ClipboardShareSheet sheet;
        const QByteArray png = sharePng();
        auto sharing = testing::capture(sheet.shareFiles({ShareFile{png, "image/png", suggested}},
                                                         "Rasiidka #17 · Hodan", QRect(10, 10, 100, 40)));
        QFileDialog *dialog = testing::openFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), offered);
        // A second share while the dialog is open does nothing.
        const auto second = testing::run(sheet.shareFiles({ShareFile{png, "image/png", "x.png"}}, "x", {}));
        QVERIFY(second.value && second.value->busy && !second.value->copied);

        const QString path = folder.filePath(offered);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        const auto outcome = QCoro::waitFor(std::move(sharing));
        QVERIFY(outcome.value);
        QVERIFY(outcome.value->copied);
        QCOMPARE(outcome.value->savedTo, path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), png);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), QStringLiteral("Rasiidka #17 · Hodan"));
        QVERIFY(copied->hasImage());
        QCOMPARE(qvariant_cast<QImage>(copied->imageData()).size(), QSize(30, 20));
    }

    void aCancelledSaveStillLeavesTheCopy() {
        ClipboardShareSheet sheet;
        auto sharing =
            testing::capture(sheet.shareFiles({ShareFile{sharePng(), "image/png", "r.png"}}, "Rasiid", {}));
        QFileDialog *dialog = testing::openFileDialog();
        QVERIFY(dialog);
        dialog->reject();
        const auto outcome = QCoro::waitFor(std::move(sharing));
        QVERIFY(outcome.value);
        QVERIFY(outcome.value->copied);
        QVERIFY(outcome.value->savedTo.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Rasiid"));
        // The sheet is free again.
        auto again =
            testing::capture(sheet.shareFiles({ShareFile{sharePng(), "image/png", "r.png"}}, "Rasiid", {}));
        QVERIFY(testing::openFileDialog());
        testing::openFileDialog()->reject();
        const auto next = QCoro::waitFor(std::move(again));
        QVERIFY(next.value && !next.value->busy);
    }

    // However the dialog goes away (the user's Escape or closing its window deletes it on close; a
    // dialog may also be destroyed without finishing), the share ends with the copy and the sheet is
    // free again.
    void aDismissedSaveDialogEndsTheShare_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("rejected") << "reject";
        QTest::newRow("window closed") << "close";
        QTest::newRow("destroyed") << "delete";
    }
    void aDismissedSaveDialogEndsTheShare() {
        QFETCH(QString, how);
        ClipboardShareSheet sheet;
        auto ended = std::make_shared<std::optional<testing::Outcome<FilesShared>>>();
        keepShareEnd(sheet.shareFiles({ShareFile{sharePng(), "image/png", "r.png"}}, "Rasiid", {}), ended);
        QPointer<QFileDialog> dialog = testing::openFileDialog();
        QVERIFY(dialog);
        if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("reject"))
            dialog->reject();
        else if (how == QLatin1String("close"))
            dialog->close();
        else
            delete dialog.data();
        QTRY_VERIFY(ended->has_value());
        QVERIFY((*ended)->value);
        QVERIFY((*ended)->value->copied);
        QVERIFY((*ended)->value->savedTo.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Rasiid"));
        QTRY_VERIFY(!dialog);
        // The next share opens its own dialog.
        auto next = std::make_shared<std::optional<testing::Outcome<FilesShared>>>();
        keepShareEnd(sheet.shareFiles({ShareFile{sharePng(), "image/png", "r.png"}}, "Rasiid", {}), next);
        QFileDialog *again = testing::openFileDialog();
        QVERIFY(again);
        again->reject();
        QTRY_VERIFY(next->has_value());
        QVERIFY((*next)->value && !(*next)->value->busy);
    }
};

QUORVANE_TEST(TestShareSheet)
#include "test_share_sheet.moc"
