// The tutorials' fixed list, their filtering by subject and search text, and the video ids read from
// the online-video service's links.
#include "test_main.h"
#include "core/app_config.h"
#include "data/home/tutorials.h"

#include <QTest>

// Checks the tutorial functions directly, without a network or a service. Links go through
// youtubeVideoId(), and the same function then proves that each entry of the fixed list can be
// played. The filter tests name their expected results by position in that list, so adding,
// removing or reordering tutorials means updating those rows. One test replaces a setting in
// AppConfig, shared state that it clears again at its end.
class TestTutorials : public QObject {
    Q_OBJECT

private slots:
    void videoIdsComeFromEveryLinkForm_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id"); // empty: no id
        const QString id = QStringLiteral("dQw4w9WgXcQ");
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        // The id is taken from the parameter named v, wherever it stands in the query.
        QTest::newRow("watch, more query")
            << "https://youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=42" << id;
        QTest::newRow("watch, mobile") << "https://m.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        // A link pasted without a scheme has to be read as a web address, not as a bare id.
        QTest::newRow("watch, no scheme") << "www.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        QTest::newRow("shorts") << "https://youtube.com/shorts/dQw4w9WgXcQ?si=abc" << id;
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ" << id;
        QTest::newRow("embed, no cookies") << "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ" << id;
        QTest::newRow("live") << "https://www.youtube.com/live/dQw4w9WgXcQ" << id;
        QTest::newRow("short link") << "https://youtu.be/dQw4w9WgXcQ" << id;
        QTest::newRow("short link, time") << "http://youtu.be/dQw4w9WgXcQ?t=10" << id;
        QTest::newRow("bare id") << "dQw4w9WgXcQ" << id;
        // Blanks around the text are dropped first; what is left has 11 characters, among them "_"
        // and "-", which an id may contain.
        QTest::newRow("bare id, blanks") << "  a_b-C1234xy  " << "a_b-C1234xy";
        QTest::newRow("10 characters") << "dQw4w9WgXc" << QString();
        QTest::newRow("12 characters") << "dQw4w9WgXcQQ" << QString();
        // The right length alone is not enough: the blank in the middle is not an id character.
        QTest::newRow("11 characters, not an id") << "hello world" << QString();
        QTest::newRow("watch without v") << "https://www.youtube.com/watch?list=abc" << QString();
        QTest::newRow("watch, short id") << "https://www.youtube.com/watch?v=abc" << QString();
        // The last part looks like an id, but only the known path forms such as shorts, embed and
        // live may carry one.
        QTest::newRow("channel page") << "https://www.youtube.com/c/dQw4w9WgXcQ" << QString();
        QTest::newRow("another site") << "https://vimeo.com/shorts/dQw4w9WgXcQ" << QString();
        // The host has to match as a whole; this one merely begins with the service's name and
        // belongs to another domain.
        QTest::newRow("look-alike host") << "https://youtube.com.evil.test/watch?v=dQw4w9WgXcQ" << QString();
        QTest::newRow("other scheme") << "ftp://youtu.be/dQw4w9WgXcQ" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("garbage") << "%%%://??" << QString();
    }
    void videoIdsComeFromEveryLinkForm() {
        QFETCH(QString, link);
        QFETCH(QString, id);
        const std::optional<QString> found = youtubeVideoId(link);
        // No id is compared as an empty string, so the table can do without an optional column.
        QCOMPARE(found.value_or(QString()), id);
    }

    void theStillIsTheStandardDefinitionWebp() {
        QCOMPARE(youtubeStillUrl(QStringLiteral("dQw4w9WgXcQ")),
                 QUrl(QStringLiteral("https://i.ytimg.com/vi_webp/dQw4w9WgXcQ/sddefault.webp")));
        // The {id} in the replacement is where the video id goes, as the next comparison shows
        // with "abc".
        AppConfig::overrideVideoStillForTesting(QStringLiteral("http://127.0.0.1:9/stills/{id}.webp"));
        QCOMPARE(youtubeStillUrl(QStringLiteral("abc")),
                 QUrl(QStringLiteral("http://127.0.0.1:9/stills/abc.webp")));
        // The override would otherwise stay in force for later tests in the same process.
        AppConfig::clearOverrides();
    }

    void everyTutorialHasAVideo() {
        // The rows of the filter test count on positions 0 to 5.
        QCOMPARE(tutorialsData().size(), 6);
        QStringList subjects;
        for (const TutorialData &tutorial : tutorialsData()) {
            QVERIFY2(youtubeVideoId(tutorial.videoLink), qPrintable(tutorial.videoLink));
            subjects << tutorial.subject;
        }
        QVERIFY(tutorialsData().first().videoLink.contains(QStringLiteral("/shorts/")));
        // Every subject of a tutorial has its chip, after "Dhammaan".
        QCOMPARE(tutorialSubjects().first(), QStringLiteral("Dhammaan"));
        for (const QString &subject : subjects)
            QVERIFY(tutorialSubjects().contains(subject));
    }

    void filteringBySubjectAndText_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QList<int>>("matches"); // positions in the fixed list
        QTest::newRow("all") << "Dhammaan" << "" << false << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("orders") << "Dalabyada" << "" << false << QList<int>{1};
        // Subject and text must both match: "akoon" finds a tutorial, but not one under
        // "Dalabyada".
        QTest::newRow("subject and text disagree") << "Dalabyada" << "akoon" << false << QList<int>{};
        // The text is trimmed and compared without regard to case, so this finds the entry at
        // position 2.
        QTest::newRow("title, any case, blanks") << "Dhammaan" << "  AKOON CUSUB  " << false << QList<int>{2};
        QTest::newRow("description") << "Dhammaan" << "macamiisha" << false << QList<int>{0};
        QTest::newRow("subject text") << "Dhammaan" << "bilowga" << false << QList<int>{5};
        // The search goes by the text on screen: "suppliers" finds nothing while Somali is shown,
        // and position 4 in the next row, where English is.
        QTest::newRow("English text, Somali shown") << "Dhammaan" << "suppliers" << false << QList<int>{};
        QTest::newRow("English text, English shown") << "Dhammaan" << "suppliers" << true << QList<int>{4};
        QTest::newRow("English subject") << "Dhammaan" << "getting started" << true << QList<int>{5};
        QTest::newRow("no match") << "Dhammaan" << "xyz" << true << QList<int>{};
    }
    void filteringBySubjectAndText() {
        QFETCH(QString, subject);
        QFETCH(QString, query);
        QFETCH(bool, english);
        QFETCH(QList<int>, matches);
        // English display texts of the ones the rows search for.
        const QHash<QString, QString> englishTexts{
            {QStringLiteral("Iibiyaha & xareynta dharka baqaarka"),
             QStringLiteral("Suppliers and inventory intake")},
            {QStringLiteral("Bilowga"), QStringLiteral("Getting started")}};
        // Stands in for the translation of the interface. A text without an entry comes back
        // unchanged, so the untranslated tutorials stay searchable by their Somali words.
        const auto shown = [&](const QString &text) {
            return english ? englishTexts.value(text, text) : text;
        };
        // The search text comes before the subject; both are strings, so swapping them would still
        // compile.
        const QList<TutorialData> found = filterTutorials(tutorialsData(), query, subject, shown);
        QList<int> positions;
        // The filter returns tutorials, not positions, so each is looked up by title, which relies
        // on titles being distinct. Positions follow the order of the result, so the comparison
        // checks that the filter keeps the list's order.
        for (const TutorialData &tutorial : found)
            for (int i = 0; i < tutorialsData().size(); ++i)
                if (tutorialsData()[i].title == tutorial.title)
                    positions << i;
        QCOMPARE(positions, matches);
    }
};

QUORVANE_TEST(TestTutorials)
#include "test_tutorials.moc"
