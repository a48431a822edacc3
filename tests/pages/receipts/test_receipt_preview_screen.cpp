// The receipt preview: drawn in the interface language and again on each change of it (only the
// latest drawing shown), the share waiting for the drawing, one share at a time, what is handed to the
// share sheet, and the error text and toasts of a failed drawing or share.
#include "app_fixture.h"
#include "file_dialog_support.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/frames/page_app_bar.h"
#include "ui/media/receipt_image.h"

#include <platform/platform_registry.h>
#include <platform/share_sheet.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

using namespace std::chrono_literals;

// Counts the drawings asked for and those completed, with their languages.
struct PreviewRenders {
    // Appended before the delay, so an entry means a drawing has started, not that it succeeded.
    // previewRenderer also reads this list to tell the first drawing from later ones.
    QStringList asked;
    // Filled in the order the drawings finish, which differs from the order in `asked` when an
    // early drawing is slower than a later one. A failed drawing never gets here.
    QStringList completed;
};

namespace {

// The amounts agree with each other: 2 × 12.50 is 25.00, less 10.00 paid leaves 15.00 due. The id
// (541) and the order number (17) differ on purpose for the checks below, where the file name
// carries the first and the title the second.
OrderGroup previewOrder() {
    OrderGroup order;
    order.id = 541;
    order.orderNumber = 17;
    order.customerId = 201;
    order.createdAt = QStringLiteral("2025-01-31T09:15:00Z");
    OrderItem item;
    item.price = Money::fromCents(1250);
    item.quantity = 2;
    order.items = {item};
    order.subtotal = order.totalPrice = Money::fromCents(2500);
    order.paid = Money::fromCents(1000);
    order.due = Money::fromCents(1500);
    return order;
}

// Draws the real receipt after `delay`; fails instead when `fail` is set.
QCoro::Task<QByteArray> previewRender(std::shared_ptr<PreviewRenders> renders,
                                      std::chrono::milliseconds delay, bool fail, OrderGroup order,
                                      QString name, QString language) {
    // A QCoro task runs at once up to its first suspension, so the language is recorded before the
    // caller gets the task back. The parameters are taken by value because the coroutine frame
    // must keep them alive through the delay.
    renders->asked.append(language);
    if (delay > 0ms)
        co_await QCoro::sleepFor(delay);
    // Thrown after the delay and before `completed` is touched. The task holds the exception and
    // rethrows it in whoever awaits it.
    if (fail)
        throw std::runtime_error("the logo is missing");
    // The order and the name are moved, but `language` is copied because the next line still needs
    // it.
    QByteArray png = co_await ReceiptImage::render(std::move(order), std::move(name), language);
    renders->completed.append(language);
    co_return png;
}

// A renderer whose first drawing takes `firstDelay` and every later one `laterDelay`.
ReceiptPreviewScreen::Renderer previewRenderer(std::shared_ptr<PreviewRenders> renders,
                                               std::chrono::milliseconds firstDelay = 0ms,
                                               std::chrono::milliseconds laterDelay = 0ms,
                                               bool fail = false) {
    // The lambda is not itself a coroutine: it passes its captures on as arguments, so a drawing
    // in progress does not depend on the renderer object staying alive.
    return [renders, firstDelay, laterDelay, fail](OrderGroup order, QString name, QString language) {
        // Must be read before previewRender is called, since that call appends to `asked`. With
        // delays of 400 ms and 0 ms the first call finds an empty list and gets 400, and the
        // second finds one entry and gets 0.
        const auto delay = renders->asked.isEmpty() ? firstDelay : laterDelay;
        return previewRender(renders, delay, fail, std::move(order), std::move(name), std::move(language));
    };
}

// Bytes that are not a PNG give a null image of width 0, so a bad drawing fails the width checks
// instead of crashing them.
QImage decodedPreview(const QByteArray &png) { return QImage::fromData(png, "PNG"); }

} // namespace

