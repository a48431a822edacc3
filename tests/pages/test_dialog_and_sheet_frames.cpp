// The dialogs and sheets of the shared inputs and of the pages, shown in the frame the program builds
// against the seeded demo: each stands on the one dialog frame or the one sheet frame, opens with the
// keyboard on its first field (or, without one, on its first button), and Esc closes it while idle.
// A dialog that only its own buttons may close keeps Esc, back and the scrim away.
#include "app_fixture.h"
#include "pages/home/tutorial_invitation.h"
#include "pages/production/staff_picker.h"
#include "pages/sms/sms_dashboard_screen.h"
#include "pages/staff/staff_list_screen.h"
#include "test_main.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/inputs/date_pickers.h"
#include "ui/inputs/phone_input.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using fake::SeededService;

namespace {

struct FramesFrame {
    testing::AppFixture fx;
    FramesFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.settle();
    }
};

using FrameOpener = std::function<void(FramesFrame &)>;

// The tasks of the openers live as long as the test: a dialog's awaiting caller is never cut short.
std::vector<std::shared_ptr<void>> &framesHeldTasks() {
    static std::vector<std::shared_ptr<void>> held;
    return held;
}
template <typename T>
void holdFrameTask(QCoro::Task<T> task) {
    framesHeldTasks().push_back(std::make_shared<QCoro::Task<T>>(std::move(task)));
}

const QHash<QString, FrameOpener> &frameOpeners() {
    static const QHash<QString, FrameOpener> table{
        {"date", [](FramesFrame &f) { holdFrameTask(pickDate(f.fx.navigator->topPage(), {})); }},
        {"date range", [](FramesFrame &f) { holdFrameTask(pickDateRange(f.fx.navigator->topPage(), {})); }},
        {"country",
         [](FramesFrame &f) {
             auto *page = new QWidget;
             auto *phone = new PhoneInput({}, page);
             (new QVBoxLayout(page))->addWidget(phone);
             f.fx.navigator->push(page);
             f.fx.settle();
             phone->findChild<QAbstractButton *>(QStringLiteral("countryButton"))->click();
         }},
        {"tutorial invitation",
         [](FramesFrame &f) { holdFrameTask(showTutorialInvitation(f.fx.navigator->topPage())); }},
        {"staff picker",
         [](FramesFrame &f) {
             holdFrameTask(
                 showStaffPicker(f.fx.navigator->topPage(), std::nullopt, QStringLiteral("tailor")));
         }},
        {"staff branch filter",
         [](FramesFrame &f) {
             auto *page = new StaffListScreen;
             f.fx.navigator->push(page);
             f.fx.settle();
             holdFrameTask(page->showBranchFilter());
         }},
        {"bundle checkout",
         [](FramesFrame &f) {
             f.fx.navigator->push(
                 PageCatalogue::make(QStringLiteral("SmsDashboardScreen"), QStringLiteral("Xarunta SMS")));
             auto *page = qobject_cast<SmsDashboardScreen *>(f.fx.navigator->topPage());
             page->setCurrentTab(SmsDashboardScreen::packagesTab);
             (void)QTest::qWaitFor([page] {
                 return !page->tabContent(2)->findChildren<QPushButton *>("sms-buy-package").isEmpty();
             });
             page->tabContent(2)->findChildren<QPushButton *>("sms-buy-package").first()->click();
         }},
    };
    return table;
}

// Whether the widget named `name` within `top` holds (or is) the focus.
bool frameHoldsFocus(QWidget *top, const QString &name) {
    for (QWidget *w = QApplication::focusWidget(); w && w != top->parentWidget(); w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

} // namespace

class TestDialogAndSheetFrames : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { framesHeldTasks().clear(); }

    void eachStandsOnAFrameAndClosesOnEscape_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("sheet");    // a sheet frame, else a dialog frame
        QTest::addColumn<QString>("focus"); // the named widget holding the focus; "field": any field
        QTest::newRow("date") << "date" << false << "dateInput";
        QTest::newRow("date range") << "date range" << false << "rangeStartInput";
        QTest::newRow("country") << "country" << false << "countrySearch";
        QTest::newRow("tutorial invitation") << "tutorial invitation" << false << "watchNowButton";
        QTest::newRow("staff picker") << "staff picker" << true << "field";
        QTest::newRow("staff branch filter") << "staff branch filter" << true << "staff-sheet-all";
        QTest::newRow("bundle checkout") << "bundle checkout" << true << "field";
        QCOMPARE(frameOpeners().size(), 7); // every opener above has its row
    }
    void eachStandsOnAFrameAndClosesOnEscape() {
        QFETCH(QString, opener);
        QFETCH(bool, sheet);
        QFETCH(QString, focus);
        FramesFrame f;
        frameOpeners().value(opener)(f);
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topRoute().isModal(); }));
        f.fx.settle();
        const int shown = f.fx.navigator->routeCount();
        QWidget *top = f.fx.navigator->topPage();
        if (sheet)
            QVERIFY2(qobject_cast<SheetFrame *>(top), qPrintable(top->metaObject()->className()));
        else
            QVERIFY2(qobject_cast<DialogFrame *>(top), qPrintable(top->metaObject()->className()));

        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(top->isAncestorOf(focused), qPrintable(focused->objectName()));
        if (focus == "field")
            QVERIFY2(!qobject_cast<QAbstractButton *>(focused), qPrintable(focused->objectName()));
        else
            QVERIFY2(frameHoldsFocus(top, focus), qPrintable(focused->objectName()));

        const QPointer<QWidget> frame(top);
        QTest::keyClick(f.fx.window->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(f.fx.navigator->routeCount(), shown - 1);
        QVERIFY(f.fx.navigator->topPage() != frame.data());
    }

    // Only its own buttons close it: Esc, back and a click on the scrim leave it; no cancel button
    // shows without a cancel label; its default button closes it with its answer.
    void aDialogOnlyItsButtonsClose() {
        FramesFrame f;
        auto *dialog = new DialogFrame({.title = QStringLiteral("Guul!"),
                                        .cancelLabel = {},
                                        .dismissible = false,
                                        .closable = false,
                                        .routeName = QStringLiteral("onlyButtons")});
        const QPointer<DialogFrame> shown(dialog);
        dialog->setSubmit(QStringLiteral("Hagaag"), [shown] {
            if (shown)
                shown->close(QVariant(7));
        });
        auto answer = std::make_shared<std::optional<Navigator::Result>>();
        holdFrameTask([](Navigator *on, DialogFrame *d,
                         std::shared_ptr<std::optional<Navigator::Result>> out) -> QCoro::Task<> {
            *out = co_await DialogFrame::show(on, d);
        }(f.fx.navigator, dialog, answer));
        QTRY_COMPARE(f.fx.navigator->topRoute().name, QStringLiteral("onlyButtons"));
        f.fx.settle();
        QVERIFY(!dialog->cancelButton()->isVisible());
        QVERIFY(dialog->defaultButton()->isVisible());

        QTest::keyClick(f.fx.window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!QCoro::waitFor(f.fx.navigator->maybePop()));
        QWidget *scrim = f.fx.navigator->findChild<QWidget *>(QStringLiteral("navigatorScrim"));
        QVERIFY(scrim);
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
        f.fx.settle();
        QCOMPARE(f.fx.navigator->topPage(), dialog);
        QVERIFY(!answer->has_value());

        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, Navigator::Result(QVariant(7)));
        QVERIFY(!shown || f.fx.navigator->topPage() != shown.data());
    }
};

QUORVANE_TEST(TestDialogAndSheetFrames)
#include "test_dialog_and_sheet_frames.moc"
