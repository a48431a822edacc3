// The page navigator: route results, stack operations, observers, guards, dialog and sheet routes,
// system back across nested navigators, dialogs that block the whole window, Enter and the focus in
// dialogs, lifetimes and keys.
#include "core/async_wait.h"
#include "test_main.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/navigator_routes.h"
#include "ui/navigation/pop_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

#include <memory>

using Result = Navigator::Result;
using navigator_detail::ModalRouteHost;

namespace {

// What an awaited route completed with, collected by a coroutine nobody waits for.
struct Awaited {
    // Separates a route that is still open from one that completed with nothing: `value` is empty
    // in both cases, so the tests check this flag before they read anything into an empty `value`.
    bool done = false;
    Result value;
};

// Both parameters are taken by value because the coroutine outlives the call that started it: the
// task and the shared pointer then live in its frame until the route completes. `value` is written
// before `done`, so whoever sees `done` also sees the final value.
QCoro::Task<> collect(QCoro::Task<Result> task, std::shared_ptr<Awaited> out) {
    out->value = co_await task;
    out->done = true;
}

// Drops the task that collect() returns; a QCoro coroutine runs on without it. The caller and the
// coroutine share `out`, so a test that returns early leaves nothing dangling for a completion
// that arrives later.
std::shared_ptr<Awaited> awaitRoute(QCoro::Task<Result> task) {
    auto out = std::make_shared<Awaited>();
    collect(std::move(task), out);
    return out;
}

// Made without a parent, since the navigator it is pushed to takes it over and deletes it with its
// route. The object name is what names() reports, so the tests can compare a stack with plain
// strings.
QWidget *page(const QString &name) {
    auto *widget = new QWidget;
    widget->setObjectName(name);
    return widget;
}

// Lists the stack from the bottom up, so a home page with a form over it gives {"home", "form"}.
QStringList names(const Navigator &navigator) {
    QStringList result;
    for (QWidget *widget : navigator.pages())
        result << widget->objectName();
    return result;
}

// Identifies the routes themselves and not their pages, in the same bottom-up order that
// StackMirror keeps, so the two lists can be compared directly.
QList<quint64> ids(const Navigator &navigator) {
    QList<quint64> result;
    for (const RouteInfo &route : navigator.routes())
        result << route.id;
    return result;
}

// Runs what was left to the event loop: resumed awaiters and deleteLater() calls. Outside a
// running event loop processEvents() can leave deferred deletes queued, so they are sent
// explicitly. One round can post work for the next, such as a destroyed page whose awaiter then
// resumes, hence the three passes.
void settleEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rebuilds the stack from the notifications alone, as an access gate counts the routes above its
// root, and checks the `previous` route of each notification against it.
class StackMirror : public NavigatorObserver {
public:
    // Bottom route first, top route last. The id 0 is not stored here: expectBelow() uses it to
    // mean that there is no route below.
    QList<quint64> ids;
    // Problems are gathered as text because QVERIFY in a callback would merely return from that
    // callback; the test function checks this list after each step and fails there.
    QStringList mistakes;
    int notifications = 0;

    // The check comes before the append, while the last id is still the route being covered. With
    // ids {1, 2} and a push of 3, `previous` has to be 2; for the first push it has to be 0.
    void didPush(const RouteInfo &route, const RouteInfo &previous) override {
        expectBelow(previous, ids.isEmpty() ? 0 : ids.last(), "push");
        ids.append(route.id);
        ++notifications;
    }
    // Here the route is taken out first, so that the last id is the one uncovered. With {1, 2, 3}
    // and a pop of 3, `previous` has to be 2. removeOne() copes with a list that is empty or lacks
    // the id, so the mirror can go on after noting a mistake.
    void didPop(const RouteInfo &route, const RouteInfo &previous) override {
        if (ids.isEmpty() || ids.last() != route.id)
            mistakes << QStringLiteral("pop of a route that is not on top");
        ids.removeOne(route.id);
        expectBelow(previous, ids.isEmpty() ? 0 : ids.last(), "pop");
        ++notifications;
    }
    // A removed route can lie anywhere in the stack, so its neighbour is looked up by index before
    // the list changes. With {1, 2, 3}, removing 2 expects 1 as `previous`, and removing 1 expects
    // 0.
    void didRemove(const RouteInfo &route, const RouteInfo &previous) override {
        const qsizetype index = ids.indexOf(route.id);
        expectBelow(previous, index > 0 ? ids[index - 1] : 0, "remove");
        ids.removeOne(route.id);
        ++notifications;
    }
    // The new id takes the old one's place and the list keeps its length: {1, 2} with 2 replaced
    // by 3 becomes {1, 3}. An unknown old route is noted and leaves the list as it was.
    void didReplace(const RouteInfo &newRoute, const RouteInfo &oldRoute) override {
        const qsizetype index = ids.indexOf(oldRoute.id);
        if (index < 0)
            mistakes << QStringLiteral("replace of an unknown route");
        else
            ids[index] = newRoute.id;
        ++notifications;
    }

private:
    void expectBelow(const RouteInfo &previous, quint64 expected, const char *what) {
        if (previous.id != expected)
            mistakes << QStringLiteral("%1: previous %2, expected %3")
                            .arg(QLatin1String(what))
                            .arg(previous.id)
                            .arg(expected);
    }
};

// A window holding an outer navigator; its second page holds an inner navigator beside a button
// (as a drawer stands beside the content navigator).
struct NestedFrame {
    QWidget window;
    // A plain pointer is enough here: the layout makes the window its parent, so it lives as long
    // as the frame unless a test deletes it.
    Navigator *outer = new Navigator;
    // Guarded, unlike `outer`, because this navigator sits in the layout of `outerPage` and dies
    // with that page when the outer navigator pops it.
    QPointer<Navigator> inner = new Navigator;
    QPushButton *beside = nullptr;
    QLineEdit *innerField = nullptr;
    QPointer<QWidget> outerPage;

    // Leaves both navigators with two routes, so each has exactly one pop before it is down to its
    // first route. The stretch of 1 gives the inner navigator the width the button does not need,
    // and the zero margins let the outer one fill the window.
    NestedFrame() {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(outer);
        outer->push(page("outerHome"));
        outerPage = page("outerPage");
        auto *pageLayout = new QHBoxLayout(outerPage);
        beside = new QPushButton(QStringLiteral("beside"));
        pageLayout->addWidget(beside);
        pageLayout->addWidget(inner, 1);
        outer->push(outerPage);
        inner->push(page("innerHome"));
        QWidget *innerPage = page("innerPage");
        innerField = new QLineEdit(innerPage);
        inner->push(innerPage);
        window.resize(800, 600);
    }
    // Key events and focus changes need an active window, so the callers wrap the result in
    // QVERIFY and stop there if the window did not become active in time.
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

enum class BackInput { Escape, AltLeft, MouseBack };

// Sends a system back the way the user does: through the window, to the focus or under the pointer.
void sendBack(QWidget &window, BackInput input, QWidget *pointerOver = nullptr) {
    switch (input) {
    case BackInput::Escape:
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        break;
    case BackInput::AltLeft:
        QTest::keyClick(window.windowHandle(), Qt::Key_Left, Qt::AltModifier);
        break;
    case BackInput::MouseBack: {
        // Without `pointerOver` the click goes to the middle of the focused widget, so something
        // must hold the focus. Once a page with the focused field has been popped, the caller
        // names the widget to click instead.
        QWidget *target = pointerOver ? pointerOver : QApplication::focusWidget();
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::BackButton, {}, at);
        break;
    }
    }
}

// The result is in the coordinates of `window`, which is what a mouse click on its window handle
// takes. The widget has to be a descendant of `window`, as mapTo() requires.
QPoint centreIn(QWidget &window, const QWidget *widget) {
    return widget->mapTo(&window, widget->rect().center());
}

} // namespace

