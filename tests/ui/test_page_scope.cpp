#include "test_main.h"

#include "core/async_wait.h"
#include "ui/async/page_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// An answer the test gives by hand.
struct ManualAnswer {
    Latch latch;
    int value = 0;
    bool fail = false;

    QCoro::Task<int> wait() {
        co_await latch.wait();
        if (fail)
            throw std::runtime_error("refused");
        co_return value;
    }
    void give(int v) {
        value = v;
        latch.fire();
    }
};

// A page that awaits one answer through its scope and keeps what happened.
struct ScopedPage : QWidget {
    PageScope scope;
    int shown = -1;
    QString error;

    QCoro::Task<> load(ManualAnswer &answer, bool &closedSeen, bool &ended) {
        try {
            const int value = co_await scope(answer.wait());
            shown = value;
        } catch (const PageClosed &) {
            closedSeen = true;
            ended = true;
            throw;
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
        ended = true;
    }
};

void settleScope() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestPageScope : public QObject {
    Q_OBJECT
private slots:
    // The answer reaches the open page; a failure reaches it as its own error.
    void theOpenPageGetsTheAnswerOrTheError() {
        for (const bool fail : {false, true}) {
            ManualAnswer answer;
            answer.fail = fail;
            ScopedPage page;
            bool closed = false;
            bool ended = false;
            page.scope.launch(page.load(answer, closed, ended));
            answer.give(7);
            settleScope();
            QVERIFY(ended);
            QVERIFY(!closed);
            QCOMPARE(page.shown, fail ? -1 : 7);
            QCOMPARE(page.error, fail ? QStringLiteral("refused") : QString());
        }
    }

    // A page closed while it waits, or closed after the answer came but before its code resumed:
    // nothing after the await runs; the coroutine ends with PageClosed, quietly when launched.
    void aClosedPageRunsNothingAfterItsAwait_data() {
        QTest::addColumn<bool>("answerFirst");
        QTest::newRow("closed while waiting") << false;
        QTest::newRow("closed after the answer came") << true;
    }
    void aClosedPageRunsNothingAfterItsAwait() {
        QFETCH(bool, answerFirst);
        ManualAnswer answer;
        auto page = std::make_unique<ScopedPage>();
        const std::shared_ptr<ApiCancellation> token = page->scope.token();
        bool closed = false;
        bool ended = false;
        page->scope.launch(page->load(answer, closed, ended));
        if (answerFirst)
            answer.give(7);
        page.reset();
        QVERIFY(token->isCancelled());
        answer.give(7);
        settleScope();
        QVERIFY(closed);
        QVERIFY(ended);
    }

    // Awaiting through a scope whose page has already closed fails at once.
    void aClosedScopeRefusesNewWork() {
        auto page = std::make_unique<ScopedPage>();
        ManualAnswer answer;
        answer.give(1);
        const std::shared_ptr<ApiCancellation> token = page->scope.token();
        token->cancel();
        QVERIFY(page->scope.isClosed());
        bool closed = false;
        bool ended = false;
        page->scope.launch(page->load(answer, closed, ended));
        settleScope();
        QVERIFY(closed);
        QCOMPARE(page->shown, -1);
    }
};

QUORVANE_TEST(TestPageScope)
#include "test_page_scope.moc"
