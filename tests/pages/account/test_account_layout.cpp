// The account pages in the program's first window (1280 x 720) and a small one (800 x 600): they fit
// the first unscrolled; in the small one the keyboard focus brings each field into view whole without
// cutting a block at the top, the tab order follows what is seen, and focused buttons show a ring.
#include "app_fixture.h"
#include "pages/account/account_form.h"
#include "pages/account/login_screen.h"
#include "pages/account/otp_verification_screen.h"
#include "pages/account/password_recovery_screens.h"
#include "pages/account/registration_screen.h"
#include "pages/account/status_screen.h"
#include "pages/account/verification_notice_screens.h"
#include "test_main.h"
#include "ui/inputs/phone_input.h"
#include "ui/inputs/pin_code_input.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/media/lottie_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using fake::SeededService;

namespace {

// The account pages with a scrolling column of their own, made fresh.
QWidget *makeAccountPage(const QString &name) {
    // The tests run from top to bottom, and a name that none of them matches gets the rejected
    // page of the last return. "rejected" itself arrives that way, so a new page needs its own
    // test before that line as well as its name in a list below.
    if (name == u"login")
        return new LoginScreen;
    if (name == u"registration")
        return new RegistrationScreen;
    if (name == u"otp")
        return new OtpVerificationScreen(QStringLiteral("252612345678"));
    if (name == u"forgot")
        return new ForgotPasswordScreen;
    if (name == u"reset")
        return new ResetPasswordScreen(QStringLiteral("252612345678"));
    if (name == u"status")
        return new StatusScreen(QStringLiteral("Akoonkaaga waa la xiray..."));
    if (name == u"suspended")
        return new SuspendedScreen;
    if (name == u"pending")
        return new VerificationPendingScreen;
    return new VerificationRejectedScreen(QStringLiteral("Sawirka boorka si cad uma muuqdo."));
}

// The names are at once the key for makeAccountPage(), the name of the data row and part of the
// picture's file name. The focus walk takes only this list, while the fit test and the pictures
// take both.
const QStringList formPages{"login", "registration", "otp", "forgot", "reset"};
const QStringList noticePages{"status", "suspended", "pending", "rejected"};

// The field that holds a focused widget, as the scrolling column reveals it.
QWidget *accountFieldOf(QWidget *widget, QWidget *content) {
    // The walk climbs from the focused widget and stops before content. An edit inside a
    // PhoneInput therefore gives the whole PhoneInput, label and frame included, and a button in
    // neither kind of field gives itself.
    for (QWidget *up = widget; up && up != content; up = up->parentWidget())
        if (qobject_cast<PhoneInput *>(up) || qobject_cast<AppTextField *>(up))
            return up;
    return widget;
}

} // namespace

// All the tests get their page through open(), which builds a fixture of its own for it. A page
// pointer is good only until the next open() or cleanup(), since both destroy the fixture with its
// navigator.
class TestAccountLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;

    // Gives nullptr when the sign-in fails, the window does not show or it does not become active,
    // so callers check the result before they use it.
    QWidget *open(const QString &name, QSize size) {
        // The old fixture goes first because make_unique would otherwise build the new one while
        // the old one is still alive. This matters in pictures(), which calls open() many times
        // with no cleanup() in between.
        app.reset();
        app = std::make_unique<testing::AppFixture>(size);
        // Of these pages only the rejected notice is opened with a session, and the sign-in comes
        // before the page is made so that its constructor already finds the account.
        if (name == u"rejected" && !app->signIn(SeededService::rejectedPhone()))
            return nullptr;
        QWidget *page = makeAccountPage(name);
        app->navigator->push(page);
        if (!app->show())
            return nullptr;
        // Qt gives a widget the real keyboard focus only in the active window. Without this wait
        // QApplication::focusWidget() could be null in the tests that follow the Tab key.
        app->window->activateWindow();
        if (!QTest::qWaitForWindowActive(app->window.get()))
            return nullptr;
        app->settle(8);
        return page;
    }

