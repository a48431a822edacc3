// Pages reached by key: registered pages get their arguments, unknown keys a titled placeholder.
#include "test_main.h"
#include "ui/page_catalogue.h"
#include "ui/placeholder_page.h"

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
};

QUORVANE_TEST(TestPageCatalogue)
#include "test_page_catalogue.moc"
