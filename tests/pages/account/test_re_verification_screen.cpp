// The signboard page of an owner without a photo on record, against the seeded demo service: no
// upload without a photo, a second photo replaces the first and a cancelled picker keeps it, a refusal
// keeps the photo, a sent photo moves the account on, and signing out ends the session on the service.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/account/re_verification_screen.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/page_app_bar.h"
#include <platform/image_picker.h>

#include <QAbstractButton>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using fake::Response;
using fake::SeededService;

namespace {

// Returns an empty string when the image could not be written, so the caller must check the path.
// QImage::save takes the format from the suffix of the name.
QString savedPicture(const QTemporaryDir &dir, const QString &name, QSize size, Qt::GlobalColor colour) {
    const QString path = dir.filePath(name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}
} // namespace

// Each test signs in by the seeded number that has no signboard, pushes the page and then shows
// the window. Clicks go in through the page's own widgets; the results are read from the page,
// from the sign-in state and from the requests the fake service recorded.
class TestReVerificationScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, also after one that a failed check left early,
    // so a toast or a registered picker does not reach the next test.
    void cleanup() {
        AppToast::dismiss();
        PlatformRegistry::unregisterFacility<ImagePicker>();
    }

    void aPhotoIsChosenAndSent() {
        // Declared before the fixture and so destroyed after it: the pictures stay on disk for as
        // long as the page exists.
        QTemporaryDir dir;
        const QString first = savedPicture(dir, "boor1.png", {2400, 1200}, Qt::darkBlue);
        const QString second = savedPicture(dir, "boor2.png", {800, 800}, Qt::darkGreen);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        testing::AppFixture fx({900, 900});
        QVERIFY(fx.signIn(SeededService::noSignboardPhone()));
        auto picker = std::make_shared<ScriptedImagePicker>();
        PlatformRegistry::registerFacility<ImagePicker>(picker);
        auto *page = new ReVerificationScreen;
        fx.navigator->push(page);
        QVERIFY(fx.show());
        fx.settle();
        QCOMPARE(page->findChild<PageAppBar *>()->params().title, QString("Xaqiijinta Boorka"));
        fx.grab("re_verification_so");

        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(testing::shownToast(), QString("Fadlan soo geli sawirka boorka xaruntaada."));
        QCOMPARE(fx.service.count("/profile/upload-signboard"), 0);

        picker->answer = first;
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        QTRY_VERIFY(page->chosenPhoto());
        QCOMPARE(picker->asked.last().maxSize, QSize(1200, 1200));
        QCOMPARE(picker->asked.last().quality, 60);
        // Kept as a copy of the path, since the next choice is recognised only by its differing
        // from this one.
        const QString firstCopy = *page->chosenPhoto();
        picker->answer = second;
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        QTRY_VERIFY(page->chosenPhoto() != firstCopy);
        const QString secondCopy = *page->chosenPhoto();
        // The first picture is 2400 by 1200, so this size proves the second one took its place;
        // 800 by 800 is within the limit of 1200 and stays as it was.
        QCOMPARE(QImage(secondCopy).size(), QSize(800, 800));
        // An empty answer plays the cancelled picker. Nothing on the page changes then, so the
        // test waits for the third question to the picker instead.
        picker->answer.reset();
        QTest::mouseClick(page->photoArea(), Qt::LeftButton);
        QTRY_COMPARE(picker->asked.size(), 3);
        fx.settle();
        QCOMPARE(page->chosenPhoto(), std::optional<QString>(secondCopy));
        fx.grab("re_verification_photo_so");

        // A refusal says why and keeps the photo.
        const fake::Json refusal{{"message", "Sawirku waa weyn yahay."},
                                 {"errors", {{"signboard_image", {"Sawirku waa weyn yahay."}}}}};
        // Holds for one request: the second click on the button below gets the service's usual
        // answer.
        fx.service.once("POST", "/profile/upload-signboard", Response::json(422, refusal));
        AppToast::dismiss();
        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(testing::shownToast().contains("Sawirku waa weyn yahay."));
        QVERIFY(page->chosenPhoto());
        // The button is hidden while an upload runs, so it must be back before it can be clicked
        // again.
        QTRY_VERIFY(page->submitButton()->isVisible());

        QTest::mouseClick(page->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(page->progress()->isVisible());
        QVERIFY(!page->submitButton()->isVisible());
        QTRY_COMPARE(fx.auth->status(), AuthStatus::PendingVerification);
        // The refused upload went to the same path, so the last request is the accepted one.
        const fake::Request upload = fx.service.requestsTo("/profile/upload-signboard").last();
        QVERIFY(upload.part("signboard_image"));
    }

    // Signing out here ends the session on the service too: its token is of no further use.
    void signingOutEndsTheSessionOnTheService() {
        testing::AppFixture fx({900, 900});
        QVERIFY(fx.signIn(SeededService::noSignboardPhone()));
        auto *page = new ReVerificationScreen;
        fx.navigator->push(page);
        QVERIFY(fx.show());
        fx.settle();
        // Read before the click, because signing out clears it and the header is compared with it
        // afterwards.
        const QString token = *fx.auth->token();
        QTest::mouseClick(page->signOutButton(), Qt::LeftButton);
        QTRY_COMPARE(fx.service.count("/logout"), 1);
        QTRY_VERIFY(!fx.auth->token());
        const fake::Request logout = fx.service.requestsTo("/logout").first();
        QCOMPARE(logout.method, QByteArray("POST"));
        QCOMPARE(logout.header("Authorization"), "Bearer " + token.toUtf8());
    }
};

QUORVANE_TEST(TestReVerificationScreen)
#include "test_re_verification_screen.moc"
