// The phone input with its country list: the countries offered, the search, the picking and the
// check and error texts under the field.
#include "app_fixture.h"
#include "test_main.h"
#include "ui/inputs/phone_input.h"
#include "core/phone_regions.h"

#include <QAbstractButton>
#include <QCollator>
#include <QDir>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

// Drives a PhoneInput on a page of a real navigator, with a fresh app fixture for each test. The
// input's validator logs its runs in a list, so the tests can tell when a check ran as well as
// what it said. The country list opens as a modal page of the same navigator, and its search field
// and list view are found by object name. The country table, the search match and the module
// reading are also checked directly, without the widget.
class TestPhoneInput : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::AppFixture> app;
    // A child of the page made in init(), so it is valid only while that page lives; each init()
    // points it at a new one.
    PhoneInput *input = nullptr;
    QStringList checked; // "ISO:number" of every check run

    // Clicks the country button and waits for a modal route to come on top, then returns that
    // page. Gives null when none comes in time, so callers must check the result before searching
    // it for children.
    QWidget *openPicker() {
        QTest::mouseClick(input->countryButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return app->navigator->topRoute().isModal(); }))
            return nullptr;
        return app->navigator->topPage();
    }

private slots:
    // Qt Test runs this before every test function and every data row, and cleanup() after each.
    void init() {
        app = std::make_unique<testing::AppFixture>(QSize(900, 700), false);
        auto *page = new QWidget;
        input = new PhoneInput({.label = QStringLiteral("Phone"),
                                .hint = QStringLiteral("61XXXXXXX"),
                                .validator = [this](const PhoneCountry &country,
                                                    const QString &number) -> std::optional<QString> {
                                    // Logged before the length is looked at, so passing and
                                    // failing runs both leave an entry.
                                    checked << country.iso + u':' + number;
                                    // Two digits fail and three pass: "71" gives "short", "712"
                                    // gives no message.
                                    if (number.size() < 3)
                                        return QStringLiteral("short");
                                    return std::nullopt;
                                },
                                .errorText = {}},
                               page);
        // The page has no layout, so the input needs its place and size set by hand to be
        // clickable.
        input->setGeometry(20, 20, 400, 110);
        app->navigator->push(page);
        QVERIFY(app->show());
    }
    // The test object outlives each test, so a log left uncleared would break the next test that
    // expects no check to have run.
    void cleanup() {
        app.reset();
        checked.clear();
    }

    void countriesComeFromTheNumberingPlan() {
        const QList<PhoneCountry> &countries = phoneCountries();
        // A range, not an exact count; a failure prints the size found.
        QVERIFY2(countries.size() >= 240 && countries.size() <= 250,
                 qPrintable(QString::number(countries.size())));
        QCOMPARE(countries.first().iso, QStringLiteral("SO"));
        QCOMPARE(countries.first().dialCode, 252);
        QCOMPARE(countries.first().name, QStringLiteral("Somalia"));
        // The lookup ignores case: "ke" and "KE" both find Kenya, while an unknown code finds
        // nothing.
        QCOMPARE(phoneCountry(QStringLiteral("ke"))->dialCode, 254);
        QCOMPARE(phoneCountry(QStringLiteral("KE"))->name, QStringLiteral("Kenya"));
        QCOMPARE(phoneCountry(QStringLiteral("GB"))->dialText(), QStringLiteral("+44"));
        QVERIFY(!phoneCountry(QStringLiteral("ZZ")));
        // After Somalia, the others by name; every one has a name and a dialling code.
        QCollator collator{QLocale(QLocale::English)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Starts at 1 because Somalia stands first out of name order. The name comparison starts
        // one later still, at 2, or it would compare Somalia with the first sorted name.
        for (qsizetype i = 1; i < countries.size(); ++i) {
            QVERIFY(!countries[i].name.isEmpty());
            QVERIFY(countries[i].dialCode > 0);
            if (i > 1)
                QVERIFY2(collator.compare(countries[i - 1].name, countries[i].name) <= 0,
                         qPrintable(countries[i - 1].name + " / " + countries[i].name));
        }
        QCOMPARE(input->country().iso, QStringLiteral("SO")); // the default
        // With no number typed, the complete number is the dialling code alone.
        QCOMPARE(input->completeNumber(), QStringLiteral("+252"));
    }

    // The regions come from the phone-number module, read when first needed; a module that is not
    // there reads as no regions (and a warning), never a crash.
    void theModuleIsReadWhereItIs() {
        QVERIFY(phone_regions::readModule(phone_regions::modulePath()).size() >= 240);
        // Must come before the call that warns. Qt Test also fails the test if the expected
        // warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("phone-number module did not load")));
        QVERIFY(phone_regions::readModule(QDir::temp().filePath(QStringLiteral("no-such-folder/phone_regions.so")))
                    .isEmpty());
    }

    void searchMatches_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("name part, any case") << "SO"
                                             << "somal" << true;
        QTest::newRow("region code") << "KE"
                                     << "ke" << true;
        QTest::newRow("dialling code") << "SO"
                                       << "252" << true;
        QTest::newRow("dialling code with plus") << "SO"
                                                 << "+252" << true;
        QTest::newRow("other dialling code") << "SO"
                                             << "+254" << false;
        // Blanks count as no search and match, while a lone plus in the next row counts as a
        // search and matches nothing.
        QTest::newRow("blank") << "DE"
                               << "  " << true;
        QTest::newRow("plus alone") << "DE"
                                    << "+" << false;
        QTest::newRow("unrelated") << "DE"
                                   << "kenya" << false;
    }
    void searchMatches() {
        QFETCH(QString, iso);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        // The lookup is dereferenced unchecked, so each data row must name a region the table has.
        QCOMPARE(countryMatches(*phoneCountry(iso), query), matches);
    }

    void pickingFromTheSearchedList() {
        QSignalSpy changes(input, &PhoneInput::countryChanged);
        QWidget *card = openPicker();
        QVERIFY(card);
        auto *search = card->findChild<QLineEdit *>(QStringLiteral("countrySearch"));
        auto *list = card->findChild<QListView *>(QStringLiteral("countryList"));
        QVERIFY(search && list);
        QCOMPARE(list->model()->rowCount(), phoneCountries().size());

        QTest::keyClicks(search, QStringLiteral("+25"));
        const int rows = list->model()->rowCount();
        // The lower bound keeps the loop below from passing on an empty list, the upper one shows
        // that the search narrowed it.
        QVERIFY(rows > 5 && rows < 40);
        for (int row = 0; row < rows; ++row)
            QVERIFY(QString::number(list->model()->index(row, 0).data(phone_roles::dialCode).toInt())
                        .contains("25"));
        // Without this the next keys would be added to the old text, giving "+25ethiop".
        search->clear();
        QTest::keyClicks(search, QStringLiteral("ethiop"));
        QCOMPARE(list->model()->rowCount(), 1);
        const QModelIndex row = list->model()->index(0, 0);
        QCOMPARE(row.data(phone_roles::iso).toString(), QStringLiteral("ET"));
        // visualRect() is in viewport coordinates, so the click has to go to the viewport and not
        // to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        QTRY_COMPARE(input->country().iso, QStringLiteral("ET"));
        QVERIFY(!app->navigator->topRoute().isModal());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].toString(), QStringLiteral("ET"));
        QCOMPARE(input->countryButton()->text(), QStringLiteral("ET +251"));
        QCOMPARE(input->completeNumber(), QStringLiteral("+251"));
    }

    void dismissingTheListKeepsTheCountry() {
        QSignalSpy changes(input, &PhoneInput::countryChanged);
        QWidget *card = openPicker();
        QVERIFY(card);
        QTest::keyClick(card->findChild<QLineEdit *>(QStringLiteral("countrySearch")), Qt::Key_Escape);
        QTRY_VERIFY(!app->navigator->topRoute().isModal());
        // Lets pending events run first, so that a late change signal would still be counted
        // below.
        app->settle();
        QCOMPARE(input->country().iso, QStringLiteral("SO"));
        QCOMPARE(changes.size(), 0);
        // The button opens the list again afterwards.
        QVERIFY(openPicker());
    }

    void checkRunsAfterEditsAndOnCountryChangeOnceEdited() {
        QSignalSpy numbers(input, &PhoneInput::numberChanged);
        QVERIFY(input->setCountry(QStringLiteral("KE")));
        QVERIFY(checked.isEmpty()); // not edited yet: no check, no message
        QVERIFY(input->errorText().isEmpty());

        input->numberEdit()->setFocus();
        QTest::keyClicks(input->numberEdit(), QStringLiteral("71"));
        // Each key is an edit with its own check, so typing "71" logs the number twice, at one
        // digit and at two.
        QCOMPARE(checked, QStringList({"KE:7", "KE:71"}));
        QCOMPARE(input->checkMessage(), QStringLiteral("short"));
        QCOMPARE(numbers.size(), 2);

        // The number has been edited by now, so a new country checks it again at once: "71" is
        // logged under UG.
        QVERIFY(input->setCountry(QStringLiteral("UG")));
        QCOMPARE(checked.last(), QStringLiteral("UG:71"));
        // An unknown code is refused and the country stays as it was.
        QVERIFY(!input->setCountry(QStringLiteral("XX")));
        QCOMPARE(input->country().iso, QStringLiteral("UG"));

        // The external error shows only while no check message does.
        input->setParams([&] {
            // Starts from a copy of the current params, so the label, hint and validator stay and
            // only the error text changes.
            PhoneInput::Params params = input->params();
            params.errorText = QStringLiteral("taken");
            return params;
        }());
        auto *under = input->findChild<QLabel *>(QStringLiteral("fieldError"));
        QCOMPARE(under->text(), QStringLiteral("short"));
        // Makes the number "712", which passes the check; "short" goes and the external "taken"
        // takes its place.
        QTest::keyClicks(input->numberEdit(), QStringLiteral("2"));
        QCOMPARE(input->errorText(), QStringLiteral("taken"));
        QCOMPARE(under->text(), QStringLiteral("taken"));

        input->setNumber(QStringLiteral("1")); // a program change runs no check
        QCOMPARE(checked.last(), QStringLiteral("UG:712"));
        // Three typed keys and one setNumber(): a program change is still announced, though it is
        // not checked.
        QCOMPARE(numbers.size(), 4);
        // validate() runs the check on "1" itself; it fails, and "short" covers "taken" again.
        QVERIFY(!input->validate());
        QCOMPARE(input->errorText(), QStringLiteral("short"));
    }
};

QUORVANE_TEST(TestPhoneInput)
#include "test_phone_input.moc"
