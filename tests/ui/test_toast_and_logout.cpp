// Toasts, the global message helper and the business sign-out's clean-up.
#include "core/localization.h"
#include "data/settings/theme_provider.h"
#include "shell/session_clean_up.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include "ui/theme/app_theme.h"
#include <platform/platform_registry.h>
#include <platform/preferences.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// Drives the toasts and the sign-out clean-up through a real window instead of calling their parts
// alone. Each test starts with a new in-memory preference store, a theme provider and a root
// navigator attached to the global key, and a message given to showGlobalSnackBar then appears as
// an AppToast in that navigator's overlay. The current toast, the registry and the page catalogue
// are reached through static calls, so they outlive a single test; cleanup and the tests
// themselves must put them back. The sign-out tests fill the store or the navigator first, run the
// clean-up and then compare what is left.
class TestToastAndLogout : public QObject {
    Q_OBJECT
    std::shared_ptr<MemoryPreferenceStore> store;
    // The window owns the theme provider and the navigator as child objects, so the two raw
    // pointers below are valid only until cleanup resets it.
    std::unique_ptr<QWidget> window;
    ThemeProvider *theme = nullptr;
    Navigator *root = nullptr;

private slots:
    // Qt Test calls this before each test function and before each data row, so rows do not share
    // a window or stored values. The store is registered before the theme provider is built.
    void init() {
        store = std::make_shared<MemoryPreferenceStore>();
        PlatformRegistry::registerFacility<PreferenceStore>(store);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        theme = new ThemeProvider(window.get());
        theme->attachTo(window.get());
        root = new Navigator(window.get());
        // The window has no layout, so the navigator gets its size by hand; a test that resizes
        // the window has to set this geometry again.
        root->setGeometry(0, 0, 1000, 700);
        auto *first = new QLabel(QStringLiteral("first page"));
        root->push(first);
        // showGlobalSnackBar takes no widget: this key is what leads it to a navigator. With
        // nothing attached, no toast appears.
        navigatorKey()->attach(root);
        window->show();
        // Runs the event loop until the theme provider has loaded, so that a test's own
        // setLanguage call comes after the load and not in the middle of it.
        QTRY_VERIFY(theme->isLoaded());
    }
    // The order matters: the toast is dismissed while its overlay still exists, then the window
    // takes the theme provider and navigator with it, and the registry is emptied last, so the
    // store is still registered while they are destroyed.
    void cleanup() {
        AppToast::dismiss();
        window.reset();
        PlatformRegistry::clear();
    }

    // Shows an ordinary message and then an error, and checks that the second replaces the first
    // with a time of its own, rather than queueing behind it or inheriting what was left.
    void oneToastAtATimeWithItsOwnTime() {
        showGlobalSnackBar(QStringLiteral("Saved"));
        AppToast *first = AppToast::current();
        QVERIFY(first);
        // The upper bound matters later: an ordinary toast has at most 4100 ms left, so the value
        // above 4500 expected of the error toast cannot be time carried over from this one.
        QVERIFY2(AppToast::remainingMs() > 2500 && AppToast::remainingMs() <= 4100, qPrintable(QString::number(AppToast::remainingMs())));
        QTest::qWait(300);
        showGlobalSnackBar(QStringLiteral("Failed"), true);
        AppToast *second = AppToast::current();
        QVERIFY(second && second != first);
        QCOMPARE(second->type(), ToastType::Error);
        QVERIFY(AppToast::remainingMs() > 4500); // restarted from zero, by the new kind
        // A replaced toast handed to deleteLater stays a child of the overlay until its delete
        // event is delivered. Delivering those events here makes the count below see just the live
        // toast.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(root->overlay()->findChildren<AppToast *>(Qt::FindDirectChildrenOnly).size(), 1);

        // QUORVANE_SHOT_DIR=... keeps a picture of the toast for a look.
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            window->grab().save(dir + QStringLiteral("/toast_error.png"));

        showGlobalSnackBar(QStringLiteral("   "));
        QCOMPARE(AppToast::current(), second); // a blank message leaves the toast alone

        // Bottom centre, at most 560 wide, 16 from the bottom.
        const QRect box = second->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 below: in an overlay
        // 700 high the toast's last row is 683, and 683 + 1 = 700 - 16. The centre may be one
        // pixel off because halving an odd width rounds.
        QVERIFY(box.width() <= 560);
        QCOMPARE(box.bottom() + 1, root->overlay()->height() - 16);
        QVERIFY(qAbs(box.center().x() - root->overlay()->width() / 2) <= 1);
    }

