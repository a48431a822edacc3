// Pages reached by key: registered pages get their arguments, unknown keys a titled placeholder.
#include "test_main.h"
#include "ui/kit/app_button.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QLabel>
#include <QTest>

namespace {
// Checks how the page catalogue turns a key into a page: from a key object, from a route text, or
// as a placeholder when the key has no registered page. The factories put the key's text into a
// QLabel, so getting a label proves the factory ran, and its text shows which key reached it.
// Registration goes through static calls and nothing here undoes it, so the tests use different
// key types to keep one test's pages out of another's.
struct EchoScreen {
    static constexpr const char *route = "EchoScreen";
    QString text;
};
struct LinkedScreen {
    static constexpr const char *route = "LinkedScreen";
    QString text;
};
struct LinkTargetScreen {
    static constexpr const char *route = "LinkTargetScreen";
    QString text;
};
} // namespace

class TestPageCatalogue : public QObject {
    Q_OBJECT
private slots:
    void unknownKeysOpenAPlaceholderTitledWithTheEntry() {
        // The page has no parent here, so the unique_ptr deletes it, also when a failing QVERIFY
        // returns early.
        std::unique_ptr<QWidget> page(PageCatalogue::make("NoSuchScreen", "Macaamiisha"));
        auto *placeholder = qobject_cast<PlaceholderPage *>(page.get());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->title(), QString("Macaamiisha"));
        QCOMPARE(placeholder->property("catalogueKey").toString(), QString("NoSuchScreen"));
    }

    void registeredPagesAreMadeWithTheirArguments() {
        PageCatalogue::add<EchoScreen>([](const EchoScreen &key) {
            auto *label = new QLabel;
            label->setText(key.text);
            return label;
        });
        QVERIFY(PageCatalogue::has<EchoScreen>());
        QVERIFY(PageCatalogue::has("EchoScreen"));
        // The title is passed to a registered page too, but the label must show only the key's
        // "#42".
        std::unique_ptr<QWidget> page(PageCatalogue::make(EchoScreen{"#42"}, "ignored"));
        auto *label = qobject_cast<QLabel *>(page.get());
        QVERIFY(label);
        QCOMPARE(label->text(), QString("#42"));

        // Named by its route text (a menu entry, a notification), the page opens with its key's
        // defaults.
        std::unique_ptr<QWidget> byRoute(PageCatalogue::make(QStringLiteral("EchoScreen"), "ignored"));
        QVERIFY(qobject_cast<QLabel *>(byRoute.get()));
        QCOMPARE(qobject_cast<QLabel *>(byRoute.get())->text(), QString());
    }

    // A placeholder shows its links (once each, however often registered); a link opens its target
    // with the placeholder's own arguments. A registered page of the key has none.
    void placeholdersLeadOnWithTheirArguments() {
        PageCatalogue::add<LinkTargetScreen>([](const LinkTargetScreen &key) {
            auto *label = new QLabel;
            label->setText(key.text);
            return label;
        });
        // Turns the placeholder's key into the target's: LinkedScreen{"#7"} becomes
        // LinkTargetScreen{"#7"}, the text read from the label at the end.
        const auto carryText = [](const LinkedScreen &key) { return LinkTargetScreen{key.text}; };
        PageCatalogue::addPlaceholderLink<LinkedScreen, LinkTargetScreen>("Cabbirada", carryText);
        PageCatalogue::addPlaceholderLink<LinkedScreen, LinkTargetScreen>("Cabbirada", carryText);
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.push(new QWidget);
        auto *placeholder =
            qobject_cast<PlaceholderPage *>(PageCatalogue::make(LinkedScreen{"#7"}, "Macmiil"));
        QVERIFY(placeholder);
        navigator.push(placeholder);
        QCOMPARE(placeholder->links().size(), 1);
        QCOMPARE(placeholder->links().at(0)->params().label, QString("Cabbirada"));
        placeholder->links().at(0)->params().onPressed();
        // Polls with the event loop running, so the link may change the top page after its handler
        // has returned.
        QTRY_VERIFY(qobject_cast<QLabel *>(navigator.topPage()));
        QCOMPARE(qobject_cast<QLabel *>(navigator.topPage())->text(), QString("#7"));

        // This key already has a factory, so a link added for it must not turn its page into a
        // placeholder.
        PageCatalogue::addPlaceholderLink<LinkTargetScreen, LinkTargetScreen>("Cabbirada");
        std::unique_ptr<QWidget> page(PageCatalogue::make(LinkTargetScreen{"#8"}, "ignored"));
        QVERIFY(qobject_cast<QLabel *>(page.get()));
    }
};

QUORVANE_TEST(TestPageCatalogue)
#include "test_page_catalogue.moc"