// Each test gets a new window, share recorder and drawing log from init(), opens the page with a
// renderer of chosen speed, and then compares the page's state with what the recorder and the log
// hold.
class TestReceiptPreviewScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> fx;
    // Shared with the platform registry: the page shares through the registered facility while the
    // test reads the recorded calls and sets the outcome through this pointer.
    std::shared_ptr<RecordingShareSheet> sheet;
    std::shared_ptr<PreviewRenders> renders;

    // Returns as soon as the window has settled, not when the drawing is done, so a page with a
    // slow renderer is still in its Rendering state here. Tests that need the picture call shown()
    // next.
    ReceiptPreviewScreen *open(ReceiptPreviewScreen::Renderer renderer) {
        auto *page = new ReceiptPreviewScreen(previewOrder(), QStringLiteral("Tolmada Hodan"), nullptr,
                                              std::move(renderer));
        fx->navigator->push(page);
        fx->settle();
        return page;
    }
    // Gives false on timeout instead of failing by itself, because a QVERIFY in a helper would
    // leave only the helper. Callers wrap it in QVERIFY.
    static bool shown(ReceiptPreviewScreen *page) {
        return QTest::qWaitFor(
            [page] { return page->bodyState() == ReceiptPreviewScreen::BodyState::Shown; });
    }

