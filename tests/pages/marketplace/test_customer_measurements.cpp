// The marketplace customer's measurements tab and a set's detail page over real HTTP against the seeded
// demo (answers scripted or held where a test needs them odd or late): the shops and sets as the tab
// shows them, its loading, failed and empty states and the refresh, the labels' places on the figure,
// and the WhatsApp message and link at a recording launcher.
#include "app_fixture.h"
#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/measurement_detail_screen.h"
#include "pages/marketplace/my_measurements_screen.h"
#include "seeded_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_controllers.h"
#include "ui/frames/page_app_bar.h"
#include "ui/market/shimmer_loaders.h"
#include <platform/platform_registry.h>
#include <platform/url_launcher.h>

#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;
using Place = MeasurementDetailScreen::Place;

namespace {

// The demo customer's shell on its measurements tab.
struct MeasurementsTab {
    testing::AppFixture fx;
    QPointer<CustomerMainScreen> shell;
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();

    MeasurementsTab() : fx({1280, 800}) {
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        if (!fx.signIn(SeededService::customerPhone()))
            qFatal("the demo customer could not sign in");
    }
    bool open() {
        shell = new CustomerMainScreen;
        fx.navigator->push(shell);
        if (!fx.show())
            return false;
        shell->select(2);
        return page() != nullptr;
    }
    MyMeasurementsScreen *page() const { return qobject_cast<MyMeasurementsScreen *>(shell->page(2)); }
    MeasurementProvider *holder() const { return fx.registry->read<MeasurementProvider>(); }
    bool settled() const {
        return QTest::qWaitFor([this] { return !holder()->isLoading() && !page()->isRefreshing(); }, 8000);
    }
    template <typename T = QWidget>
    QList<T *> all(const QString &name) const {
        QList<T *> found;
        for (T *widget : page()->findChildren<T *>(name))
            if (widget->isVisibleTo(page()))
                found << widget;
        return found;
    }
    QList<customer_cards::CardRow *> sets() const {
        return all<customer_cards::CardRow>(QStringLiteral("myMeasurementsSet"));
    }
    QStringList shopNames() const {
        QStringList names;
        for (QLabel *label : all<QLabel>(QStringLiteral("myMeasurementsShopName")))
            names << label->text();
        return names;
    }
    MeasurementDetailScreen *detail() const {
        return qobject_cast<MeasurementDetailScreen *>(fx.navigator->topPage());
    }
};

QString measurementShots() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

OwnMeasurement ownValue(const char *name, const char *text) {
    return {QString::fromUtf8(name), QString::fromUtf8(text)};
}

} // namespace