private slots:
    void cleanup() { app.reset(); }

    void pagesFitTheFirstWindow_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        // Nine pages in two languages give 18 rows, named like "login so".
        for (const QString &page : formPages + noticePages)
            for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")})
                QTest::newRow(qPrintable(page + u' ' + language)) << page << language;
    }
    void pagesFitTheFirstWindow() {
        QFETCH(QString, page);
        QFETCH(QString, language);
        QWidget *shown = open(page, {1280, 720});
        QVERIFY(shown);
        // The language changes on the page already shown, so the labels are replaced in place. The
        // layout has to settle before it is measured, since the new texts can need a different
        // height.
        app->theme->setLanguage(language);
        app->settle(8);
        const QList<QScrollArea *> areas = shown->findChildren<QScrollArea *>();
        // Without this a page with no scroll area would pass with nothing measured.
        QVERIFY(!areas.isEmpty());
        for (QScrollArea *area : areas) {
            if (!area->isVisible())
                continue;
            // The bar's maximum is the height by which the content exceeds the viewport, or 0 when
            // it fits. Content 700 high in a viewport of 660 would give 40, and the message would
            // say "scrolls by 40".
            QVERIFY2(area->verticalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("%1 scrolls by %2").arg(area->objectName())
                                    .arg(area->verticalScrollBar()->maximum())));
        }
    }

    // Tab walks the whole page; each field it reaches is shown whole, and no block is cut at the top.
    void focusRevealsWholeFields_data() {
        QTest::addColumn<QString>("page");
        for (const QString &page : formPages)
            QTest::newRow(qPrintable(page)) << page;
    }
    void focusRevealsWholeFields() {
        QFETCH(QString, page);
        QWidget *shown = open(page, {800, 600});
        QVERIFY(shown);
        auto *scroll = shown->findChild<AccountScrollArea *>();
        QVERIFY(scroll);
        QWidget *content = scroll->widget();
        QWidget *first = nullptr;
        QSet<QWidget *> reached;
        // This is only the fallback for a column with nothing to tab to. constFirst() needs a list
        // that is not empty, so the column must hold at least one widget.
        QWidget *start = content->findChildren<QWidget *>().constFirst();
        // findChildren() follows the widget tree and not the tab order. That is enough here,
        // because the tab chain is a ring and the walk can begin anywhere on it.
        for (QWidget *w : content->findChildren<QWidget *>())
            if (w->focusPolicy() & Qt::TabFocus && w->isVisible() && w->isEnabled()) {
                start = w;
                break;
            }
        start->setFocus(Qt::TabFocusReason);
        // The limit ends the walk even if the focus never comes back to its first widget. A page
        // with more than 40 tab stops would need a higher one to be walked whole.
        for (int step = 0; step < 40; ++step) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            // Widgets outside the column may take the focus too. They count as steps of the walk,
            // but the column does not have to scroll for them.
            if (content->isAncestorOf(focused)) {
                reached.insert(focused);
                QWidget *field = accountFieldOf(focused, content);
                // The field's box is put in viewport coordinates, so the scroll position is
                // already counted in. In a viewport 500 high, a field 56 high at y 440 ends at 496
                // and passes, while at y 460 it ends at 516 and fails.
                const QRect box(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
                QVERIFY2(scroll->viewport()->rect().contains(box),
                         qPrintable(QStringLiteral("%1 is not shown whole").arg(field->objectName())));
                for (QWidget *block : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (!block->isVisible())
                        continue;
                    const int top = block->mapTo(scroll->viewport(), QPoint(0, 0)).y();
                    // A block may start at or below the top edge or lie wholly above it, but not
                    // straddle it. With a height of 80, a top of -30 leaves 50 visible and fails,
                    // and a top of -80 leaves 0 and passes. The bottom edge is free to cut a
                    // block.
                    QVERIFY2(top >= 0 || top + block->height() <= 0,
                             qPrintable(QStringLiteral("%1 is cut at the top (%2 of %3) with the focus on %4")
                                            .arg(block->objectName())
                                            .arg(top)
                                            .arg(block->height())
                                            .arg(accountFieldOf(focused, content)->objectName() +
                                                 QStringLiteral(" at %1, range %2, view %3, content %4")
                                                     .arg(scroll->verticalScrollBar()->value())
                                                     .arg(scroll->verticalScrollBar()->maximum())
                                                     .arg(scroll->viewport()->height())
                                                     .arg(content->height()))));
                }
            }
            // The first focused widget marks the start of the ring, and meeting it again means the
            // round is complete.
            if (!first)
                first = focused;
            else if (focused == first)
                break;
            // The key goes to the focused widget as a real press would, and the column gets time
            // to scroll before the next step measures it.
            QTest::keyClick(focused, Qt::Key_Tab);
            app->settle(2);
        }
        QVERIFY(!reached.isEmpty());
    }

    void tabReachesTheCountryBeforeTheNumber() {
        // The cast holds because makeAccountPage() gives a LoginScreen for this name. A nullptr
        // from open() stays null through it and is caught on the next line.
        auto *page = static_cast<LoginScreen *>(open(QStringLiteral("login"), {1280, 720}));
        QVERIFY(page);
        page->phoneInput()->countryButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->phoneInput()->countryButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->phoneInput()->numberEdit());
        QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page->passwordField()->lineEdit());
        // The way back is checked as well, from the password through the number to the country.
        QTest::keyClick(page->passwordField()->lineEdit(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page->phoneInput()->numberEdit());
        QTest::keyClick(page->phoneInput()->numberEdit(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page->phoneInput()->countryButton());
    }

    // The dark primary button looks different once it has the keyboard focus, in both themes.
    void focusedPrimaryButtonShowsARing_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void focusedPrimaryButtonShowsARing() {
        QFETCH(bool, dark);
        auto *page = static_cast<LoginScreen *>(open(QStringLiteral("login"), {1280, 720}));
        QVERIFY(page);
        app->theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        app->settle();
        AppButton *button = page->signInButton();
        // The focus is first put elsewhere, so that the plain picture is surely one without the
        // ring, whatever the page focused when it opened.
        page->passwordField()->lineEdit()->setFocus();
        app->settle();
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        app->settle();
        const QImage focused = button->grab().toImage();
        // The same point is compared in both pictures, so they must have the same size.
        QCOMPARE(plain.size(), focused.size());
        // The ring runs along the edge: a pixel just inside the left edge, half-way down, changes.
        const QPoint edge(1, plain.height() / 2);
        QVERIFY(plain.pixelColor(edge) != focused.pixelColor(edge));
        // ... and stands out from the fill.
        const QColor ring = focused.pixelColor(edge);
        const QColor fill = focused.pixelColor(plain.width() / 4, plain.height() / 2);
        // Lightness runs from 0 to 255, and the absolute difference lets the ring be lighter or
        // darker than the fill. A ring at 200 on a fill at 30 passes with 170, and on a fill at
        // 150 it fails with 50.
        QVERIFY(qAbs(ring.lightness() - fill.lightness()) > 60);
    }

    // QUORVANE_SHOT_DIR=... keeps pictures of every account page in both languages and sizes.
    void pictures() {
        // A variable that is unset and one that is empty both skip the test. The directory must
        // exist beforehand, since save() does not create it.
        const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set QUORVANE_SHOT_DIR to keep pictures");
        for (const QString &page : formPages + noticePages) {
            for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
                QVERIFY(open(page, size));
                // One page serves both languages, so 9 pages in 2 sizes give 18 openings and 36
                // pictures, named like login_so_1280x720.png.
                for (const QString &language : {QStringLiteral("so"), QStringLiteral("en")}) {
                    app->theme->setLanguage(language);
                    app->settle(8);
                    app->window->grab().save(QStringLiteral("%1/%2_%3_%4x%5.png")
                                                 .arg(dir, page, language)
                                                 .arg(size.width())
                                                 .arg(size.height()));
                }
            }
        }
        for (const QString &animation :
             {QStringLiteral("forgot_password"), QStringLiteral("reset_success")}) {
            LottieView view(QStringLiteral(":/assets/animations/%1.json").arg(animation));
            QVERIFY(view.isLoaded());
            // Frames count from 0, so the last one is frameCount() - 1.
            for (const int frame : {0, 15, 30, 45, view.frameCount() - 1})
                view.renderFrame(frame, QSize(200, 200))
                    .save(QStringLiteral("%1/anim_%2_%3.png").arg(dir, animation).arg(frame));
        }
        // The loop above ends on the rejected notice in the small window, so the dark picture
        // needs a page of its own.
        QVERIFY(open(QStringLiteral("registration"), {1280, 720}));
        app->theme->setThemeMode(AppThemeMode::Dark);
        app->settle(8);
        app->window->grab().save(dir + QStringLiteral("/registration_dark.png"));
    }
};

QUORVANE_TEST(TestAccountLayout)
#include "test_account_layout.moc"
