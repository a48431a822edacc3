// The business profile completion against the seeded demo service: the pre-fill (placeholder names
// left out), the rules, the request as the service receives it (fields as typed, the signboard as a
// JPEG within 1200 pixels), the checking dialog that cannot be dismissed, the two result dialogs and
// a refusal that keeps everything typed.
#include "app_fixture.h"
#include "core/localization_tables.h"
#include "fake_service.h"
#include "pages/account/complete_profile_screen.h"
#include "shell/access_gates.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/navigator.h"
#include <platform/image_picker.h>

#include <QFile>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {
// The demo workshop whose signboard never shows its registered name.
const QString mismatchPhone = QStringLiteral("252610000014");

struct CompleteProfileFrame {
    testing::AppFixture fx{{900, 1000}};
    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    QTemporaryDir dir;
    CompleteProfileScreen *page = nullptr;

    explicit CompleteProfileFrame(const QString &phone) {
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        if (!fx.signIn(phone))
            qFatal("cannot sign in");
        page = new CompleteProfileScreen;
        fx.navigator->push(page);
        if (!fx.show())
            qFatal("cannot show");
        fx.settle();
    }
    ~CompleteProfileFrame() { PlatformRegistry::unregisterFacility<ImagePicker>(); }
    void type(const QString &field, const QString &text) {
        QLineEdit *edit = page->form()->textField(field)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    bool choosePhoto() {
        const QString path = dir.filePath("boor.png");
        QImage image(3000, 2000, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(path))
            return false;
        picker->answer = path;
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return page->chosenPhoto().has_value(); });
    }
    QString dialogTitle() const {
        auto *title = fx.window->findChild<QLabel *>("dialogTitle");
        return title ? title->text() : QString();
    }
    QString dialogText() const {
        auto *text = fx.window->findChild<QLabel *>("dialogMessage");
        return text ? text->text() : QString();
    }
};
} // namespace

class TestCompleteProfileScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    void thePauseEndsBeforeTheGateLetsGo() {
        QVERIFY(CompleteProfileScreen::resultPauseMs < AccountAccessGate::releaseDelayMs);
    }

    // A stored name that begins with "Quorvane" is the service's placeholder: the field stays empty.
    void theFormIsPrefilled() {
        {
            CompleteProfileFrame frame(mismatchPhone);
            QTRY_COMPARE(frame.page->form()->text("owner_name"), QString("Ayaan Yuusuf"));
            QCOMPARE(frame.page->form()->text("business_name"), QString());
            QCOMPARE(frame.page->genderFocus(), QString("women"));
        }
        CompleteProfileFrame frame(SeededService::incompletePhone());
        QTRY_COMPARE(frame.page->form()->text("business_name"), QString("Xarun Tijaabo"));
        QCOMPARE(frame.page->genderFocus(), QString("both"));
        QVERIFY(!frame.page->secondAttemptNotice()->isVisible());
        frame.fx.grab("complete_profile_so");
        frame.fx.theme->setLanguage("en");
        frame.fx.settle();
        frame.fx.grab("complete_profile_en");
    }

    // Blank names are refused under their fields and a missing photo with the toast: nothing is sent.
    void nothingIsSentWithoutNamesAndPhoto() {
        CompleteProfileFrame frame(SeededService::incompletePhone());
        frame.fx.settle();
        frame.type("business_name", "   ");
        frame.type("owner_name", " ");
        frame.page->formPage()->submitButton()->click();
        frame.fx.settle();
        QCOMPARE(frame.page->form()->textField("business_name")->errorText(),
                 QString("Fadlan geli magaca ganacsiga"));
        QCOMPARE(frame.page->form()->textField("owner_name")->errorText(),
                 QString("Fadlan geli magaca milkiilaha"));
        frame.type("business_name", "Xarun Cusub");
        frame.type("owner_name", "Cali");
        frame.page->formPage()->submitButton()->click();
        QTRY_COMPARE(testing::shownToast(), QString("Fadlan soo geli sawirka boorka xaruntaada."));
        QCOMPARE(frame.fx.service.count("/profile/complete"), 0);
    }

    // A chosen file that is no image is refused with a clear toast before anything is sent; a photo
    // chosen earlier stays, and without one the submit still asks for a photo.
    void anUnreadablePhotoIsRefused() {
        CompleteProfileFrame frame(SeededService::incompletePhone());
        frame.fx.settle();
        const QString notImage = frame.dir.filePath("boor.jpg");
        QFile file(notImage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
        file.close();
        frame.picker->answer = notImage;
        QTest::mouseClick(frame.page->photoArea(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(),
                     QString("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."));
        QVERIFY(!frame.page->chosenPhoto());
        frame.type("business_name", "Xarun Cusub");
        frame.type("owner_name", "Cali");
        AppToast::dismiss();
        frame.page->formPage()->submitButton()->click();
        QTRY_COMPARE(testing::shownToast(), QString("Fadlan soo geli sawirka boorka xaruntaada."));
        QCOMPARE(frame.fx.service.count("/profile/complete"), 0);

        QVERIFY(frame.choosePhoto());
        const QString kept = *frame.page->chosenPhoto();
        AppToast::dismiss();
        frame.picker->answer = notImage;
        QTest::mouseClick(frame.page->photoArea(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(),
                     QString("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP."));
        QCOMPARE(*frame.page->chosenPhoto(), kept);
    }

    // The request carries the names as typed, the focus and a JPEG copy of the photo within 1200
    // pixels; the checking dialog refuses back until the reply; a verified reply without a message
    // shows the success dialog with its own text.
    void aVerifiedProfile() {
        CompleteProfileFrame frame(SeededService::incompletePhone());
        frame.fx.settle();
        frame.type("business_name", " Xarun Cusub ");
        frame.type("owner_name", "Cali Xasan ");
        QVERIFY(frame.choosePhoto());
        Json user = frame.fx.auth->user();
        user["status"] = "active";
        user["business"]["status"] = "active";
        user["business"]["signboard_image"] = "signboards/x.jpg";
        Response slow = Response::json(200, Json{{"auto_verified", true}, {"user", user}});
        slow.delayMs = 400;
        frame.fx.service.once("POST", "/profile/complete", slow);
        frame.page->formPage()->submitButton()->click();
        QTRY_COMPARE(frame.fx.navigator->topRoute().name, QString(CompleteProfileScreen::checkingDialogName));
        frame.fx.grab("complete_profile_checking_so");
        QVERIFY(!frame.fx.navigator->handleBack() ||
                frame.fx.navigator->topRoute().name == QString(CompleteProfileScreen::checkingDialogName));
        frame.fx.settle();
        QCOMPARE(frame.fx.navigator->topRoute().name, QString(CompleteProfileScreen::checkingDialogName));
        frame.page->submitProfile(); // ignored while the first runs
        QTRY_COMPARE(frame.fx.navigator->topRoute().name, QString(CompleteProfileScreen::resultDialogName));
        QCOMPARE(frame.fx.service.count("/profile/complete"), 1);
        QCOMPARE(frame.dialogTitle(), QString("Hambalyo!"));
        QCOMPARE(frame.dialogText(),
                 QString("Si toos ah ayaa laguu xaqiijiyay. Waad bilaabi kartaa isticmaalka app-ka!"));
        frame.fx.grab("complete_profile_verified_so");

        const fake::Request sent = frame.fx.service.requestsTo("/profile/complete").first();
        QCOMPARE(sent.part("business_name")->data, QByteArray(" Xarun Cusub "));
        QCOMPARE(sent.part("owner_name")->data, QByteArray("Cali Xasan "));
        QCOMPARE(sent.part("gender_focus")->data, QByteArray("both"));
        const fake::Part *photo = sent.part("signboard_image");
        QVERIFY(photo && photo->isFile());
        QVERIFY(photo->fileName.endsWith(".jpg"));
        QVERIFY(photo->contentType.isEmpty()); // the file part carries no content type of its own
        QVERIFY(photo->data.startsWith("\xFF\xD8"));
        QImage received;
        QVERIFY(received.loadFromData(photo->data, "JPEG"));
        QCOMPARE(received.size(), QSize(1200, 800));

        auto *button = frame.fx.window->findChild<AppButton *>("dialogButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(frame.fx.navigator->topPage(), frame.page);
    }

    // A miss: the mismatch dialog with the service's message, the second-attempt notice, everything
    // typed kept.
    void aNameMismatchAsksForASecondAttempt() {
        CompleteProfileFrame frame(mismatchPhone);
        QTRY_COMPARE(frame.page->form()->text("owner_name"), QString("Ayaan Yuusuf"));
        frame.type("business_name", "Tolliinta Ayaan");
        QVERIFY(frame.choosePhoto());
        frame.page->formPage()->submitButton()->click();
        QTRY_COMPARE(frame.fx.navigator->topRoute().name, QString(CompleteProfileScreen::resultDialogName));
        QCOMPARE(frame.dialogTitle(), QString("Magacu isma waafaqsana!"));
        QCOMPARE(frame.dialogText(), QString("Magaca boorka kuma qorna magaca ganacsiga."));
        QTRY_VERIFY(frame.page->secondAttemptNotice()->isVisible());
        QCOMPARE(frame.page->form()->text("business_name"), QString("Tolliinta Ayaan"));
        QCOMPARE(frame.page->genderFocus(), QString("women"));
        QVERIFY(frame.page->chosenPhoto());
        frame.fx.grab("complete_profile_mismatch_so");
    }

    // A refusal: the first field message in the toast, the names' messages under their fields.
    void aRefusalKeepsEverything() {
        CompleteProfileFrame frame(SeededService::incompletePhone());
        frame.fx.settle();
        frame.type("business_name", "Xarun Cusub");
        frame.type("owner_name", "Cali");
        QVERIFY(frame.choosePhoto());
        frame.fx.service.once(
            "POST", "/profile/complete",
            Response::json(422, Json{{"message", "The given data was invalid."},
                                     {"errors", {{"business_name", {"Magacan waa la qaatay."}},
                                                 {"signboard_image", {"Sawirku waa weyn yahay."}}}}}));
        frame.page->formPage()->submitButton()->click();
        QTRY_VERIFY(!testing::shownToast().isEmpty());
        QCOMPARE(testing::shownToast(), QString("Magacan waa la qaatay."));
        QTRY_COMPARE(frame.fx.navigator->topPage(), frame.page);
        QCOMPARE(frame.page->form()->textField("business_name")->errorText(), QString("Magacan waa la qaatay."));
        QCOMPARE(frame.page->form()->text("business_name"), QString("Xarun Cusub"));
        QVERIFY(frame.page->chosenPhoto());
    }
};

QUORVANE_TEST(TestCompleteProfileScreen)
#include "test_complete_profile_screen.moc"