// QTest keeps the values of a data column by their meta type, which `BackInput` needs for
// addColumn() and QFETCH. The macro specialises a Qt template, so it has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(BackInput)

class TestNavigator : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this after each test function and each of its data rows, so deferred deletes and
    // late awaiters of one run do not spill into the next.
    void cleanup() { settleEvents(); }

    // Whether there is a result and what it holds are separate columns, because an optional
    // holding an invalid QVariant is not the same as an empty optional; the second row would
    // otherwise look like the third.
    void popDeliversItsResultToTheAwaiterLater_data() {
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("value") << true << QVariant(QStringLiteral("saved"));
        QTest::newRow("empty variant is still a result") << true << QVariant();
        QTest::newRow("no result") << false << QVariant();
    }
    // Checks the order of a pop: the stack changes inside the call, while the awaiter resumes and
    // the page is deleted once the event loop runs. A caller of pop() can therefore finish its own
    // work before the awaiting code continues.
    void popDeliversItsResultToTheAwaiterLater() {
        QFETCH(bool, withResult);
        QFETCH(QVariant, value);
        Navigator navigator;
        navigator.push(page("home"));
        auto awaited = awaitRoute(navigator.push(page("form")));
        QPointer<QWidget> form = navigator.topPage();
        QCOMPARE(navigator.topPage()->objectName(), QStringLiteral("form"));

        // The explicit `Result(value)` gives both branches one type, so even an invalid QVariant
        // arrives as a result that has a value.
        QVERIFY(navigator.pop(withResult ? Result(value) : std::nullopt));
        QVERIFY2(!awaited->done, "the awaiter must not resume inside pop()");
        QCOMPARE(names(navigator), QStringList{"home"});
        QTRY_VERIFY(awaited->done);
        QCOMPARE(awaited->value.has_value(), withResult);
        if (withResult)
            QCOMPARE(*awaited->value, value);
        QTRY_VERIFY(form.isNull());
    }

    // A page hides the one below it while a dialog leaves it visible. The two pops at the end take
    // off first the dialog and then the form, after which the home page has to be shown again.
    void onlyTheTopPageIsShown() {
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        QPointer<QWidget> home = page("home");
        navigator.push(home);
        QWidget *form = page("form");
        navigator.push(form);
        QVERIFY(form->isVisible());
        QVERIFY(!home->isVisible());
        QCOMPARE(form->geometry(), navigator.rect());
        navigator.showDialog(page("card"));
        QVERIFY2(form->isVisible(), "the page stays visible under a dialog");
        navigator.pop();
        navigator.pop();
        QVERIFY(home->isVisible());
    }

    // The rows start from home, a, b with b on top. `stack` is what has to remain, bottom first,
    // and `completed` names the starting routes whose awaiters must finish; the starting routes
    // not named there must still be waiting.
    void routesGoneWithoutPopCompleteWithNothing_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("completed");
        QTest::newRow("replace") << "replace" << QStringList{"home", "a", "new"} << QStringList{"b"};
        QTest::newRow("pop until first") << "popUntilFirst" << QStringList{"home"} << QStringList{"a", "b"};
        QTest::newRow("pop until named")
            << "popUntilNamed a" << QStringList{"home", "a"} << QStringList{"b"};
        // No route matches, so a and b go, and home stays because the first route is not popped.
        // Compare the "push, remove all" row, where home does go, since a new page takes over the
        // bottom of the stack.
        QTest::newRow("pop until a missing name stops at the first route")
            << "popUntilNamed nowhere" << QStringList{"home"} << QStringList{"a", "b"};
        QTest::newRow("push, remove until first")
            << "pushAndRemoveUntilFirst" << QStringList{"home", "new"} << QStringList{"a", "b"};
        QTest::newRow("push, remove until named")
            << "pushAndRemoveUntil a" << QStringList{"home", "a", "new"} << QStringList{"b"};
        QTest::newRow("push, remove all")
            << "pushAndRemoveAll" << QStringList{"new"} << QStringList{"home", "a", "b"};
        QTest::newRow("page deleted from outside")
            << "deleteA" << QStringList{"home", "b"} << QStringList{"a"};
    }
    // Gives each route its name in `RouteSettings` as well as on its widget: the predicates look
    // at the route's name, while names() reads the widget's.
    void routesGoneWithoutPopCompleteWithNothing() {
        QFETCH(QString, operation);
        QFETCH(QStringList, stack);
        QFETCH(QStringList, completed);
        Navigator navigator;
        QMap<QString, std::shared_ptr<Awaited>> awaited;
        QMap<QString, QPointer<QWidget>> widgets;
        for (const QString name : {"home", "a", "b"}) {
            RouteSettings settings;
            settings.name = name;
            QWidget *widget = page(name);
            widgets[name] = widget;
            awaited[name] = awaitRoute(navigator.push(widget, settings));
        }

        const auto isFirst = &Navigator::isFirstRoute;
        // The inner lambda keeps its own copy of the name, since the parameter is gone by the time
        // the navigator calls the predicate.
        const auto named = [](QString name) {
            return [name](const RouteInfo &route) { return route.name == name; };
        };
        if (operation == "replace")
            navigator.replace(page("new"));
        else if (operation == "popUntilFirst")
            QCOMPARE(navigator.popUntil(isFirst), 2);
        else if (operation.startsWith("popUntilNamed "))
            navigator.popUntilNamed(operation.section(' ', 1));
        else if (operation == "pushAndRemoveUntilFirst")
            navigator.pushAndRemoveUntil(page("new"), {}, isFirst);
        else if (operation == "pushAndRemoveUntil a")
            navigator.pushAndRemoveUntil(page("new"), {}, named("a"));
        else if (operation == "pushAndRemoveAll")
            navigator.pushAndRemoveUntil(page("new"), {}, [](const RouteInfo &) { return false; });
        else if (operation == "deleteA")
            delete widgets["a"].data();
        // The stack is compared before any event runs: the routes have to be gone when the
        // operation returns, even though the awaiters and widgets follow later.
        QCOMPARE(names(navigator), stack);

        settleEvents();
        for (const QString name : {"home", "a", "b"}) {
            const bool gone = completed.contains(name);
            // Compares in both directions, so an awaiter that completes although its route stayed
            // fails the test just like one that is left hanging. The widget check below works the
            // same way.
            QVERIFY2(awaited[name]->done == gone, qPrintable(name));
            QVERIFY2(!awaited[name]->value, qPrintable(name));
            QVERIFY2(widgets[name].isNull() == gone, qPrintable(name + " is deleted with its route"));
        }
    }

    // Tries the ways of popping on an empty navigator and on one with a single route. The
    // predicate that matches nothing would take every route off if the first were not held back;
    // popUntil() returns the number popped, here 0. With a second route exactly one pop succeeds,
    // and the home route's awaiter is still waiting at the end.
    void theFirstRouteIsNeverPopped() {
        Navigator navigator;
        QVERIFY(!navigator.pop());
        auto home = awaitRoute(navigator.push(page("home")));
        QVERIFY(!navigator.canPop());
        QVERIFY(!navigator.pop(QVariant(1)));
        QCOMPARE(navigator.popUntil([](const RouteInfo &) { return false; }), 0);
        QCOMPARE(QCoro::waitFor(navigator.maybePop()), false);
        navigator.push(page("second"));
        QVERIFY(navigator.canPop());
        QVERIFY(navigator.pop());
        QVERIFY(!navigator.pop());
        settleEvents();
        QCOMPARE(navigator.routeCount(), 1);
        QVERIFY(!home->done);
    }

    // Each script entry is one operation, and its step number names the page it makes. "pages"
    // runs as p1; p1 p2; p1; p1 p4; p1 p5; p1; and the last pop is refused, which covers the case
    // where no notification and no signal may come.
    void observersSeeExactlyTheStack_data() {
        QTest::addColumn<QStringList>("script");
        QTest::newRow("pages") << QStringList{"push", "push", "pop", "push", "replace", "pop", "pop"};
        QTest::newRow("modal routes") << QStringList{"push", "dialog", "sheet", "pop", "replace", "push",
                                                      "dialog", "popUntilFirst", "sheet", "popUntilFirst"};
        // After the fourth step p1 and p4 are left, and the fifth adds p5. The middle of three
        // routes is index 3 / 2 = 1, so p4 is deleted, a route with neighbours on both sides, and
        // p1 p5 remain.
        QTest::newRow("removals") << QStringList{"push", "push", "push", "pushKeepFirst", "push",
                                                 "deleteMiddle", "pushRemoveAll", "push", "dialog",
                                                 "pushRemoveAll", "pop"};
        // Replacing the bottom route has to work although popping it is refused: the stack goes
        // p1, p2, p3, then p3 p4, then p3.
        QTest::newRow("replace the only route") << QStringList{"push", "replace", "replace", "push", "pop"};
    }
    // After every step compares the mirror, built from notifications alone, with the navigator's
    // own routes. Checking each step and not just the end catches notifications that are wrong on
    // the way but cancel out later.
    void observersSeeExactlyTheStack() {
        QFETCH(QStringList, script);
        Navigator navigator;
        StackMirror mirror;
        navigator.addObserver(&mirror);
        int changes = 0;
        connect(&navigator, &Navigator::stackChanged, this, [&changes] { ++changes; });
        int step = 0;
        for (const QString &operation : script) {
            // Taken before the operation, together with the ids: whether the ids differ afterwards
            // decides if one stackChanged signal is expected or none.
            const int before = changes;
            const QList<quint64> idsBefore = ids(navigator);
            const QString name = QStringLiteral("p%1").arg(++step);
            if (operation == "push")
                navigator.push(page(name));
            else if (operation == "dialog")
                navigator.showDialog(page(name));
            else if (operation == "sheet")
                navigator.showBottomSheet(page(name));
            else if (operation == "pop")
                navigator.pop();
            else if (operation == "replace")
                navigator.replace(page(name));
            else if (operation == "popUntilFirst")
                navigator.popUntil(&Navigator::isFirstRoute);
            else if (operation == "pushKeepFirst")
                navigator.pushAndRemoveUntil(page(name), {}, &Navigator::isFirstRoute);
            else if (operation == "pushRemoveAll")
                navigator.pushAndRemoveUntil(page(name), {}, nullptr);
            else if (operation == "deleteMiddle")
                delete navigator.pages().at(navigator.routeCount() / 2);
            const QByteArray where = QStringLiteral("after %1 (step %2)").arg(operation).arg(step).toUtf8();
            QVERIFY2(mirror.ids == ids(navigator), where.constData());
            QVERIFY2(mirror.mistakes.isEmpty(), qPrintable(mirror.mistakes.join("; ") + " " + where));
            // One signal per operation that changed the stack (a refused pop changes nothing).
            QVERIFY2(changes == before + (idsBefore == ids(navigator) ? 0 : 1), where.constData());
        }
        settleEvents();

        // A removed observer hears nothing more; a destroyed one is forgotten by the navigator.
        navigator.removeObserver(&mirror);
        const int heard = mirror.notifications;
        navigator.push(page("unheard"));
        QCOMPARE(mirror.notifications, heard);
        {
            StackMirror shortLived;
            navigator.addObserver(&shortLived);
        }
        // Has no check of its own. `shortLived` was destroyed without removeObserver(), so a
        // navigator that still kept its address would call into a dead object during this push.
        navigator.push(page("after"));
    }

    void mayPopGuardRefusesOrAllows_data() {
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("allow");
        QTest::newRow("sync refuses") << false << false;
        QTest::newRow("sync allows") << false << true;
        QTest::newRow("async refuses") << true << false;
        QTest::newRow("async allows") << true << true;
    }
    // Runs one guard in its plain and its coroutine form and follows an answer through to
    // maybePop()'s return value, the stack and the awaiter of the route.
    void mayPopGuardRefusesOrAllows() {
        QFETCH(bool, async);
        QFETCH(bool, allow);
        Navigator navigator;
        navigator.push(page("home"));
        int asked = 0;
        Latch answer;
        RouteSettings settings;
        if (async) {
            // The captures of a coroutine lambda live in the lambda object and not in the
            // coroutine's frame. `allow` is read after the wait, so the stored guard has to exist
            // until the latch has fired and the coroutine has finished.
            settings.mayPop = [&asked, &answer, allow]() -> QCoro::Task<bool> {
                ++asked;
                co_await answer.wait();
                co_return allow;
            };
        } else {
            settings.mayPop = [&asked, allow] {
                ++asked;
                return allow;
            };
        }
        auto awaited = awaitRoute(navigator.push(page("form"), settings));

        // Has three states: empty while the guard is still deciding, then true or false.
        auto popped = std::make_shared<std::optional<bool>>();
        // A coroutine without captures, called on the spot: the lambda is a temporary that is gone
        // after this statement, so whatever is needed after the co_await has to come in as a
        // parameter.
        [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await task;
        }(navigator.maybePop(QVariant(7)), popped);
        // No event has run since maybePop() was called, so this also shows that the guard is asked
        // within that call.
        QCOMPARE(asked, 1);
        if (async) {
            settleEvents();
            QCOMPARE(navigator.routeCount(), 2); // still waiting for the answer
            answer.fire();
        }
        QTRY_VERIFY(popped->has_value());
        QCOMPARE(**popped, allow);
        QCOMPARE(navigator.routeCount(), allow ? 1 : 2);
        settleEvents();
        // A refused pop must leave the awaiter waiting as well, so that the route can still
        // deliver a result later.
        QCOMPARE(awaited->done, allow);
        if (allow)
            QCOMPARE(*awaited->value, QVariant(7));

        // pop() itself does not ask.
        if (!allow) {
            QVERIFY(navigator.pop());
            QCOMPARE(asked, 1);
        }
    }

    // The guard answers true both times, but too late. In the first half its route is gone and
    // "other" is on top, which must stay; in the second half the navigator itself is gone.
    // maybePop() has to come back with false each time.
    void aLateGuardAnswerNeverPopsAnotherRoute() {
        auto navigator = std::make_unique<Navigator>();
        navigator->push(page("home"));
        navigator->push(page("other"));
        Latch answer;
        RouteSettings settings;
        settings.mayPop = [&answer]() -> QCoro::Task<bool> {
            co_await answer.wait();
            co_return true;
        };
        navigator->push(page("guarded"), settings);
        // The task stays suspended in the guard while the next line pops the same route directly;
        // pop() does not wait for the open question.
        auto first = navigator->maybePop();
        QVERIFY(navigator->pop()); // the guarded route goes meanwhile
        answer.fire();
        QCOMPARE(QCoro::waitFor(std::move(first)), false);
        QCOMPARE(names(*navigator), (QStringList{"home", "other"}));

        // The navigator goes while a guard is still deciding.
        Latch second;
        settings.mayPop = [&second]() -> QCoro::Task<bool> {
            co_await second.wait();
            co_return true;
        };
        navigator->push(page("guarded again"), settings);
        auto pending = navigator->maybePop();
        navigator.reset();
        // The guard resumes after the navigator was destroyed, so whatever maybePop() does from
        // here on must not touch it.
        second.fire();
        QCOMPARE(QCoro::waitFor(std::move(pending)), false);
    }

    // A guard can also be set after the push, by page. setPopGuard() returns false for a widget
    // that is not a page of this navigator. The guard reads `saving` by reference, so changing the
    // flag changes the next answer without setting the guard again.
    void setPopGuardGuardsThePagesRoute() {
        Navigator navigator;
        navigator.push(page("home"));
        QWidget *form = page("form");
        navigator.push(form);
        bool saving = true;
        QVERIFY(navigator.setPopGuard(form, [&saving] { return !saving; }));
        QVERIFY(!navigator.setPopGuard(page("stranger"), {}));
        QCOMPARE(QCoro::waitFor(navigator.maybePop()), false);
        QCOMPARE(navigator.routeCount(), 2);
        saving = false;
        QCOMPARE(QCoro::waitFor(navigator.maybePop()), true);
        QCOMPARE(navigator.routeCount(), 1);
    }

    // A page that guards itself from its constructor holds its route from its first showing in a
    // navigator: back is refused while it is busy and allowed once it is not.
    void guardPopWhileHoldsThePagesRouteOnceShown() {
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        navigator.push(page("home"));
        QWidget *form = page("form");
        bool busy = true;
        // The sense is the opposite of setPopGuard(): the function says true to refuse the pop. It
        // is called before the push, when the page is not yet in a navigator that could take a
        // guard.
        guardPopWhile(form, [&busy] { return busy; });
        navigator.push(form);
        QVERIFY(QTest::qWaitFor([form] { return form->isVisible(); }));
        QCOMPARE(QCoro::waitFor(navigator.maybePop()), false);
        QCOMPARE(navigator.routeCount(), 2);
        busy = false;
        QCOMPARE(QCoro::waitFor(navigator.maybePop()), true);
        QCOMPARE(navigator.routeCount(), 1);
    }

    // Follows one modal dialog from opening to closing: focus into the card, clicks and focus kept
    // from the page below, Tab held within the card, and then the page as it was before. The card
    // has just two controls, so each wrap of the Tab order shows after two keys.
    void dialogScrimBlocksThePageBelowAndHoldsTheFocus() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new Navigator;
        layout->addWidget(navigator);
        QWidget *home = page("home");
        auto *below = new QPushButton(QStringLiteral("below"), home);
        below->setGeometry(10, 10, 120, 30);
        int belowClicks = 0;
        connect(below, &QPushButton::clicked, this, [&belowClicks] { ++belowClicks; });
        navigator->push(home);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The dialog has to hand the focus back to this button at the end, so it must hold it
        // before the dialog opens.
        below->setFocus();

        QWidget *card = page("card");
        auto *cardLayout = new QVBoxLayout(card);
        auto *field = new QLineEdit;
        auto *ok = new QPushButton(QStringLiteral("ok"));
        cardLayout->addWidget(field);
        cardLayout->addWidget(ok);
        connect(ok, &QPushButton::clicked, navigator, [navigator] { navigator->pop(QStringLiteral("ok")); });
        DialogSettings settings;
        settings.barrierDismissible = false;
        auto awaited = awaitRoute(navigator->showDialog(card, settings));
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(below->isVisible());

        // A click where the page's button lies lands on the scrim.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centreIn(window, below));
        QCOMPARE(belowClicks, 0);
        QCOMPARE(navigator->routeCount(), 2);

        // Focus sent below comes back; Tab cycles inside the card.
        below->setFocus();
        // Does not ask which control of the card got the focus, just that it is inside; the next
        // line therefore puts it on the field before the Tab checks.
        QVERIFY(card->isAncestorOf(QApplication::focusWidget()));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), ok);

        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centreIn(window, ok));
        QTRY_VERIFY(awaited->done);
        QCOMPARE(*awaited->value, QVariant(QStringLiteral("ok")));
        QCOMPARE(navigator->routeCount(), 1);
        QCOMPARE(QApplication::focusWidget(), below); // back where it was before the dialog
        // The same point was clicked while the dialog was open. That it now reaches the button
        // shows that the earlier zero came from the scrim and not from a click that missed.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centreIn(window, below));
        QCOMPARE(belowClicks, 1);
    }

    void barrierClickDismisses_data() {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dialog") << false << true;
        QTest::newRow("dialog, barrier not dismissible") << false << false;
        QTest::newRow("sheet") << true << true;
        QTest::newRow("sheet, barrier not dismissible") << true << false;
    }
    // Checks where the card lies before clicking, because both clicks depend on it: one in its
    // middle, which must do nothing, and one in the navigator's corner, which lands on the
    // barrier.
    void barrierClickDismisses() {
        QFETCH(bool, sheet);
        QFETCH(bool, dismissible);
        Navigator navigator;
        navigator.resize(800, 600);
        navigator.push(page("home"));
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QWidget *content = page("content");
        content->setMinimumSize(200, 150);
        std::shared_ptr<Awaited> awaited;
        if (sheet) {
            BottomSheetSettings settings;
            settings.barrierDismissible = dismissible;
            awaited = awaitRoute(navigator.showBottomSheet(content, settings));
        } else {
            DialogSettings settings;
            settings.barrierDismissible = dismissible;
            awaited = awaitRoute(navigator.showDialog(content, settings));
        }
        // The navigator puts the content into a card of its own, and it is the card's geometry
        // that is compared with the navigator and clicked.
        const QRect card = content->parentWidget()->geometry();
        if (sheet) {
            // The sheet has a fixed share of the 800 pixels: (800 - 640) / 2 leaves 80 on each
            // side, and its lower edge meets the navigator's.
            QCOMPARE(card.width(), 640);
            QCOMPARE(card.bottom(), navigator.rect().bottom());
            QCOMPARE(card.center().x(), navigator.rect().center().x());
        } else {
            QVERIFY(card.width() <= 560);
            QVERIFY((card.center() - navigator.rect().center()).manhattanLength() <= 2);
        }

        // A click on the card never dismisses.
        QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, card.center());
        QCOMPARE(navigator.routeCount(), 2);
        // Outside both kinds of card: the sheet starts at x = 80, and a dialog of at most 560 in
        // the middle of 800 starts at x = 120 or further right.
        QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(navigator.routeCount(), dismissible ? 1 : 2);
        settleEvents();
        QCOMPARE(awaited->done, dismissible);
        // Holds for each row: a dismissal by the barrier completes without a value, and a route
        // still open has none yet.
        QVERIFY(!awaited->value);
    }

    // An expanding card takes the room up to the maximum of 560. In a window of 500 it gets 420,
    // which leaves 40 on either side. A card that merely prefers its own small size is brought up
    // to 280.
    void dialogLayoutFollowsItsSettings_data() {
        QTest::addColumn<int>("navigatorWidth");
        QTest::addColumn<bool>("expanding");
        QTest::addColumn<int>("width");
        QTest::newRow("wide window, expanding card") << 1200 << true << 560;
        QTest::newRow("narrow window keeps the insets") << 500 << true << 420;
        QTest::newRow("preferred width below the minimum") << 1200 << false << 280;
    }
    // Asks the host for the geometry directly, without a navigator or a shown window, since
    // cardGeometry() works from the size it is given. The left edge follows from centring: (1200 -
    // 560) / 2 = 320, (500 - 420) / 2 = 40 and (1200 - 280) / 2 = 460.
    void dialogLayoutFollowsItsSettings() {
        QFETCH(int, navigatorWidth);
        QFETCH(bool, expanding);
        QFETCH(int, width);
        auto *card = new QWidget;
        card->setMinimumHeight(100);
        card->setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                            QSizePolicy::Preferred);
        const ModalRouteHost::Layout layout{ModalRouteHost::Placement::Centred, 560, false, Qt::black};
        ModalRouteHost host(card, layout, nullptr);
        const QRect geometry = host.cardGeometry(QSize(navigatorWidth, 700));
        QCOMPARE(geometry.width(), width);
        QCOMPARE(geometry.left(), (navigatorWidth - width) / 2);
        QCOMPARE(geometry.height(), 100);
    }

    // Content often reaches its real height after the sheet is open. The sheet then has to grow
    // upwards with its lower edge in place, up to its limit: 600 * 9 / 16 is 337 in whole numbers.
    // The comparisons retry because the new layout comes through the event loop.
    void aCardThatGrowsIsPlacedAgain() {
        Navigator navigator;
        navigator.resize(800, 600);
        navigator.push(page("home"));
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QWidget *content = page("content");
        content->setMinimumHeight(100);
        navigator.showBottomSheet(content);
        QWidget *sheet = content->parentWidget();
        QCOMPARE(sheet->height(), 100);
        content->setMinimumHeight(200); // loaded: taller now
        QTRY_COMPARE(sheet->height(), 200);
        QCOMPARE(sheet->geometry().bottom(), navigator.rect().bottom());
        content->setMinimumHeight(1000); // never above 9/16 of the navigator
        QTRY_COMPARE(sheet->height(), 600 * 9 / 16);
    }

    void systemBackGoesToTheInnermostNavigatorFirst_data() {
        QTest::addColumn<BackInput>("input");
        QTest::newRow("Esc") << BackInput::Escape;
        QTest::newRow("Alt+Left") << BackInput::AltLeft;
        QTest::newRow("mouse back button") << BackInput::MouseBack;
    }
    // Sends the same back three times: the inner navigator pops, then the outer one, then neither.
    // One press must not pop both, hence the check of the outer count after the first.
    void systemBackGoesToTheInnermostNavigatorFirst() {
        QFETCH(BackInput, input);
        NestedFrame frame;
        QVERIFY(frame.show());
        frame.innerField->setFocus();

        sendBack(frame.window, input);
        QCOMPARE(names(*frame.inner), QStringList{"innerHome"});
        QCOMPARE(frame.outer->routeCount(), 2);

        // The inner navigator cannot pop any more: the outer one takes back.
        sendBack(frame.window, input, frame.inner);
        QCOMPARE(frame.outer->routeCount(), 1);
        settleEvents();
        // `frame.inner` was a child of this page and is now null too, which is why the last back
        // is aimed at `frame.outer`.
        QVERIFY(frame.outerPage.isNull());

        // Nothing left to pop: back is left alone.
        sendBack(frame.window, input, frame.outer);
        QCOMPARE(frame.outer->routeCount(), 1);
    }

    // The focused button belongs to the outer navigator's page and has no inner navigator among
    // its parents, so walking up from the focus would find the outer one first. Back still has to
    // go to the inner navigator shown on that page.
    void backFromBesideANestedNavigatorPopsItFirst() {
        NestedFrame frame;
        QVERIFY(frame.show());
        frame.beside->setFocus();
        QTest::keyClick(frame.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(frame.outer->routeCount(), 2);
        QVERIFY(frame.inner);
        QCOMPARE(frame.inner->routeCount(), 1);
    }

    void backDismissesTheTopDialog_data() {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("barrier not dismissible") << false;
        QTest::newRow("guard refuses") << true;
    }
    // A barrier that is not dismissible stops clicks on it but not system back; it takes a guard
    // to refuse that. When the guard does refuse, the back is used up all the same and does not
    // reach the navigators below.
    void backDismissesTheTopDialog() {
        QFETCH(bool, refuse);
        NestedFrame frame;
        QVERIFY(frame.show());
        DialogSettings settings;
        settings.barrierDismissible = false;
        if (refuse)
            settings.mayPop = [] { return false; };
        auto *card = new QPushButton(QStringLiteral("card"));
        auto awaited = awaitRoute(frame.outer->showDialog(card, settings));
        QCOMPARE(QApplication::focusWidget(), card);

        QTest::keyClick(frame.window.windowHandle(), Qt::Key_Escape);
        // The inner navigator below the scrim is never asked.
        QCOMPARE(frame.inner->routeCount(), 2);
        // Three routes are the outer home, the outer page and the dialog that stayed; two mean
        // that the dialog went.
        QCOMPARE(frame.outer->routeCount(), refuse ? 3 : 2);
        settleEvents();
        QCOMPARE(awaited->done, !refuse);
        QVERIFY(!awaited->value);
    }

    // The interceptor sits on the outer navigator, yet it is asked before the inner one pops.
    // Returning true ends the back there, for keys and mouse alike; returning false lets it go on
    // to the innermost navigator as usual.
    void backInterceptorConsumesBack() {
        NestedFrame frame;
        QVERIFY(frame.show());
        frame.innerField->setFocus();
        bool blocked = true;
        int asked = 0;
        frame.outer->setBackInterceptor([&] {
            ++asked;
            return blocked;
        });
        sendBack(frame.window, BackInput::Escape);
        sendBack(frame.window, BackInput::MouseBack, frame.innerField);
        QCOMPARE(asked, 2);
        QCOMPARE(frame.inner->routeCount(), 2);
        QCOMPARE(frame.outer->routeCount(), 2);
        blocked = false;
        sendBack(frame.window, BackInput::Escape);
        QCOMPARE(frame.inner->routeCount(), 1);
    }

    // The routes go with the navigator, but their awaiters resume later from the event loop, when
    // the navigator no longer exists. The routes whose task was dropped are there to show that
    // they do not disturb the others.
    void destroyingTheNavigatorCompletesItsAwaiters() {
        auto *navigator = new Navigator;
        navigator->push(page("home"));
        auto form = awaitRoute(navigator->push(page("form")));
        auto dialog = awaitRoute(navigator->showDialog(page("card")));
        navigator->push(page("ignored")); // fire and forget
        navigator->showBottomSheet(page("sheet"));
        delete navigator;
        QVERIFY(!form->done);
        QTRY_VERIFY(form->done && dialog->done);
        QVERIFY(!form->value);
        QVERIFY(!dialog->value);
    }

    // The resumed coroutine finds its guard null, which is why code after such a co_await has to
    // check the owner before it uses the page.
    void anAwaiterOutlivesItsPage() {
        // A page awaiting a dialog it opened, with an owner guard after the co_await.
        auto *navigator = new Navigator;
        navigator->push(page("home"));
        QWidget *owner = page("owner");
        navigator->push(owner);
        bool resumed = false;
        bool ownerAlive = true;
        // Takes what it needs as parameters, so it is held in the coroutine's frame. The QPointer
        // does not keep the page alive; it only tells whether it still is.
        const auto awaitDialog = [](QPointer<QWidget> guard, QCoro::Task<Result> dialog, bool *resumed,
                                    bool *alive) -> QCoro::Task<> {
            co_await dialog;
            *resumed = true;
            *alive = !guard.isNull();
        };
        awaitDialog(owner, navigator->showDialog(page("card")), &resumed, &ownerAlive);
        delete navigator;
        QTRY_VERIFY(resumed);
        QVERIFY(!ownerAlive);
    }

    // The key functions return the same key on each call until it is renewed. After a renewal the
    // holders of the old key still reach the old navigator, while the new key starts empty. Keys
    // outlive navigators, so they have to answer null once theirs is destroyed.
    void keysNameLiveNavigators() {
        auto navigator = std::make_unique<Navigator>();
        const std::shared_ptr<NavigatorKey> old = desktopNavigatorKey();
        QCOMPARE(desktopNavigatorKey(), old);
        old->attach(navigator.get());
        QCOMPARE(old->overlay(), navigator->overlay());

        const std::shared_ptr<NavigatorKey> renewed = renewDesktopNavigatorKey();
        QVERIFY(renewed != old);
        QCOMPARE(desktopNavigatorKey(), renewed);
        QCOMPARE(renewed->navigator(), nullptr);
        QCOMPARE(old->navigator(), navigator.get());

        navigatorKey()->attach(navigator.get());
        QCOMPARE(navigatorKey()->navigator(), navigator.get());
        // Nothing was attached to this key: it reports the navigator that was attached to
        // navigatorKey() just above.
        QCOMPARE(scaffoldMessengerKey()->navigator(), navigator.get());
        QCOMPARE(scaffoldMessengerKey()->overlay(), navigator->overlay());
        QPointer<QWidget> snackBar = new QWidget(navigator->overlay());
        scaffoldMessengerKey()->addSnackBar(snackBar);
        QCOMPARE(scaffoldMessengerKey()->snackBarCount(), 1);
        scaffoldMessengerKey()->clearSnackBars();
        QCOMPARE(scaffoldMessengerKey()->snackBarCount(), 0);
        // The count drops at once, while the widget itself is deleted later, hence the retry.
        QTRY_VERIFY(snackBar.isNull());

        navigator.reset();
        QCOMPARE(old->navigator(), nullptr);
        QCOMPARE(old->overlay(), nullptr);
        QCOMPARE(navigatorKey()->navigator(), nullptr);
        QCOMPARE(scaffoldMessengerKey()->navigator(), nullptr);
    }

    // A dialog of the inner navigator blocks the whole window: beside the navigator (where a drawer
    // stands) the page is dimmed and a click there presses nothing (it is a click on the scrim, which
    // closes a dismissible dialog); focus sent there comes back to the card. Once the dialog is gone,
    // the button beside works again.
    void aNestedDialogBlocksTheWholeWindow_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("barrier dismisses") << true;
        QTest::newRow("barrier does not dismiss") << false;
    }
    // Opens the dialog in the inner navigator and then works on the button beside it, which that
    // navigator's own scrim does not reach.
    void aNestedDialogBlocksTheWholeWindow() {
        QFETCH(bool, dismissible);
        NestedFrame frame;
        QVERIFY(frame.show());
        int besideClicks = 0;
        connect(frame.beside, &QPushButton::clicked, this, [&besideClicks] { ++besideClicks; });
        const QPoint besideAt = centreIn(frame.window, frame.beside);
        // Taken before the dialog opens, to compare with the same spot afterwards. The offset of
        // 20 pixels keeps the text in the middle of the button out of the sample.
        const QColor undimmed = frame.window.grab().toImage().pixelColor(besideAt + QPoint(0, 20));

        QWidget *card = page("card");
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->addWidget(new QPushButton(QStringLiteral("ok")));
        DialogSettings settings;
        settings.barrierDismissible = dismissible;
        auto awaited = awaitRoute(frame.inner->showDialog(card, settings));
        QVERIFY(card->isAncestorOf(QApplication::focusWidget()));
        const QColor dimmed = frame.window.grab().toImage().pixelColor(besideAt + QPoint(0, 20));
        QVERIFY2(dimmed.lightness() < undimmed.lightness(), qPrintable(dimmed.name()));

        frame.beside->setFocus();
        QVERIFY(card->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(frame.window.windowHandle(), Qt::LeftButton, {}, besideAt);
        QCOMPARE(besideClicks, 0);
        // The inner navigator had two pages and the dialog: a dismissing click brings it from 3 to
        // 2. The outer navigator keeps its 2 routes either way.
        QCOMPARE(frame.inner->routeCount(), dismissible ? 2 : 3);
        QCOMPARE(frame.outer->routeCount(), 2);
        if (!dismissible) {
            // A second dialog over the first moves the shield on; closing both frees the window.
            QWidget *second = page("second");
            new QPushButton(QStringLiteral("two"), second);
            // Opened with the default settings, so a click on its barrier closes it, wherever in
            // the window that barrier is hit. It goes from four routes to three, and the pop below
            // then closes the first dialog, so that its awaiter completes in this row as well.
            frame.inner->showDialog(second);
            QTest::mouseClick(frame.window.windowHandle(), Qt::LeftButton, {}, besideAt);
            QCOMPARE(besideClicks, 0);
            QCOMPARE(frame.inner->routeCount(), 3); // the second one went
            frame.inner->pop();
        }
        QTRY_VERIFY(awaited->done);
        settleEvents();
        // findChildren() also finds hidden widgets, so a shield that was hidden but left behind
        // would be counted.
        QCOMPARE(frame.window.findChildren<navigator_detail::ModalShield *>().size(), 0);
        QTest::mouseClick(frame.window.windowHandle(), Qt::LeftButton, {}, besideAt);
        QCOMPARE(besideClicks, 1);
    }

    // The shield follows the window's size, and leaves the navigator's own area to its scrim.
    void theShieldFollowsTheLayout() {
        NestedFrame frame;
        QVERIFY(frame.show());
        frame.inner->showDialog(page("card"));
        auto *shield = frame.window.findChild<navigator_detail::ModalShield *>();
        QVERIFY(shield);
        // The shield belongs to the outer page that holds the inner navigator and not to the
        // window, which is what makes it disappear together with that page at the end of the test.
        QCOMPARE(shield->parentWidget(), frame.outerPage.data());
        frame.window.resize(1000, 700);
        QTRY_COMPARE(shield->geometry(), frame.outerPage->rect());
        // Mapped into the outer page's coordinates. The shield fills that page from its origin, so
        // its mask uses the same ones.
        const QRect innerArea(frame.inner->mapTo(frame.outerPage, QPoint(0, 0)), frame.inner->size());
        QVERIFY(!shield->mask().intersects(innerArea));
        QVERIFY(shield->mask().contains(centreIn(*frame.outerPage, frame.beside)));
        // A page pushed on the outer navigator hides the shield with the page it covers.
        frame.outer->push(page("over"));
        QVERIFY(!shield->isVisible());
    }

    // Enter in a card: a focused push or tool button is pressed (Space is not the only key), a line
    // edit's Enter presses the card's default button, and a disabled default button does nothing.
    void enterPressesTheFocusedOrTheDefaultButton() {
        Navigator navigator;
        navigator.resize(800, 600);
        navigator.push(page("home"));
        navigator.show();
        navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        QWidget *card = page("card");
        auto *layout = new QVBoxLayout(card);
        auto *field = new QLineEdit;
        auto *other = new QPushButton(QStringLiteral("other"));
        auto *tool = new QToolButton;
        auto *save = new QPushButton(QStringLiteral("save"));
        save->setDefault(true);
        for (QWidget *w : std::initializer_list<QWidget *>{field, other, tool, save})
            layout->addWidget(w);
        QStringList pressed;
        connect(other, &QPushButton::clicked, this, [&pressed] { pressed << "other"; });
        connect(tool, &QToolButton::clicked, this, [&pressed] { pressed << "tool"; });
        connect(save, &QPushButton::clicked, this, [&pressed] { pressed << "save"; });
        navigator.showDialog(card);
        // Nothing in the test sets this focus: the dialog puts it on the field, and the first
        // Enter depends on it.
        QCOMPARE(QApplication::focusWidget(), field);

        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(pressed, QStringList{"save"});
        other->setFocus();
        // Enter on the numeric keypad has a key code of its own, different from Return, and must
        // act the same.
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(pressed, (QStringList{"save", "other"}));
        tool->setFocus();
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(pressed, (QStringList{"save", "other", "tool"}));
        save->setEnabled(false);
        field->setFocus();
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
        // Shows that nothing happens, which a retrying check cannot: it would pass at once. The
        // wait gives a delayed click time to arrive before the count is read.
        QTest::qWait(150);
        QCOMPARE(pressed.size(), 3);
        QCOMPARE(navigator.routeCount(), 2);
    }

    // Where a card opens: its first field in the order its layouts show it (also one placed in a layout
    // after the buttons were made, as a form's fields are), else the button marked as its safe choice,
    // else its default button; a focus proxy wins. Tab follows the same order.
    void aCardOpensOnItsFirstField_data() {
        // `shape` chooses how the card is built, and `expected` is the object name of the widget
        // that must hold the focus once the dialog is open.
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("expected");
        QTest::addRow("field placed after the buttons were made") << "late field" << "field";
        QTest::addRow("no field: the default button") << "buttons" << "default";
        QTest::addRow("destructive, no field: its no") << "destructive" << "cancel";
        QTest::addRow("destructive with a field: the field") << "destructive field" << "field";
        QTest::addRow("a scrolling card: the field inside") << "scrolling" << "field";
        QTest::addRow("a read-only line and a label go by") << "read-only" << "field";
        QTest::addRow("a check box is a field") << "check box" << "check";
        QTest::addRow("the card names its start") << "proxy" << "cancel";
    }
    void aCardOpensOnItsFirstField() {
        QFETCH(QString, shape);
        QFETCH(QString, expected);
        Navigator navigator;
        navigator.resize(800, 600);
        navigator.push(page("home"));
        navigator.show();
        navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));

        QWidget *card = page("card");
        auto *column = new QVBoxLayout(card);
        // Stands empty above the buttons, so fields added later are shown first although they were
        // made last.
        auto *top = new QVBoxLayout;
        column->addLayout(top);
        auto *buttons = new QHBoxLayout;
        auto *cancel = new QPushButton(QStringLiteral("Maya"), card);
        cancel->setObjectName("cancel");
        auto *confirm = new QPushButton(QStringLiteral("Haa"), card);
        confirm->setObjectName("default");
        confirm->setDefault(true);
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
        if (shape.startsWith("destructive"))
            Navigator::markSafeChoice(cancel);
        // Stays null for the shapes without a field to expect, which are "buttons", "destructive"
        // and "proxy".
        QWidget *field = nullptr;
        if (shape == "late field" || shape == "destructive field" || shape == "read-only") {
            // Made after the buttons (last in Qt's own focus chain), placed above them.
            if (shape == "read-only") {
                auto *shown = new QLineEdit(QStringLiteral("252 61"), card);
                shown->setReadOnly(true);
                top->addWidget(shown);
                top->addWidget(new QLabel(QStringLiteral("<a href='x'>x</a>"), card));
                // Index 1 is the label, after the read-only line. These flags let its link be
                // reached by keyboard, so the label can take the focus and the card has to pass
                // over it on purpose.
                static_cast<QLabel *>(top->itemAt(1)->widget())
                    ->setTextInteractionFlags(Qt::TextBrowserInteraction);
            }
            field = new QLineEdit(card);
            top->addWidget(field);
        } else if (shape == "scrolling") {
            auto *scroll = new QScrollArea(card);
            auto *inside = new QWidget;
            auto *insideColumn = new QVBoxLayout(inside);
            // Ends up inside the scroll area's viewport and not in the card's own layout, so the
            // search for the first field has to go down into the scrolled content.
            field = new QLineEdit;
            insideColumn->addWidget(field);
            scroll->setWidget(inside);
            top->addWidget(scroll);
        } else if (shape == "check box") {
            field = new QCheckBox(QStringLiteral("check"), card);
            top->addWidget(field);
        } else if (shape == "proxy") {
            // Left without an object name, so if the first field won over the proxy the comparison
            // with "cancel" would fail.
            top->addWidget(new QLineEdit(card));
            card->setFocusProxy(cancel);
        }
        if (field)
            field->setObjectName(shape == "check box" ? "check" : "field");
        auto awaited = awaitRoute(navigator.showDialog(card));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        if (shape == "late field") {
            // The order of the layouts: the field on top, then the row of buttons from left to
            // right.
            QTest::keyClick(field, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), cancel);
            QTest::keyClick(cancel, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), confirm);
        }
        navigator.pop();
        settleEvents();
    }

    // Enter presses the focused button on a page as Space does (not only in dialogs); a check box
    // keeps Space alone.
    void enterPressesAFocusedButtonOnAPage() {
        Navigator navigator;
        navigator.resize(800, 600);
        QWidget *home = page("home");
        auto *layout = new QVBoxLayout(home);
        auto *push = new QPushButton(QStringLiteral("push"));
        auto *tool = new QToolButton;
        tool->setFocusPolicy(Qt::StrongFocus);
        auto *check = new QCheckBox(QStringLiteral("check"));
        for (QWidget *w : std::initializer_list<QWidget *>{push, tool, check})
            layout->addWidget(w);
        QStringList pressed;
        connect(push, &QPushButton::clicked, this, [&pressed] { pressed << "push"; });
        connect(tool, &QToolButton::clicked, this, [&pressed] { pressed << "tool"; });
        navigator.push(home);
        navigator.show();
        navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        push->setFocus(Qt::TabFocusReason);
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(pressed, QStringList{"push"});
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Space);
        QTRY_COMPARE(pressed, (QStringList{"push", "push"}));
        tool->setFocus(Qt::TabFocusReason);
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(pressed, (QStringList{"push", "push", "tool"}));
        check->setFocus(Qt::TabFocusReason);
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(!check->isChecked());
        QTest::keyClick(navigator.windowHandle(), Qt::Key_Space);
        // Also shows that the check box did have the focus, so the Enter before it was ignored and
        // not lost on another widget.
        QTRY_VERIFY(check->isChecked());
    }

    // When a dialog goes, the focus returns to the control that opened it, even one a click does not
    // focus (a tool button in a bar) while the focus sat somewhere else.
    void focusReturnsToTheOpener() {
        NestedFrame frame;
        QVERIFY(frame.show());
        QWidget *innerPage = frame.inner->topPage();
        auto *opener = new QToolButton(innerPage);
        opener->setGeometry(200, 10, 40, 40);
        opener->show();
        // The case rests on this: with this policy a click leaves the focus on `beside`, so the
        // widget focused when the dialog opens is not the one that opened it.
        QCOMPARE(opener->focusPolicy(), Qt::TabFocus);
        connect(opener, &QToolButton::clicked, frame.inner.data(), [&frame] {
            QWidget *card = page("card");
            new QLineEdit(card);
            frame.inner->showDialog(card);
        });
        frame.beside->setFocus(); // where the focus sits before (a drawer's button)
        QTest::mouseClick(frame.window.windowHandle(), Qt::LeftButton, {}, centreIn(frame.window, opener));
        QCOMPARE(frame.inner->routeCount(), 3);
        QVERIFY(frame.inner->topPage()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(frame.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(frame.inner->routeCount(), 2);
        QCOMPARE(QApplication::focusWidget(), opener);

        // Opened from the keyboard: the focused field gets it back.
        frame.innerField->setFocus();
        // Makes the keyboard the latest input, so the earlier click on the opener must no longer
        // decide where the focus returns.
        QTest::keyClick(frame.window.windowHandle(), Qt::Key_A);
        QWidget *card = page("card2");
        new QLineEdit(card);
        frame.inner->showDialog(card);
        QTest::keyClick(frame.window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), frame.innerField);
    }

    // The overlay covers the whole navigator, above each page pushed later, and yet a click has to
    // reach the page wherever the overlay has no child of its own.
    void overlayStaysOnTopAndLetsClicksThrough() {
        Navigator navigator;
        navigator.resize(600, 400);
        QWidget *home = page("home");
        auto *button = new QPushButton(QStringLiteral("page button"), home);
        button->setGeometry(300, 300, 100, 40);
        int pageClicks = 0;
        connect(button, &QPushButton::clicked, this, [&pageClicks] { ++pageClicks; });
        navigator.push(home);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));

        auto *toast = new QPushButton(QStringLiteral("toast"), navigator.overlay());
        toast->setGeometry(20, 20, 200, 50);
        toast->show();
        int toastClicks = 0;
        connect(toast, &QPushButton::clicked, this, [&toastClicks] { ++toastClicks; });

        QWidget *second = page("second");
        navigator.push(second);
        // Qt draws later children above earlier ones, so being last in the list means being on
        // top, also after the push just made.
        QCOMPARE(navigator.children().last(), navigator.overlay());
        QCOMPARE(navigator.overlay()->geometry(), navigator.rect());
        navigator.resize(700, 500);
        QCOMPARE(navigator.overlay()->geometry(), navigator.rect());
        QVERIFY(toast->isVisible());

        // The middle of the toast: 20 + 200 / 2 and 20 + 50 / 2.
        QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, QPoint(120, 45));
        QCOMPARE(toastClicks, 1);
        navigator.pop();
        // The middle of the page's button, 300 + 100 / 2 and 300 + 40 / 2. The overlay lies above
        // this point as well, but the toast does not.
        QTest::mouseClick(navigator.windowHandle(), Qt::LeftButton, {}, QPoint(350, 320));
        QCOMPARE(pageClicks, 1);
        delete toast;
        // With its last child gone the overlay hides itself, so an empty one does not lie over the
        // pages.
        QVERIFY(navigator.overlay()->isHidden());
    }
};

QUORVANE_TEST(TestNavigator)
#include "test_navigator.moc"