    // A toast never covers the control that raised it: a button at the bottom centre, pressed with
    // the mouse or from the keyboard, has the toast just above it; a press in a large widget that
    // draws its own controls keeps the part around the point clear; a control elsewhere leaves the
    // toast at the bottom edge.
    void toastsKeepClearOfTheControlThatRaisedThem_data() {
        // `raiser` picks the control and the kind of input; `atBottom` tells whether the toast
        // should still rest 16 pixels above the bottom edge.
        QTest::addColumn<QString>("raiser");
        QTest::addColumn<bool>("atBottom");
        QTest::newRow("button at the bottom, clicked") << "click" << false;
        QTest::newRow("button at the bottom, Space") << "key" << false;
        QTest::newRow("large widget, pressed near its bottom") << "large" << false;
        QTest::newRow("button at the top") << "top" << true;
    }
    // Presses one control, raises a toast right after it and compares the two rectangles. The
    // press has to come first, because showGlobalSnackBar is not told which control raised the
    // message.
    void toastsKeepClearOfTheControlThatRaisedThem() {
        QFETCH(QString, raiser);
        QFETCH(bool, atBottom);
        auto *page = new QWidget;
        auto *top = new QPushButton(QStringLiteral("Top"), page);
        top->setGeometry(20, 20, 120, 40);
        auto *large = new QWidget(page);
        // Covers the page from y 100 down. The bottom button is created later and is therefore
        // stacked above it.
        large->setGeometry(0, 100, 1000, 600);
        auto *bottom = new QPushButton(QStringLiteral("Add"), page);
        // Placed exactly where a toast would rest: it is centred in the 1000 pixel width and ends
        // at 644 + 40 = 684, which is 700 - 16. A toast that ignored the button would cover it.
        bottom->setGeometry(440, 644, 120, 40);
        root->push(page);
        QTRY_VERIFY(bottom->isVisible());
        // Kept in global coordinates, since the toast lies in the navigator's overlay and the
        // control in the page; their own coordinates could not be compared.
        QRect avoid;
        if (raiser == "click") {
            QTest::mouseClick(bottom, Qt::LeftButton);
            avoid = QRect(bottom->mapToGlobal(QPoint()), bottom->size());
        } else if (raiser == "key") {
            bottom->setFocus();
            QTest::keyClick(bottom, Qt::Key_Space);
            avoid = QRect(bottom->mapToGlobal(QPoint()), bottom->size());
        } else if (raiser == "large") {
            // In the page this is (300, 670): low enough to be near the toast's usual place, and
            // left of the bottom button, which starts at x 440.
            const QPoint at(300, 570);
            QTest::mouseClick(large, Qt::LeftButton, {}, at);
            // For a large widget just a 40 by 40 square around the press must stay clear, here x
            // 280 to 319 and y 550 to 589 of the widget. Avoiding the whole widget would leave a
            // toast hardly any room.
            avoid = QRect(large->mapToGlobal(at) - QPoint(20, 20), QSize(40, 40));
        } else {
            QTest::mouseClick(top, Qt::LeftButton);
            avoid = QRect(top->mapToGlobal(QPoint()), top->size());
        }
        showGlobalSnackBar(QStringLiteral("Added"));
        AppToast *toast = AppToast::current();
        QVERIFY(toast);
        const QRect box(toast->mapToGlobal(QPoint()), toast->size());
        QVERIFY2(!box.intersects(avoid), qPrintable(QStringLiteral("toast at y %1").arg(toast->y())));
        // Moving up to clear a control must not push the toast closer than 16 pixels to the top.
        QVERIFY(toast->y() >= 16);
        // Checks both directions: a toast that had to move must not be at the bottom edge, and one
        // with nothing to avoid must not have moved.
        QCOMPARE(toast->geometry().bottom() + 1 == root->overlay()->height() - 16, atBottom);
        // It stays clear when the window is resized.
        window->resize(900, 700);
        // The height stays 700 and the width shrinks by 100, so the toast's centre moves from x
        // 500 to 450 while the buttons, which are in no layout, stay where they were.
        root->setGeometry(0, 0, 900, 700);
        QCoreApplication::processEvents();
        const QRect moved(toast->mapToGlobal(QPoint()), toast->size());
        QWidget *control = raiser == "top" ? static_cast<QWidget *>(top) : bottom;
        // The "large" row is left out because it protects a point and not a control, so there is
        // no control rectangle to compare after the resize.
        if (raiser != "large")
            QVERIFY(!moved.intersects(QRect(control->mapToGlobal(QPoint()), control->size())));
    }

