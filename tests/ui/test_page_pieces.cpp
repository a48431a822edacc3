// The small shared pieces the list and form pages are put together from: the branch filter's entries
// and the icons kept from their first use.
#include "test_main.h"

#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/kit/kept_icon.h"

#include <QImage>
#include <QTest>

namespace {

QList<Branch> twoBranches() {
    Branch north;
    north.id = 7;
    north.name = QStringLiteral("Waqooyi");
    Branch south;
    south.id = 3;
    south.name = QStringLiteral("Koonfur");
    return {north, south};
}

QString entriesOf(const QList<AppChoiceField::Choice> &choices) {
    QStringList entries;
    for (const AppChoiceField::Choice &choice : choices)
        entries.append(QString::number(choice.id) + QLatin1Char('=') + choice.text);
    return entries.join(QLatin1Char(','));
}

QImage drawn(const QIcon &icon) { return icon.pixmap(24, 24).toImage(); }

} // namespace

class TestPagePieces : public QObject {
    Q_OBJECT

private slots:
    // The branches in their order, after the "every branch" entry when there is one; no holder gives
    // the entry alone.
    void branchEntries() {
        QCOMPARE(entriesOf(branchChoices(twoBranches())), QString("7=Waqooyi,3=Koonfur"));
        QCOMPARE(
            entriesOf(branchChoices(twoBranches(), AppChoiceField::Choice{0, QStringLiteral("Dhamaan")})),
            QString("0=Dhamaan,7=Waqooyi,3=Koonfur"));
        QCOMPARE(entriesOf(branchChoices(static_cast<const BranchProvider *>(nullptr),
                                         AppChoiceField::Choice{0, QStringLiteral("Dhamaan")})),
                 QString("0=Dhamaan"));
        QCOMPARE(entriesOf(branchChoices(QList<Branch>())), QString());
    }

    // The filter keeps what the page gave (label, hint, icon), puts "every branch" first under 0 and
    // shows the branch chosen, 0 for none; the entry the user picks maps back the same way.
    void branchFilter_data() {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("every branch") << false << qint64(0);
        QTest::newRow("one branch") << true << qint64(3);
    }
    void branchFilter() {
        QFETCH(bool, chosen);
        QFETCH(qint64, shown);
        const std::optional<qint64> value = chosen ? std::optional<qint64>(3) : std::nullopt;
        AppChoiceField field({});
        field.setParams({.label = QStringLiteral("old"), .choices = {{9, QStringLiteral("stale")}}});
        showBranchFilter(&field, {.label = QStringLiteral("Laanta"), .hint = QStringLiteral("Laan")},
                         QStringLiteral("Dhamaan Laamaha"), nullptr, value);
        QCOMPARE(field.params().label, QString("Laanta"));
        QCOMPARE(field.params().hint, QString("Laan"));
        QCOMPARE(entriesOf(field.params().choices), QString("0=Dhamaan Laamaha"));
        QCOMPARE(field.value(), std::optional<qint64>(shown));
        QCOMPARE(filteredBranch(shown), value);
    }

    // A kept icon is the kit's icon of its shapes: every use gives the same QIcon (its key too, which
    // painters cache by); the second shapes are drawn over the first, and a kit icon is the kit's.
    void keptIcons() {
        const KeptIcon dot{R"(<circle cx="12" cy="12" r="5"/>)"};
        const KeptIcon dotAndBar{R"(<circle cx="12" cy="12" r="5"/>)", R"(<path d="M3 21h18"/>)"};
        const KeptIcon kit{KitIcon::add};
        QCOMPARE(dot().cacheKey(), dot().cacheKey());
        QCOMPARE(dot().cacheKey(), outlineIcon(R"(<circle cx="12" cy="12" r="5"/>)").cacheKey());
        QCOMPARE(kit().cacheKey(), kitIcon(KitIcon::add).cacheKey());
        QVERIFY(dotAndBar().cacheKey() != dot().cacheKey());
        QVERIFY(!dot().isNull());
        QCOMPARE(drawn(dotAndBar()),
                 drawn(outlineIcon(R"(<circle cx="12" cy="12" r="5"/><path d="M3 21h18"/>)")));
        QVERIFY(drawn(dotAndBar()) != drawn(dot()));
    }
};

QUORVANE_TEST(TestPagePieces)
#include "test_page_pieces.moc"
