// Pages reached by key: registered pages get their arguments, unknown keys a titled placeholder.
#include "test_main.h"
#include "ui/kit/app_button.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/placeholder_page.h"

#include <QLabel>
#include <QTest>

class TestPageCatalogue : public QObject {
    Q_OBJECT
private slots:
    void unknownKeysOpenAPlaceholderTitledWithTheEntry() {
        std::unique_ptr<QWidget> page(PageCatalogue::make("NoSuchScreen", "Macaamiisha"));
        auto *placeholder = qobject_cast<PlaceholderPage *>(page.get());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->title(), QString("Macaamiisha"));
        QCOMPARE(placeholder->property("catalogueKey").toString(), QString("NoSuchScreen"));
    }

    void registeredPagesAreMadeWithTheirArguments() {
        PageCatalogue::add("EchoScreen", [](const PageArgs &args) {
            auto *label = new QLabel;
            label->setText(std::any_cast<QString>(args));
            return label;
        });
        QVERIFY(PageCatalogue::has("EchoScreen"));
        std::unique_ptr<QWidget> page(PageCatalogue::make("EchoScreen", "ignored", QString("#42")));
        auto *label = qobject_cast<QLabel *>(page.get());
        QVERIFY(label);
        QCOMPARE(label->text(), QString("#42"));
    }

    // A placeholder shows its links (once each, however often registered); a link opens its target
    // with the placeholder's own arguments. A registered page of the key has none.
    void placeholdersLeadOnWithTheirArguments() {
        PageCatalogue::add("LinkTargetScreen", [](const PageArgs &args) {
            auto *label = new QLabel;
            label->setText(std::any_cast<QString>(args));
            return label;
        });
        PageCatalogue::addPlaceholderLink("LinkedScreen", "Cabbirada", "LinkTargetScreen");
        PageCatalogue::addPlaceholderLink("LinkedScreen", "Cabbirada", "LinkTargetScreen");
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.push(new QWidget);
        auto *placeholder =
            qobject_cast<PlaceholderPage *>(PageCatalogue::make("LinkedScreen", "Macmiil", QString("#7")));
        QVERIFY(placeholder);
        navigator.push(placeholder);
        QCOMPARE(placeholder->links().size(), 1);
        QCOMPARE(placeholder->links().at(0)->params().label, QString("Cabbirada"));
        placeholder->links().at(0)->params().onPressed();
        QTRY_VERIFY(qobject_cast<QLabel *>(navigator.topPage()));
        QCOMPARE(qobject_cast<QLabel *>(navigator.topPage())->text(), QString("#7"));

        PageCatalogue::addPlaceholderLink("LinkTargetScreen", "Cabbirada", "LinkTargetScreen");
        std::unique_ptr<QWidget> page(PageCatalogue::make("LinkTargetScreen", "ignored", QString("#8")));
        QVERIFY(qobject_cast<QLabel *>(page.get()));
    }
};

QUORVANE_TEST(TestPageCatalogue)
#include "test_page_catalogue.moc"
