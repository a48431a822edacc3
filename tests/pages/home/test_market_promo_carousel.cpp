// The promotion carousel: when its timer runs, what a tick does, dragging, the pictures and its height.
#include "app_fixture.h"
#include "test_main.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_promo_carousel.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

QStringList promoImages(int count) {
    QStringList images;
    for (int i = 1; i <= count; ++i)
        images << QStringLiteral("assets/images/promo/home_%1.png").arg((i - 1) % 6 + 1);
    return images;
}

// A page of the root navigator whose scrolling column holds the carousel between two tall blocks.
struct CarouselPage {
    testing::AppFixture &fx;
    QPointer<QWidget> page;
    QPointer<QScrollArea> scroll;
    QPointer<MarketPromoCarousel> carousel;

    CarouselPage(testing::AppFixture &fixture, MarketPromoCarousel::Params params, int above = 100)
        : fx(fixture) {
        page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->addSpacing(above);
        carousel = new MarketPromoCarousel(std::move(params), column);
        columnLayout->addWidget(carousel);
        columnLayout->addSpacing(1500);
        scroll->setWidget(column);
        layout->addWidget(scroll);
        fx.navigator->push(page);
        fx.settle();
    }
    void scrollTo(int y) {
        scroll->verticalScrollBar()->setValue(y);
        fx.settle();
    }
};

MarketPromoCarousel::Params params(int images, bool autoplay = true) {
    return {.images = promoImages(images), .autoplay = autoplay, .height = 180.0, .showIndicators = true};
}

// Lets every decoding already started end and hands its result to the carousel.
void finishDecoding(testing::AppFixture &fx) {
    QThreadPool::globalInstance()->waitForDone();
    fx.settle();
}

// The pages whose pictures are held (decoded), in order.
QList<int> heldPictures(const MarketPromoCarousel *carousel) {
    QList<int> held;
    for (int i = 0; i < carousel->params().images.size(); ++i)
        if (carousel->pictureState(i) == MarketPromoCarousel::PictureState::ready)
            held << i;
    return held;
}

// A card's size in device pixels: 92 % of the width less the gaps at its sides, the full height.
QSize cardPixels(const MarketPromoCarousel *carousel) {
    const int page = qRound(carousel->width() * MarketPromoCarousel::viewportFraction);
    return (QSizeF(page - 12, carousel->height()) * carousel->devicePixelRatioF()).toSize();
}

