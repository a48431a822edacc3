// What this desktop answers for the facilities that other systems ask the user about: notifications
// are allowed to every program, a document is one file of the asked kinds chosen in the file dialog,
// and only web links are known to open.
#include "file_dialog_support.h"
#include "test_main.h"
#include "test_support.h"

#include <platform/document_picker.h>
#include <platform/notification_permission.h>
#include <platform/url_launcher.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Keeps the end of a pick that the test starts without waiting for it, since the test itself must
// answer the dialog. The result has three layers: the outer optional is empty until the pick ends,
// the outcome's value is set when it ended normally, and the optional inside holds the chosen path
// or nothing. The shared pointer is held by the coroutine too, so the place written to outlives a
// test that stops early.
QCoro::Task<> keepDocument(QCoro::Task<std::optional<QString>> picking,
                           std::shared_ptr<std::optional<testing::Outcome<std::optional<QString>>>> ended) {
    *ended = co_await testing::capture(std::move(picking));
}

// Bare extensions without a dot, in the order in which the dialog's name filter is expected to
// list them.
const QStringList licenceKinds{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                               QStringLiteral("png")};

} // namespace

// The permission and link tests ask and compare at once; the document test has to answer a real
// dialog while its pick is still waiting.
class TestPlatformAnswers : public QObject {
    Q_OBJECT

private slots:
    void theDesktopAllowsNotifications() {
        DesktopNotificationPermission permission;
        const auto status = testing::run(permission.status());
        QVERIFY(status.value);
        QCOMPARE(*status.value, NotificationPermissionStatus::granted);
        const auto requested = testing::run(permission.request());
        QVERIFY(requested.value);
        QCOMPARE(*requested.value, NotificationPermissionStatus::granted);
        // There is no settings page of the program's own to send the user to.
        const auto opened = testing::run(permission.openSettings());
        QVERIFY(opened.value);
        // Two separate checks: the call ended normally, and its answer was false.
        QVERIFY(!*opened.value);
        // The shared accessor must hand out the desktop kind on this system, not just some
        // permission object.
        QVERIFY(std::dynamic_pointer_cast<DesktopNotificationPermission>(notificationPermission()));
    }

    void onlyWebLinksAreKnownToOpen_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://wa.me/252610000001?text=Salaan" << true;
        QTest::newRow("http") << "http://127.0.0.1:8765/storage/a.png" << true;
        // Schemes are compared without regard to case; QUrl turns them to lower case when it
        // parses the link.
        QTest::newRow("upper-case scheme") << "HTTPS://quorvane.app/privacy" << true;
        QTest::newRow("WhatsApp's own scheme") << "whatsapp://send?phone=252610000001" << false;
        QTest::newRow("mail") << "mailto:support@quorvane.app" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        // Without a scheme QUrl reads the whole text as a relative path, so there is no http or
        // https to find even though it looks like a web address.
        QTest::newRow("no scheme") << "quorvane.app/privacy" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebLinksAreKnownToOpen() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        DesktopUrlLauncher launcher;
        // Only the question is asked here; no link is opened by the test.
        QCOMPARE(launcher.canLaunch(QUrl(link)), opens);
    }

    void theDialogGivesOneDocumentOfTheAskedKinds_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a PDF") << "shatiga.pdf"
                               << "accept" << true;
        // The asked kinds are in lower case, so this row holds only if the extension is compared
        // without regard to case.
        QTest::newRow("a picture, upper-case extension") << "SHATIGA.JPEG"
                                                         << "accept" << true;
        // The name filter only narrows what the dialog lists; a name put into its field can still
        // be accepted, so the pick has to check the extension afterwards.
        QTest::newRow("another kind typed in") << "shatiga.txt"
                                               << "accept" << false;
        QTest::newRow("escape") << "shatiga.pdf"
                                << "escape" << false;
        QTest::newRow("window closed") << "shatiga.pdf"
                                       << "close" << false;
    }
    void theDialogGivesOneDocumentOfTheAskedKinds() {
        QFETCH(QString, file);
        QFETCH(QString, how);
        QFETCH(bool, chosen);
        QTemporaryDir folder;
        const QString path = folder.filePath(file);
        QFile document(path);
        QVERIFY(document.open(QIODevice::WriteOnly));
        // Every row gets the same PDF header, whatever its name. SHATIGA.JPEG is still taken and
        // shatiga.txt still refused, so the kind is judged by the extension and not by the
        // content.
        document.write("%PDF-1.4\n");
        document.close();

        DialogDocumentPicker picker;
        auto ended = std::make_shared<std::optional<testing::Outcome<std::optional<QString>>>>();
        keepDocument(picker.pickFile(licenceKinds), ended);
        QPointer<QFileDialog> dialog = testing::openFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // The test works on the dialog as a Qt widget, selecting files and sending keys, which a
        // native dialog would not allow in the same way.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // Built from the asked kinds: each extension gets "*." in front and they share one filter,
        // so all of them are listed together.
        QCOMPARE(dialog->nameFilters(), QStringList{"Documents (*.pdf *.jpg *.jpeg *.png)"});
        if (how == QLatin1String("accept")) {
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->close();
        }
        QTRY_VERIFY(ended->has_value());
        // An accepted file of another kind ends like a dismissed dialog: a normal end with no path
        // inside, not an error.
        QVERIFY((*ended)->value);
        const std::optional<QString> &result = *(*ended)->value;
        if (chosen) {
            QVERIFY(result);
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link, which would make two spellings of one file differ.
            QCOMPARE(QFileInfo(*result).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        } else {
            QVERIFY(!result);
        }
        // The dialog may be deleted a little after the result arrives, so its end is polled for
        // rather than checked once.
        QTRY_VERIFY(!dialog);
    }
};

QUORVANE_TEST(TestPlatformAnswers)
#include "test_platform_answers.moc"