class TestCustomerMeasurements : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppToast::dismiss(); }

    // The shell's tab as the program builds it: the demo's shop and its set, which opens its detail
    // page with the shop's name, the values and one label per value.
    void theTabListsTheShopsAndOpensASet() {
        MeasurementsTab m;
        QVERIFY(m.open());
        QVERIFY(m.settled());
        QTRY_COMPARE(m.shopNames(), QStringList{QStringLiteral("Xarunta Tolmada Hodan")});
        QCOMPARE(m.sets().size(), 1);
        QCOMPARE(m.sets().first()->titleLabel()->text(), QStringLiteral("Shaati"));
        QCOMPARE(m.sets().first()->subtitleLabel()->text(), QStringLiteral("3 cabbir oo diiwaangashan"));
        QVERIFY(m.sets().first()->hasChevron());
        auto *indicator = m.page()->findChild<QWidget *>(QStringLiteral("myMeasurementsRefreshIndicator"));
        QVERIFY(!indicator->isVisible());
        if (const QString folder = measurementShots(); !folder.isEmpty())
            m.fx.grab(folder + QStringLiteral("/measurements-tab"));
        QTest::mouseClick(m.sets().first(), Qt::LeftButton);
        QTRY_VERIFY(m.detail());
        QCOMPARE(m.detail()->findChild<PageAppBar *>()->params().title, QStringLiteral("Shaati"));
        QCOMPARE(m.detail()->findChild<QLabel *>(QStringLiteral("measurementShopText"))->text(),
                 QStringLiteral("Cabbirkan waxaa lagaa qaaday xarunta: Xarunta Tolmada Hodan"));
        QStringList values;
        for (QLabel *label : m.detail()->findChildren<QLabel *>(QStringLiteral("measurementValue")))
            values << label->text();
        QCOMPARE(values, (QStringList{"15", "38", "28.5"}));
        QCOMPARE(m.detail()->labels().size(), 3);
        m.detail()->tabs()->setIndex(1);
        QTRY_VERIFY(m.detail()->figureView()->isVisible());
        if (const QString folder = measurementShots(); !folder.isEmpty())
            m.fx.grab(folder + QStringLiteral("/measurement-figure"));
    }

    // A shop without a name shows "Xarqaanle" in the language and hands that to the detail page; a
    // shop without sets shows only its header; a set without values counts 0; a set whose name is no
    // text or whose values are no list shows without chevron and opens nothing.
    void oddShopsAndSetsShowTheirFallbacks() {
        MeasurementsTab m;
        const Json shops = Json::array(
            {Json{{"sets", Json::array({Json{{"set_name", "Khamiis"}},
                                        Json{{"set_name", 7}, {"measurements", Json::array()}},
                                        Json{{"set_name", "Surwaal"}, {"measurements", "none"}}})}},
             Json{{"business_name", "Bilan"}}});
        m.fx.service.on("GET", "/customer/measurements",
                        Response::json(200, Json{{"status", "success"}, {"data", shops}}));
        m.fx.theme->setLanguage(QStringLiteral("en"));
        QVERIFY(m.open());
        QVERIFY(m.settled());
        QTRY_COMPARE(m.shopNames(), (QStringList{"Tailor", "Bilan"}));
        const QList<customer_cards::CardRow *> rows = m.sets();
        QCOMPARE(rows.size(), 3); // none under "Bilan"
        QCOMPARE(rows[0]->subtitleLabel()->text(), QStringLiteral("0 measurements recorded"));
        QVERIFY(!rows[0]->hasChevron()); // no list of values
        QCOMPARE(rows[1]->titleLabel()->text(), QStringLiteral("7"));
        QVERIFY(!rows[1]->hasChevron());
        QVERIFY(!rows[2]->hasChevron());
        for (customer_cards::CardRow *row : rows) {
            QTest::mouseClick(row, Qt::LeftButton);
            QVERIFY(!m.detail());
        }
        // The shop's shown name goes with a set that opens.
        const Json named = Json::array(
            {Json{{"sets", Json::array({Json{{"set_name", "Khamiis"}, {"measurements", Json::array()}}})}}});
        m.fx.service.on("GET", "/customer/measurements",
                        Response::json(200, Json{{"status", "success"}, {"data", named}}));
        QCoro::waitFor(m.page()->refresh());
        QTRY_COMPARE(m.sets().size(), 1);
        QTest::mouseClick(m.sets().first(), Qt::LeftButton);
        QTRY_VERIFY(m.detail());
        QCOMPARE(m.detail()->findChild<QLabel *>(QStringLiteral("measurementShopText"))->text(),
                 QStringLiteral("These measurements were taken at: Tailor"));
    }

    // What the tab shows for each kind of answer: a refusal ("status" other than "success") or a
    // failed request is the error with its retry, never "no measurements yet"; no "status" at all is
    // the empty view.
    void theStatesFollowTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << 200 << QByteArray(R"({"status":"error","data":[]})") << "error";
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})") << "error";
        QTest::newRow("no status") << 200 << QByteArray(R"({"data":[{"business_name":"x"}]})") << "empty";
        QTest::newRow("no shops") << 200 << QByteArray(R"({"status":"success","data":[]})") << "empty";
    }
    void theStatesFollowTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        MeasurementsTab m;
        m.fx.service.once("GET", "/customer/measurements", Response::text(status, body, "application/json"));
        QVERIFY(m.open());
        QTRY_COMPARE(m.fx.service.count(QStringLiteral("/customer/measurements")), 1);
        QVERIFY(m.settled());
        const bool error = shown == u"error";
        QCOMPARE(m.all(QStringLiteral("myMeasurementsError")).size(), error ? 1 : 0);
        QCOMPARE(m.all(QStringLiteral("myMeasurementsEmpty")).size(), error ? 0 : 1);
        QCOMPARE(m.all(QStringLiteral("myMeasurementsList")).size(), 0);
        if (!error)
            return;
        QCOMPARE(
            m.page()->findChild<FormNotice *>(QStringLiteral("myMeasurementsErrorNotice"))->params().message,
            QStringLiteral("Cabbirrada lama soo rari karin. Dib u tijaabi."));
        // The retry loads again: the demo's own answer now.
        auto *retry = m.page()->findChild<QPushButton *>(QStringLiteral("myMeasurementsRetry"));
        QCOMPARE(retry->text(), QStringLiteral("Dib u tijaabi"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(m.settled());
        QTRY_COMPARE(m.shopNames(), QStringList{QStringLiteral("Xarunta Tolmada Hodan")});
    }

    // The refresh keeps its indicator until the load has ended; meanwhile the placeholders stand in
    // for the list.
    void theRefreshWaitsForTheLoad() {
        MeasurementsTab m;
        QVERIFY(m.open());
        QVERIFY(m.settled());
        QTRY_COMPARE(m.shopNames().size(), 1);
        auto gate = std::make_shared<fake::AnswerGate>();
        const Json reply{
            {"status", "success"},
            {"data", Json::array({Json{{"business_name", "Bilan"}}, Json{{"business_name", "Cawo"}}})}};
        m.fx.service.once("GET", "/customer/measurements", Response::json(200, reply).heldBy(gate));
        auto *button = m.page()->findChild<QToolButton *>(QStringLiteral("myMeasurementsRefreshButton"));
        QTest::mouseClick(button, Qt::LeftButton);
        auto *indicator = m.page()->findChild<QWidget *>(QStringLiteral("myMeasurementsRefreshIndicator"));
        QTRY_VERIFY(m.page()->isRefreshing());
        QVERIFY(indicator->isVisible());
        QTRY_COMPARE(m.all(QStringLiteral("cardsShimmer")).size(), 1);
        QVERIFY(m.shopNames().isEmpty());
        QTest::qWait(50);
        QVERIFY(indicator->isVisible());
        gate->release();
        QTRY_VERIFY(!m.page()->isRefreshing());
        QVERIFY(!indicator->isVisible());
        QCOMPARE(m.shopNames(), (QStringList{"Bilan", "Cawo"}));
        QVERIFY(m.all(QStringLiteral("cardsShimmer")).isEmpty());
    }

    // ---- the detail page ----

    // Each body word's place, the first row winning, capitals as lower case.
    void labelsArePlacedByTheirBodyWord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        const int none = -1;
        QTest::newRow("shoulder") << "Garabka" << 100 << 40 << none << none;
        QTest::newRow("chest in capitals") << "LAABTA" << 140 << 100 << none << none;
        QTest::newRow("waist") << "dhexda" << 140 << 160 << none << none;
        QTest::newRow("belly") << "Caloosha calool" << 140 << 160 << none << none;
        QTest::newRow("waist before arm") << "Dhex gacan" << 140 << 160 << none << none;
        QTest::newRow("arm") << "Gacanta" << none << 120 << 80 << none;
        QTest::newRow("arm before length") << "Dhererka gacanta" << none << 120 << 80 << none;
        QTest::newRow("length") << "Dhererka" << none << none << 100 << 80;
        QTest::newRow("trousers") << "Surwaalka" << 120 << none << none << 120;
        QTest::newRow("leg") << "LUGTA" << 120 << none << none << 120;
        QTest::newRow("unmatched") << "Qoorta" << 50 << 250 << none << none;
        QTest::newRow("empty") << "" << 50 << 250 << none << none;
    }
    void labelsArePlacedByTheirBodyWord() {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        const auto edge = [](int value) { return value < 0 ? std::nullopt : std::optional<int>(value); };
        QCOMPARE(MeasurementDetailScreen::placeOf(name),
                 (Place{edge(left), edge(top), edge(right), edge(bottom)}));
    }

    // On the figure: a box at its edges' distances in the 400 x 500 area; the unmatched ones at one
    // place, the last above the others; "—" for what is missing.
    void theFigureStacksLabelsInOrder() {
        testing::AppFixture fx;
        QList<OwnMeasurement> values = {ownValue("Gacanta", "25"), ownValue("Dhererka", "30")};
        for (const char *name : {"Qoorta", "Sinta", "Bowdada", "Jilibka", "Xabadka"})
            values << ownValue(name, "1");
        values << OwnMeasurement{std::nullopt, QStringLiteral("9")};
        auto *page = new MeasurementDetailScreen(QStringLiteral("Hodan"), QStringLiteral("Shaati"), values);
        fx.navigator->push(page);
        QVERIFY(fx.show());
        const QList<MeasurementDetailScreen::Label> &labels = page->labels();
        QCOMPARE(labels.size(), 8);
        QCOMPARE(labels[0].box.right(), 400.0 - 80);
        QCOMPARE(labels[0].box.top(), 120.0);
        QCOMPARE(labels[1].box.right(), 400.0 - 100);
        QCOMPARE(labels[1].box.bottom(), 500.0 - 80);
        for (int i = 2; i < 8; ++i)
            QCOMPARE(labels[i].box.topLeft(), QPointF(50, 250));
        QCOMPARE(labels[7].name, QStringLiteral("\u2014"));
        // The scene draws the later label above: the topmost item at the shared place is the last one.
        QList<QGraphicsItem *> atPlace =
            page->scene()->items(QPointF(52, 252), Qt::IntersectsItemShape, Qt::DescendingOrder);
        QVERIFY(!atPlace.isEmpty());
        QCOMPARE(atPlace.first()->zValue(), 7.0);
        QCOMPARE(page->scene()->sceneRect(), QRectF(0, 0, 400, 500));
    }

    // The message byte for byte in both languages: with two values six lines, with none the first
    // line, two empty lines and the closing.
    void theMessageIsWrittenLineByLine_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("Somali, two values")
            << "so" << true
            << "Kani waa cabbirkayga (Nooca: Shaati):\n\n- Qoorta: 15\n- \u2014: 38\n\nQuorvaMarkets.";
        QTest::newRow("English, two values")
            << "en" << true
            << "These are my measurements (type: Shaati):\n\n- Qoorta: 15\n- \u2014: 38\n\nQuorvaMarkets.";
        QTest::newRow("Somali, none")
            << "so" << false << "Kani waa cabbirkayga (Nooca: Shaati):\n\n\nQuorvaMarkets.";
        QTest::newRow("English, none")
            << "en" << false << "These are my measurements (type: Shaati):\n\n\nQuorvaMarkets.";
    }
    void theMessageIsWrittenLineByLine() {
        QFETCH(QString, language);
        QFETCH(bool, values);
        QFETCH(QString, message);
        QList<OwnMeasurement> list;
        if (values)
            list = {ownValue("Qoorta", "15"), OwnMeasurement{std::nullopt, QStringLiteral("38")}};
        const QString written =
            MeasurementDetailScreen::shareMessage(language, QStringLiteral("Shaati"), list);
        QCOMPARE(written, message);
        QCOMPARE(written.split(u'\n').size(), values ? 6 : 4);
    }

    // The share button opens the click-to-chat link without a number at the launcher; a launcher that
    // cannot open it leaves the plain toast.
    void theShareOpensTheChatLink() {
        MeasurementsTab m;
        QVERIFY(m.open());
        auto *page = new MeasurementDetailScreen(QStringLiteral("Hodan"), QStringLiteral("Shaati"),
                                                 {ownValue("Qoorta", "15"), ownValue("Laab & xabad", "38")});
        m.fx.navigator->push(page);
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        const QString expected = QStringLiteral(
            "https://wa.me/"
            "?text=Kani%20waa%20cabbirkayga%20(Nooca%3A%20Shaati)%3A%0A%0A-%20Qoorta%3A%2015%0A-%20"
            "Laab%20%26%20xabad%3A%2038%0A%0AQuorvaMarkets.");
        QCOMPARE(m.launcher->asked.size(), 1);
        QCOMPARE(m.launcher->asked.first().toString(QUrl::FullyEncoded), expected);
        QCOMPARE(m.launcher->launched.size(), 1);
        QVERIFY(testing::shownToast().isEmpty());

        m.launcher->canOpen = false;
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        QCOMPARE(m.launcher->launched.size(), 1);
        QCOMPARE(testing::shownToast(), QStringLiteral("WhatsApp lama furi karo"));
        QCOMPARE(AppToast::current()->type(), ToastType::Success);
    }
};

QUORVANE_TEST(TestCustomerMeasurements)
#include "test_customer_measurements.moc"