void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestMarketPromoCarousel : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppLifecycle::instance()->setForeground(true); }

    void timerRunsOnlyWithAutoplayAndTwoPictures_data() {
        QTest::addColumn<int>("images");
        QTest::addColumn<bool>("autoplay");
        QTest::addColumn<bool>("runs");
        QTest::newRow("six") << 6 << true << true;
        QTest::newRow("two") << 2 << true << true;
        QTest::newRow("one never advances") << 1 << true << false;
        QTest::newRow("none") << 0 << true << false;
        QTest::newRow("autoplay off") << 6 << false << false;
    }
    void timerRunsOnlyWithAutoplayAndTwoPictures() {
        QFETCH(int, images);
        QFETCH(bool, autoplay);
        QFETCH(bool, runs);
        testing::AppFixture fx;
        CarouselPage page(fx, params(images, autoplay));
        QVERIFY(!page.carousel->isTimerRunning()); // not before it is shown
        QVERIFY(fx.show());
        fx.settle();
        QVERIFY(page.carousel->isRouteActive());
        QVERIFY(page.carousel->isInView());
        QVERIFY(page.carousel->isAppResumed());
        QCOMPARE(page.carousel->isTimerRunning(), runs);
        if (runs)
            QCOMPARE(page.carousel->timer()->interval(), 5000);
        if (images == 1) {
            page.carousel->advance(); // even a tick by hand stays on the one picture
            QTest::qWait(500);
            QCOMPARE(page.carousel->currentIndex(), 0);
        }
    }

    void rebuildsDoNotRestartTheTimer() {
        testing::AppFixture fx;
        CarouselPage page(fx, params(3));
        QVERIFY(fx.show());
        fx.settle();
        const QTimer *timer = page.carousel->timer();
        QVERIFY(timer && timer->isActive());
        // A coarse timer may fire up to 5 % (250 ms) after its interval: wait well past that.
        QTest::qWait(1500);
        page.carousel->setParams(params(3)); // the parent rebuilds with the same parameters
        page.scrollTo(20);                   // scrolled, still in view
        fx.window->resize(fx.window->width() - 40, fx.window->height());
        fx.settle();
        QCOMPARE(page.carousel->timer(), timer);
        QVERIFY2(timer->remainingTime() < 4000, qPrintable(QString::number(timer->remainingTime())));
    }

    void stopsWhenScrolledAwayAndStartsAnewWhenBack() {
        testing::AppFixture fx({800, 600});
        CarouselPage page(fx, params(6), 100);
        QVERIFY(fx.show());
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());
        page.scrollTo(250); // 30 pixels of the carousel still show
        QVERIFY(page.carousel->isInView());
        QVERIFY(page.carousel->isTimerRunning());
        page.scrollTo(400);
        QVERIFY(!page.carousel->isInView());
        QVERIFY(!page.carousel->isTimerRunning());
        QTest::qWait(300);
        page.scrollTo(0);
        QVERIFY(page.carousel->isTimerRunning());
        QVERIFY(page.carousel->timer()->remainingTime() > 4600); // a new timer: a full period ahead
    }

    void stopsUnderAnotherRouteAndRestarts() {
        testing::AppFixture fx;
        CarouselPage page(fx, params(6));
        QVERIFY(fx.show());
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());

        fx.navigator->push(new QLabel(QStringLiteral("another page")));
        fx.settle();
        QVERIFY(!page.carousel->isRouteActive());
        QVERIFY(!page.carousel->isTimerRunning());
        fx.navigator->pop();
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());

        // A dialog over the page takes the current route as well.
        auto *card = new QLabel(QStringLiteral("dialog"));
        fx.navigator->showDialog(card);
        fx.settle();
        QVERIFY(!page.carousel->isTimerRunning());
        fx.navigator->pop();
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());
    }

    void stopsWhileHiddenOrInTheBackground() {
        testing::AppFixture fx;
        CarouselPage page(fx, params(6));
        QVERIFY(fx.show());
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());

        page.scroll->hide(); // as in a tab that is not shown
        fx.settle();
        QVERIFY(!page.carousel->isTimerRunning());
        page.scroll->show();
        fx.settle();
        QVERIFY(page.carousel->isTimerRunning());

        AppLifecycle::instance()->setForeground(false);
        QVERIFY(!page.carousel->isAppResumed());
        QVERIFY(!page.carousel->isTimerRunning());
        AppLifecycle::instance()->setForeground(true);
        QVERIFY(page.carousel->isTimerRunning());

        // The parent switching autoplay off and on.
        MarketPromoCarousel::Params off = params(6, false);
        page.carousel->setParams(off);
        QVERIFY(!page.carousel->isTimerRunning());
        page.carousel->setParams(params(6, true));
        QVERIFY(page.carousel->isTimerRunning());

        delete page.carousel; // going away takes the timer with it
        fx.settle();
    }

    void ticksAdvanceAndWrapAround() {
        testing::AppFixture fx;
        CarouselPage page(fx, params(3));
        QVERIFY(fx.show());
        fx.settle();
        QSignalSpy changes(page.carousel, &MarketPromoCarousel::currentIndexChanged);
        page.carousel->advance();
        QVERIFY(page.carousel->isAnimating());
        QVERIFY(QTest::qWaitFor([&] { return !page.carousel->isAnimating(); }, 2000));
        QCOMPARE(page.carousel->currentIndex(), 1);
        page.carousel->advance();
        QVERIFY(QTest::qWaitFor([&] { return !page.carousel->isAnimating(); }, 2000));
        QCOMPARE(page.carousel->currentIndex(), 2);
        page.carousel->advance(); // after the last, back to the first
        QVERIFY(QTest::qWaitFor([&] { return !page.carousel->isAnimating(); }, 2000));
        QCOMPARE(page.carousel->currentIndex(), 0);
        QCOMPARE(page.carousel->position(), 0.0);
        QCOMPARE(changes.last().first().toInt(), 0);
    }

    void twoPicturesAlternateEveryFiveSeconds() {
        testing::AppFixture fx;
        CarouselPage page(fx, params(2));
        QSignalSpy changes(page.carousel, &MarketPromoCarousel::currentIndexChanged);
        // Timed from before the page is shown: the period starts no earlier than that.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fx.show());
        fx.settle();
        QVERIFY(changes.count() == 1 || changes.wait(7000));
        QVERIFY2(clock.elapsed() > 4500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(page.carousel->currentIndex(), 1);
    }

    void aTickWhileDraggedDoesNothing() {
        testing::AppFixture fx({800, 600});
        CarouselPage page(fx, params(4));
        QVERIFY(fx.show());
        fx.settle();
        MarketPromoCarousel *carousel = page.carousel;
        const QPointF start(carousel->width() / 2.0, 90);
        sendMouse(carousel, QEvent::MouseButtonPress, start, Qt::LeftButton);
        sendMouse(carousel, QEvent::MouseMove, start - QPointF(20, 0), Qt::LeftButton); // past the slop
        sendMouse(carousel, QEvent::MouseMove, start - QPointF(60, 0), Qt::LeftButton);
        QVERIFY(carousel->isDragging());
        const double held = carousel->position();
        QVERIFY(held > 0 && held < 0.5);
        carousel->advance();
        QVERIFY(!carousel->isAnimating());
        QCOMPARE(carousel->position(), held);
        QVERIFY(carousel->isTimerRunning()); // the timer keeps its period; only the tick is skipped

        // Dragged past half a page and let go: it settles on the next picture.
        QTest::qWait(120);
        sendMouse(carousel, QEvent::MouseMove, start - QPointF(carousel->width() * 0.6, 0), Qt::LeftButton);
        QTest::qWait(120);
        sendMouse(carousel, QEvent::MouseButtonRelease, start - QPointF(carousel->width() * 0.6, 0),
                  Qt::NoButton);
        QVERIFY(!carousel->isDragging());
        QVERIFY(QTest::qWaitFor([&] { return !carousel->isAnimating(); }, 2000));
        QCOMPARE(carousel->currentIndex(), 1);
        QCOMPARE(carousel->position(), 1.0);
    }

    void heightIsFixedOrFollowsTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<double>("given"); // < 0: automatic
        QTest::addColumn<int>("height");
        QTest::newRow("automatic, 1000 wide") << 1000 << -1.0 << 300;
        QTest::newRow("automatic, 400 wide") << 400 << -1.0 << 192;
        QTest::newRow("automatic, 250 wide") << 250 << -1.0 << 150;
        QTest::newRow("given 180") << 1000 << 180.0 << 180;
    }
    void heightIsFixedOrFollowsTheWindow() {
        QFETCH(int, windowWidth);
        QFETCH(double, given);
        QFETCH(int, height);
        testing::AppFixture fx({windowWidth, 700});
        MarketPromoCarousel::Params p = params(2);
        p.height = given < 0 ? std::nullopt : std::optional<double>(given);
        CarouselPage page(fx, p);
        QVERIFY(fx.show());
        fx.settle();
        QCOMPARE(page.carousel->height(), height);
        if (given < 0) {
            fx.window->resize(400, 700); // a new window width, a new height
            fx.settle();
            QCOMPARE(page.carousel->height(), 192);
        }
    }

    void picturesDecodeOrShowABrokenImage() {
        testing::AppFixture fx;
        MarketPromoCarousel::Params p = params(2);
        p.images << QStringLiteral("assets/images/promo/missing.png");
        CarouselPage page(fx, p);
        QVERIFY(fx.show());
        // The shown picture and its neighbour decode side by side on worker threads.
        QVERIFY(QTest::qWaitFor([&] { return heldPictures(page.carousel) == QList<int>({0, 1}); }));

        // The first picture fills its page (92 % of the width), the neighbour shows at the right edge.
        const QImage shot = page.carousel->grab().toImage();
        const int pageWidth = qRound(page.carousel->width() * MarketPromoCarousel::viewportFraction);
        const int left = (page.carousel->width() - pageWidth) / 2;
        const QColor middle = shot.pixelColor(page.carousel->width() / 2, 40);
        QVERIFY(middle.alpha() == 255 && middle != kit::colors(page.carousel).surfaceContainerHigh);
        QVERIFY(shot.pixelColor(left + pageWidth + 12, 40).alpha() == 255); // the next page's edge
        if (const QString dir = qEnvironmentVariable("QUORVANE_SHOT_DIR"); !dir.isEmpty())
            fx.window->grab().save(dir + "/promo_carousel.png");

        // The missing picture is tried once it may show, and shows as broken.
        page.carousel->goTo(2, false);
        QVERIFY(QTest::qWaitFor(
            [&] { return page.carousel->pictureState(2) != MarketPromoCarousel::PictureState::pending; }));
        QCOMPARE(page.carousel->pictureState(2), MarketPromoCarousel::PictureState::failed);
        QCOMPARE(page.carousel->pictureState(1), MarketPromoCarousel::PictureState::ready);
    }

    // Nothing is decoded while the carousel lies far below the view; once it nears the view only the
    // shown picture and its neighbours are, each at its card's size; moving on lets the far ones go,
    // and a new width decodes them again at the new size.
    void picturesDecodeNearTheViewAtTheCardsSize() {
        testing::AppFixture fx({800, 600});
        CarouselPage page(fx, params(6), 1200);
        QVERIFY(fx.show());
        fx.settle();
        finishDecoding(fx);
        MarketPromoCarousel *carousel = page.carousel;
        QVERIFY(!carousel->isNearView());
        QCOMPARE(heldPictures(carousel), QList<int>());

        page.scrollTo(1200 - 600 - MarketPromoCarousel::nearDistance + 40); // below the fold, but near
        QVERIFY(carousel->isNearView() && !carousel->isInView());
        finishDecoding(fx);
        QCOMPARE(heldPictures(carousel), QList<int>({0, 1}));
        for (int i : {0, 1})
            QCOMPARE(carousel->pictureSize(i), cardPixels(carousel));

        page.scrollTo(1100);
        carousel->goTo(3, false);
        finishDecoding(fx);
        QCOMPARE(heldPictures(carousel), QList<int>({2, 3, 4}));
        QVERIFY(carousel->pictureSize(0).isEmpty());

        const QSize before = cardPixels(carousel);
        fx.window->resize(600, 600);
        fx.settle();
        QVERIFY(cardPixels(carousel) != before);
        finishDecoding(fx);
        for (int i : {2, 3, 4})
            QCOMPARE(carousel->pictureSize(i), cardPixels(carousel));
        const QImage shot = carousel->grab().toImage();
        QVERIFY(shot.pixelColor(carousel->width() / 2, 40) != kit::colors(carousel).surfaceContainerHigh);
    }
};

QUORVANE_TEST(TestMarketPromoCarousel)
#include "test_market_promo_carousel.moc"