private slots:
    void init() {
        fx = std::make_unique<testing::AppFixture>(QSize(900, 700), false);
        QVERIFY(fx->show());
        fx->navigator->push(new QWidget); // the page below the preview
        sheet = std::make_shared<RecordingShareSheet>();
        // Registered again for every test, which also replaces the clipboard sheet that the save
        // dialog test puts in its place.
        PlatformRegistry::registerFacility<ShareSheet>(sheet);
        renders = std::make_shared<PreviewRenders>();
        AppToast::dismiss();
    }
    // Runs after a failed test too. The toast goes while the window still exists, and only then is
    // the fixture destroyed.
    void cleanup() {
        AppToast::dismiss();
        fx.reset();
        sheet.reset();
    }

    void drawsInTheInterfaceLanguageAndAgainOnEachChange() {
        ReceiptPreviewScreen *page = open(previewRenderer(renders));
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Rasiidka #17"));
        QVERIFY(shown(page));
        QCOMPARE(page->renderedLanguage(), QStringLiteral("so"));
        const QImage somali = page->shownImage();
        QCOMPARE(somali.width(), 900);
        QCOMPARE(page->picture()->accessibleName(), QStringLiteral("Rasiidka dalabka"));

        fx->theme->setLanguage(QStringLiteral("en"));
        // The log entry is written inside the renderer, before the page has received the bytes.
        // The settle() that follows lets the page take the picture in before it is examined.
        QVERIFY(QTest::qWaitFor([&] { return renders->completed.size() == 2; }));
        fx->settle();
        QCOMPARE(page->renderedLanguage(), QStringLiteral("en"));
        QCOMPARE(page->appBar()->params().title, QStringLiteral("Receipt #17"));
        QVERIFY(page->shownImage() != somali);

        // Back again: drawn anew, nothing cached.
        fx->theme->setLanguage(QStringLiteral("so"));
        QVERIFY(QTest::qWaitFor([&] { return renders->completed.size() == 3; }));
        fx->settle();
        QCOMPARE(renders->asked, (QStringList{"so", "en", "so"}));
        // The same order in the same language gives the same pixels, so the new drawing can be
        // compared with the first one whole.
        QCOMPARE(page->shownImage(), somali);
        // A change of theme alone draws nothing.
        fx->theme->toggleTheme(true);
        fx->settle();
        QCOMPARE(renders->asked.size(), 3);
        // Takes a screenshot only when the variable names a folder; no check depends on it.
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx->grab(dir + QStringLiteral("/receipt_preview_dark_so"));
    }

    void onlyTheLatestDrawingIsShown() {
        // The Somali drawing takes longer than the English one that replaces it.
        ReceiptPreviewScreen *page = open(previewRenderer(renders, 400ms, 0ms));
        QCOMPARE(page->bodyState(), ReceiptPreviewScreen::BodyState::Rendering);
        fx->theme->setLanguage(QStringLiteral("en"));
        // Waiting for exactly this order proves that the replaced Somali drawing really finished
        // last. After settle() it has had its chance to overwrite the English picture.
        QVERIFY(QTest::qWaitFor([&] { return renders->completed == QStringList{"en", "so"}; }));
        fx->settle();
        QCOMPARE(page->renderedLanguage(), QStringLiteral("en"));
        // The expected picture is drawn directly from an equal order and name, without the page,
        // so the comparison covers the content and not just the reported language.
        const auto english = testing::run(ReceiptImage::render(previewOrder(), "Tolmada Hodan", "en"));
        QCOMPARE(page->shownImage(), decodedPreview(*english.value));
    }

    void shareWaitsForTheDrawingAndASecondPressDoesNothing() {
        ReceiptPreviewScreen *page = open(previewRenderer(renders, 300ms));
        AppButton *button = page->shareButton();
        QCOMPARE(button->text(), QStringLiteral("La wadaag macmiilka · WhatsApp"));
        // Pressed while the 300 ms drawing is still running, so the share has to wait for it.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page->isSharing());
        QCOMPARE(button->text(), QStringLiteral("Fadlan sug…"));
        QVERIFY(!button->isEnabled());
        button->click(); // disabled: nothing
        QVERIFY(QTest::qWaitFor([&] { return !page->isSharing(); }));
        QCOMPARE(sheet->sharedFiles.size(), 1);
        const RecordingShareSheet::FileShare &share = sheet->sharedFiles.first();
        QCOMPARE(share.files.size(), 1);
        // The file name uses the order's id, while the text below uses the order number the
        // customer sees.
        QCOMPARE(share.files.first().name, QStringLiteral("Quorvane-541.png"));
        QCOMPARE(share.files.first().mimeType, QStringLiteral("image/png"));
        QCOMPARE(decodedPreview(share.files.first().bytes).width(), 900);
        QCOMPARE(share.text, QStringLiteral("Rasiidka #17 · Tolmada Hodan"));
        // The origin handed over is the button's own rectangle in global coordinates: its size and
        // its mapped top left corner.
        QCOMPARE(share.origin.size(), button->size());
        QCOMPARE(share.origin.topLeft(), button->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(button->text(), QStringLiteral("La wadaag macmiilka · WhatsApp"));
        QVERIFY(button->isEnabled());
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(),
                 QStringLiteral("Sawirka iyo qoraalka rasiidka waa la koobiyeeyay."));
        // One drawing in total: the share used the one already under way and did not ask for its
        // own.
        QCOMPARE(renders->asked.size(), 1);
    }

    // Between them the rows vary the outcome and the language. A path alone reports the saving,
    // and a path with `copied` adds the sentence about the copy. A copy without a path is covered
    // by the waiting test above.
    void theToastSaysWhatTheShareDid_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("savedTo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toast");
        QTest::newRow("saved and copied, English")
            << "en" << true << "/tmp/r.png"
            << "Receipt #17 · Tolmada Hodan"
            << "Receipt saved to /tmp/r.png. The picture and the text were copied.";
        QTest::newRow("saved only") << "so" << false << "/tmp/r.png"
                                    << "Rasiidka #17 · Tolmada Hodan"
                                    << "Rasiidka waa lagu keydiyay /tmp/r.png.";
    }
    void theToastSaysWhatTheShareDid() {
        QFETCH(QString, language);
        QFETCH(bool, copied);
        QFETCH(QString, savedTo);
        QFETCH(QString, text);
        QFETCH(QString, toast);
        // Set before the page opens, so the first drawing and the shared text are already in the
        // row's language.
        fx->theme->setLanguage(language);
        sheet->filesOutcome = FilesShared{.busy = false, .copied = copied, .savedTo = savedTo};
        ReceiptPreviewScreen *page = open(previewRenderer(renders));
        QVERIFY(shown(page));
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !page->isSharing(); }));
        QCOMPARE(sheet->sharedFiles.size(), 1);
        QCOMPARE(sheet->sharedFiles.first().text, text);
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(), toast);
    }

    void aReceiptThatCannotBeDrawnShowsTheErrorAndShareFails() {
        // The renderer fails on every call, so the share ends in an error whether it uses the
        // failed drawing or asks for another.
        ReceiptPreviewScreen *page = open(previewRenderer(renders, 0ms, 0ms, true));
        QVERIFY(
            QTest::qWaitFor([page] { return page->bodyState() == ReceiptPreviewScreen::BodyState::Failed; }));
        QVERIFY(page->errorLabel()->isVisible());
        QCOMPARE(page->errorLabel()->text(), QStringLiteral("Rasiidka lama diyaarin karin."));
        QVERIFY(page->shareButton()->isEnabled());
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !page->isSharing(); }));
        // The failure comes before the share sheet is reached, unlike in
        // aFailedShareGivesTheErrorToast, where the sheet records the call and then fails.
        QVERIFY(sheet->sharedFiles.isEmpty());
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(),
                 QStringLiteral("Rasiidka lama wadaagi karin. Dib u tijaabi."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(page->shareButton()->isEnabled());
    }

    void aFailedShareGivesTheErrorToast() {
        sheet->failFiles = true;
        ReceiptPreviewScreen *page = open(previewRenderer(renders));
        QVERIFY(shown(page));
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !page->isSharing(); }));
        QCOMPARE(sheet->sharedFiles.size(), 1);
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(page->shareButton()->isEnabled());
    }

    void closingThePageWhileAShareWaitsShowsNoToast() {
        // A QPointer, because closing the page destroys it and the test checks exactly that.
        QPointer<ReceiptPreviewScreen> page = open(previewRenderer(renders, 300ms));
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QVERIFY(page->isSharing());
        QVERIFY(fx->navigator->pop());
        // The drawing runs to its end although its page is gone. Only after that could a leftover
        // share still reach the sheet or raise a toast, so the checks wait for it.
        QVERIFY(QTest::qWaitFor([&] { return renders->completed.size() == 1; }));
        fx->settle();
        QVERIFY(!page);
        QVERIFY(sheet->sharedFiles.isEmpty());
        QVERIFY(!AppToast::current());
    }

    // With the desktop's own share sheet, a "Save as" dialog the user dismisses ends the share: the
    // copy is reported and the button can be pressed again.
    void aDismissedSaveDialogGivesTheButtonBack_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("window closed") << false;
    }
    void aDismissedSaveDialogGivesTheButtonBack() {
        QFETCH(bool, escape);
        // Replaces the recorder from init(), so `sheet` sees nothing in this test and the result
        // is read from the dialog, the button and the toast.
        PlatformRegistry::registerFacility<ShareSheet>(std::make_shared<ClipboardShareSheet>());
        ReceiptPreviewScreen *page = open(previewRenderer(renders));
        QVERIFY(shown(page));
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QPointer<QFileDialog> dialog = testing::openFileDialog();
        QVERIFY(dialog);
        QVERIFY(page->isSharing());
        // Both ways of dismissing the dialog must finish the waiting share; otherwise the page
        // would stay in its sharing state with the button disabled.
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(QTest::qWaitFor([&] { return !page->isSharing(); }));
        QVERIFY(page->shareButton()->isEnabled());
        QCOMPARE(page->shareButton()->text(), QStringLiteral("La wadaag macmiilka · WhatsApp"));
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(),
                 QStringLiteral("Sawirka iyo qoraalka rasiidka waa la koobiyeeyay."));
    }
};

QUORVANE_TEST(TestReceiptPreviewScreen)
#include "test_receipt_preview_screen.moc"
