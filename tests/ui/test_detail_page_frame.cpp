// The detail-page frame: one of body, spinner and failure shows for each state, the failure's retry
// runs the page's reload, and a page's own body, header and bottom bar take their places.
#include "test_main.h"
#include "ui/async/app_loading.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/detail_page_frame.h"
#include "ui_kit_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

// Builds a DetailPageFrame on the home page of a KitFrame for each test, shows the window and
// reads back what the frame displays. The state test takes its rows from the matching _data slot,
// while the other two drive a single frame through a retry press or a replaced body. Each test
// makes its own kit and frame, so no state carries over between them.
class TestDetailPageFrame : public QObject {
    Q_OBJECT
private slots:
    void showsOneThingPerState_data();
    void showsOneThingPerState();
    void failureRetriesThroughThePage();
    void pagesOwnPartsTakeTheirPlaces();
};

void TestDetailPageFrame::showsOneThingPerState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("body");
    QTest::addColumn<bool>("spinner");
    QTest::addColumn<bool>("failure");
    // The state travels as an int, matching the column type, and the test casts it back to the
    // enum.
    QTest::newRow("content") << int(DetailPageFrame::State::content) << true << false << false;
    QTest::newRow("loading") << int(DetailPageFrame::State::loading) << false << true << false;
    QTest::newRow("failed") << int(DetailPageFrame::State::failed) << false << false << true;
}

void TestDetailPageFrame::showsOneThingPerState() {
    QFETCH(int, state);
    QFETCH(bool, body);
    QFETCH(bool, spinner);
    QFETCH(bool, failure);
    kit_testing::KitFrame kit;
    auto *frame = new DetailPageFrame({.title = QStringLiteral("Dalab #7")}, kit.home);
    kit.home->layout()->addWidget(frame);
    frame->column()->addWidget(new QLabel(QStringLiteral("row"), frame->content()));
    // Passing through failed first makes the content and loading rows prove that setState also
    // takes the failure away again.
    frame->setState(DetailPageFrame::State::failed);
    frame->setState(static_cast<DetailPageFrame::State>(state));
    // isVisible() is true only once the window itself is shown, so this must come before the
    // checks.
    QVERIFY(kit.showAndLoad());
    QCOMPARE(frame->scrollArea()->isVisible(), body);
    QCOMPARE(frame->spinner()->isVisible(), spinner);
    // A hidden spinner must also have stopped animating, not just be out of sight.
    QCOMPARE(frame->spinner()->isAnimating(), spinner);
    QCOMPARE(frame->failure()->isVisible(), failure);
    QVERIFY(frame->appBar()->isVisible());
    QCOMPARE(frame->appBar()->params().title, QString("Dalab #7"));
}

void TestDetailPageFrame::failureRetriesThroughThePage() {
    kit_testing::KitFrame kit;
    auto *frame = new DetailPageFrame({}, kit.home);
    kit.home->layout()->addWidget(frame);
    int reloads = 0;
    frame->setFailure(QStringLiteral("Lama soo rari karin."), QStringLiteral("Isku day mar kale"),
                      [&reloads] { ++reloads; });
    frame->setState(DetailPageFrame::State::failed);
    QVERIFY(kit.showAndLoad());
    QCOMPARE(frame->failure()->messageLabel()->text(), QString("Lama soo rari karin."));
    QVERIFY(frame->failure()->actionButton()->isVisible());
    QTest::mouseClick(frame->failure()->actionButton(), Qt::LeftButton);
    // mouseClick delivers its events before returning, so the count can be read at once; one press
    // gives exactly one reload.
    QCOMPARE(reloads, 1);
}

void TestDetailPageFrame::pagesOwnPartsTakeTheirPlaces() {
    kit_testing::KitFrame kit;
    auto *frame = new DetailPageFrame({}, kit.home);
    kit.home->layout()->addWidget(frame);
    auto *body = new QLabel(QStringLiteral("tabs' pages"));
    auto *header = new QLabel(QStringLiteral("tabs"));
    auto *bottom = new QPushButton(QStringLiteral("Keydi"));
    frame->setBody(body);
    frame->setHeader(header);
    frame->setBottomBar(bottom);
    QVERIFY(kit.showAndLoad());
    QCOMPARE(frame->body(), body);
    // With a body of the page's own there is no scroll area, so scrollArea() returns null from
    // here on.
    QCOMPARE(frame->scrollArea(), nullptr);
    // QRect::bottom() is top + height - 1, so a bar at 0 with height 50 ends at 49 and a header
    // directly below starts at 50.
    QVERIFY(frame->appBar()->geometry().bottom() <= header->geometry().top());
    QVERIFY(header->geometry().bottom() <= body->geometry().top());
    QVERIFY(body->geometry().bottom() <= bottom->geometry().top());
    // Only the body gives way to the loading state; the header and bottom bar stay.
    frame->setState(DetailPageFrame::State::loading);
    QVERIFY(!body->isVisible());
    QVERIFY(header->isVisible());
    QVERIFY(bottom->isVisible());
}

QUORVANE_TEST(TestDetailPageFrame)
#include "test_detail_page_frame.moc"