    void closeButtonAndTimerDismiss() {
        showGlobalSnackBar(QStringLiteral("Hello"));
        auto *close = AppToast::current()->findChild<QToolButton *>("toastClose");
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QString("Xir"));
        QTest::mouseClick(close, Qt::LeftButton);
        // The toast stops being the current one within the click itself; no event loop run is
        // needed in between.
        QVERIFY(!AppToast::current());
        AppToast::dismiss(); // twice is harmless
        // -1 stands for "no toast", which keeps it apart from a toast whose time has just reached
        // 0.
        QCOMPARE(AppToast::remainingMs(), -1);
    }

    // The message text doubles as the key for its translation. With English chosen, a known text
    // is replaced, while an unknown one is shown unchanged instead of as an empty toast.
    void messagesAreTranslated() {
        theme->setLanguage("en");
        showGlobalSnackBar(QStringLiteral("Isku day mar kale"));
        QCOMPARE(AppToast::current()->message(), QString("Try again"));
        showGlobalSnackBar(QStringLiteral("Qoraal aan la aqoon"));
        QCOMPARE(AppToast::current()->message(), QString("Qoraal aan la aqoon"));
    }

    // A message of the service is shown as written: its markup is never drawn as formatting.
    void messagesAreShownAsPlainText() {
        // Holds a tag, an image and an entity, so a label left to detect the format by itself
        // would take it for rich text.
        showGlobalSnackBar(QStringLiteral("<b>Qalad</b> <img src=x> &amp;"), true);
        auto *label = AppToast::current()->findChild<QLabel *>(QStringLiteral("toastMessage"));
        QVERIFY(label);
        // The format has to be checked separately: QLabel::text() returns the string as it was
        // set, whether or not the label draws it as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QString("<b>Qalad</b> <img src=x> &amp;"));
    }

    // A small page in both languages and both themes; QUORVANE_SHOT_DIR=... keeps the pictures.
    void pageRendersInBothLanguagesAndThemes() {
        // Filled in loop order: 0 is light Somali, 1 light English, 2 dark Somali and 3 dark
        // English. The comparisons at the end rely on this, so swapping the loops would swap what
        // they prove.
        QList<QImage> shots;
        for (const bool dark : {false, true}) {
            for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                theme->setLanguage(language);
                const AppTheme &look = AppTheme::forMode(dark);
                // Has no parent, so the theme's palette and style sheet are set on it directly
                // below. It is never shown: grab() renders a hidden widget too.
                QWidget page;
                page.setObjectName("page");
                page.setPalette(look.palette);
                page.setStyleSheet(look.styleSheet);
                page.setAutoFillBackground(true);
                page.resize(420, 260);
                auto *layout = new QVBoxLayout(&page);
                auto *title = new QLabel(appText(theme, "Cilad ayaa dhacday"), &page);
                layout->addWidget(title);
                auto *field = new QLineEdit(&page);
                field->setPlaceholderText(appText(theme, "Branch: {v0}", {{"v0", "Waaberi"}}));
                layout->addWidget(field);
                layout->addWidget(new QPushButton(appText(theme, "Isku day mar kale"), &page));
                QCOMPARE(title->text(), language == u"en" ? QString("An error occurred.")
                                                          : QString("Cilad ayaa dhacday"));
                const QImage shot = page.grab().toImage();
                // The point lies near the corner, away from the controls, so it shows the page's
                // own background.
                QCOMPARE(shot.pixelColor(5, 5), look.pageBackground);
                shots << shot;
                if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
                    shot.save(dir + QStringLiteral("/page_%1_%2.png").arg(dark ? "dark" : "light", language));
            }
        }
        QVERIFY(shots[0] != shots[1]); // the language changes what is drawn
        QVERIFY(shots[0] != shots[2]); // so does the theme
    }

    void nothingWithoutARootNavigator() {
        navigatorKey()->attach(nullptr);
        showGlobalSnackBar(QStringLiteral("Saved"));
        QVERIFY(!AppToast::current());
    }

    // Stores twelve values and expects eight to survive: settings kept by their exact name, and
    // unfinished work recognised by the start of its key, provided that its value is text.
    void logoutKeepsOnlyTheKeptPreferences() {
        store->setValue("hasSeenOnboarding", true);
        store->setValue("app_theme_mode", QString("dark"));
        store->setValue("app_language", QString("en"));
        store->setValue("notification_device_id", QString("dev-1"));
        store->setValue("notification_device_revision", qint64(3));
        store->setValue("stock_intake_7", QString("{\"lines\":[]}"));
        store->setValue("order_batch_b1", QString("draft"));
        store->setValue("production_pending_x", QString("pending"));
        store->setValue("order_batch_count", qint64(2)); // not text: goes
        store->setValue("biometric_enabled", true);
        store->setValue("market_favorites_12", QString("[1,2]"));
        store->setValue("other", QString("x"));
        clearPreferencesForLogout(*store);
        QStringList keys = store->keys();
        // Sorted so that the comparison does not depend on the order in which the store lists its
        // keys.
        keys.sort();
        QCOMPARE(keys, (QStringList{"app_language", "app_theme_mode", "hasSeenOnboarding", "notification_device_id",
                                    "notification_device_revision", "order_batch_b1", "production_pending_x",
                                    "stock_intake_7"}));
        QVERIFY(!store->value("theme_mode_key")); // absent stays absent
        // A surviving key is not enough: the draft's text must come through unchanged as well.
        QCOMPARE(store->text("order_batch_b1"), std::optional<QString>("draft"));
    }

    // Starts from a state with something to undo in each area: two routes, a visible toast, a
    // desktop navigator key and a stored value that sign-out removes.
    void logoutReturnsToOneFreshPage() {
        root->push(new QLabel(QStringLiteral("second")));
        showGlobalSnackBar(QStringLiteral("Saved"));
        const auto oldDesktopKey = desktopNavigatorKey();
        store->setValue("biometric_enabled", true);
        int made = 0;
        // Replaces the account page with a label that counts how often it is built, so the test
        // does not depend on the real page.
        PageCatalogue::add<pages::AccountRouter>([&made](const pages::AccountRouter &) {
            ++made;
            auto *page = new QLabel(QStringLiteral("router"));
            page->setObjectName("router");
            return page;
        });
        // Runs the event loop until the coroutine has finished, so the checks below see the
        // completed clean-up.
        QCoro::waitFor(cleanUpSession());
        // The catalogue is shared and the builder refers to the local `made`, so it must be
        // removed before this function returns.
        PageCatalogue::add<pages::AccountRouter>(nullptr);
        QVERIFY(!AppToast::current());
        QVERIFY(desktopNavigatorKey() != oldDesktopKey);
        QVERIFY(!store->value("biometric_enabled"));
        // Together with the route count this shows that both old pages were replaced by a single
        // new one, built once and not once for each route removed.
        QCOMPARE(made, 1);
        QCOMPARE(root->routeCount(), 1);
        QCOMPARE(root->topPage()->objectName(), QString("router"));
    }
};

QUORVANE_TEST(TestToastAndLogout)
#include "test_toast_and_logout.moc"
