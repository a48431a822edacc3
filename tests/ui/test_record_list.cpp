// The list pieces of every long list page: the record model (checked by QAbstractItemModelTester),
// the painted cards and their view's mouse and keyboard, and the list page shell's states, search
// debounce, refresh and next-page loading.
#include "test_main.h"
#include "core/async_wait.h"
#include "manual_clock.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_body.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"
#include "ui_kit_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Item {
    qint64 id = 0;
    QString name;
    bool withAddress = false;
    bool operator==(const Item &) const = default;
};

RecordCard cardOf(const Item &item) {
    static const QIcon icon = kitIcon(KitIcon::person);
    RecordCard card{
        .title = item.name, .avatarText = item.name.left(1), .lines = {{icon, "line"}}, .hasMenu = true};
    if (item.withAddress)
        card.lines.append({icon, "address"});
    return card;
}

QList<Item> items(qint64 from, qint64 to) {
    QList<Item> list;
    for (qint64 id = from; id <= to; ++id)
        list.append({id, QStringLiteral("Item %1").arg(id), id % 2 == 0});
    return list;
}

QList<qint64> idsOf(const QList<Item> &list) {
    QList<qint64> ids;
    for (const Item &item : list)
        ids.append(item.id);
    return ids;
}

// A shown shell over a model of Items, recording the page's callbacks.
struct ShellFrame {
    kit_testing::KitFrame kit;
    RecordListModel<Item> *model;
    ListPageShell *shell;
    QStringList edited;
    QStringList searched;
    int loadMores = 0;
    int retries = 0;
    int refreshes = 0;
    QList<int> opened;
    QStringList ran;
    std::shared_ptr<Latch> refreshDone = std::make_shared<Latch>();
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();

    explicit ShellFrame(QSize size = {480, 640}, std::function<void(ListPageShell::Params &)> adjust = {},
                        std::function<void(ListPageShell *)> beforeShow = {})
        : kit(size) {
        model = new RecordListModel<Item>(&cardOf, kit.home);
        ListPageShell::Params params;
        params.title = QStringLiteral("Macaamiisha");
        params.searchHint = QStringLiteral("Raadi Macaamiil (Magac ama Tel)...");
        params.emptyText = QStringLiteral("Ma jiraan wax macmiil ah.");
        params.addLabel = QStringLiteral("Ku dar");
        params.addIcon = kitIcon(KitIcon::add);
        params.onSearchEdited = [this](const QString &text) { edited << text; };
        params.onSearch = [this](const QString &text) { searched << text; };
        params.onLoadMore = [this] { ++loadMores; };
        params.onRetry = [this] { ++retries; };
        params.onOpen = [this](int row) { opened << row; };
        params.onRefresh = [this]() -> QCoro::Task<> {
            ++refreshes;
            const std::shared_ptr<Latch> done = refreshDone;
            co_await done->wait();
        };
        params.rowActions = [this](int row) {
            return QList<ListPageShell::RowAction>{
                {QStringLiteral("Wax ka bedel"),
                 {},
                 [this, row] { ran << QStringLiteral("edit %1").arg(row); }},
                {QStringLiteral("Tirtir"), {}, [this, row] { ran << QStringLiteral("delete %1").arg(row); }}};
        };
        if (adjust)
            adjust(params);
        shell = new ListPageShell(params, model);
        shell->setClock(clock);
        if (beforeShow)
            beforeShow(shell);
        kit.place(shell, 1);
        if (!kit.showAndLoad())
            qFatal("window not shown");
    }
    void settle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

private slots:
    // Every change of rows as row inserts and removals, checked by the model tester; a page appended is
    // one insert at the end, never a reset.
    void rowsChangeByInsertAndRemove() {
        RecordListModel<Item> model(&cardOf);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.setRows(items(1, 20));
        QCOMPARE(inserted.count(), 1);
        model.setRows(items(1, 40)); // the next page
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 20);
        QCOMPARE(inserted.last().at(2).toInt(), 39);
        QCOMPARE(changed.count(), 0); // the rows kept did not change

        QList<Item> deleted = items(1, 40);
        deleted.removeAt(9);
        model.setRows(deleted); // one record deleted
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.last().at(1).toInt(), 9);
        QCOMPARE(removed.last().at(2).toInt(), 9);

        QList<Item> renamed = deleted;
        renamed[4].name = QStringLiteral("Renamed");
        model.setRows(renamed); // one record edited
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 4);
        QCOMPARE(changed.last().at(1).toModelIndex().row(), 4);

        model.setRows(items(1, 20)); // a refresh back to the first page
        QCOMPARE(idsOf(model.rows()), idsOf(items(1, 20)));
        model.setRows(items(100, 105)); // another search
        QCOMPARE(idsOf(model.rows()), idsOf(items(100, 105)));
        model.setRows({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(reset.count(), 0);

        QCOMPARE(model.data(model.index(0), Qt::DisplayRole), QVariant());
        model.setRows(items(7, 8));
        QCOMPARE(model.data(model.index(0), RecordListModelBase::IdRole).toLongLong(), 7);
        QCOMPARE(model.data(model.index(1), RecordListModelBase::LineCountRole).toInt(), 2);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QString("Item 7"));
        QCOMPARE(model.data(model.index(0), Qt::AccessibleTextRole).toString(), QString("Item 7, line"));
        QCOMPARE(model.rowOfId(8), 1);
        QCOMPARE(model.rowOfId(9), -1);
    }

    // Rows handed over with their list's revision (a paged list's): while the revision holds, only
    // the rows appended since are taken, the kept ones neither compared nor announced; any other
    // revision, or rows without one, are taken as setRows takes them.
    void aListsRevisionTakesOnlyTheRowsAppended() {
        RecordListModel<Item> model(&cardOf);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QList<Item> list = items(1, 20);
        model.setRows(list, 7);
        list.append(items(21, 40));
        model.setRows(list, 7); // the next page
        model.setRows(list, 7); // a notice of the list's flags
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 20);
        QCOMPARE(inserted.last().at(2).toInt(), 39);
        QCOMPARE(idsOf(model.rows()), idsOf(items(1, 40)));
        QCOMPARE(changed.count(), 0);

        list[3].name = QStringLiteral("Edited"); // an edit comes with a new revision
        model.setRows(list, 8);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 3);
        QCOMPARE(model.at(3).name, QStringLiteral("Edited"));

        model.setRows(items(1, 5), 8); // fewer rows than held: never taken as an append
        QCOMPARE(idsOf(model.rows()), idsOf(items(1, 5)));
        QList<Item> renamed = items(1, 5);
        renamed[0].name = QStringLiteral("Renamed");
        model.setRows(renamed); // rows without a revision: the one held is forgotten
        renamed[1].name = QStringLiteral("Compared");
        model.setRows(renamed + items(6, 7), 8);
        QCOMPARE(model.at(1).name, QStringLiteral("Compared"));
        QCOMPARE(model.rowCount(), 7);
        renamed[2].name = QStringLiteral("Compared too");
        model.setRows(renamed + items(6, 8), 0); // 0: no revision at all
        QCOMPARE(model.at(2).name, QStringLiteral("Compared too"));
        QCOMPARE(model.rowCount(), 8);
    }

    // A refresh keeps the view where it was: the scroll position, and the current record (followed by
    // id when its row moved).
    void aRefreshKeepsScrollAndCurrentRecord() {
        ShellFrame frame;
        frame.model->setRows(items(1, 100));
        frame.settle();
        RecordListView *view = frame.shell->view();
        view->setCurrentIndex(frame.model->index(50));
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int scroll = bar->value();

        QList<Item> refreshed = items(1, 100);
        refreshed[50].name = QStringLiteral("Changed");
        frame.model->setRows(refreshed);
        frame.settle();
        QCOMPARE(bar->value(), scroll);
        QCOMPARE(view->currentRow(), 50);

        // The record moved: a new one came first and one of the records above was deleted.
        QList<Item> moved = items(1, 100);
        moved.removeAt(30);
        moved.prepend({500, QStringLiteral("New"), false});
        moved.removeAt(10);
        frame.model->setRows(moved);
        frame.settle();
        QCOMPARE(frame.model->idAt(view->currentRow()), 51);
    }

    void cardHeightsFollowTheirLines() {
        ShellFrame frame;
        frame.model->setRows(items(1, 2));
        frame.settle();
        RecordCardDelegate *delegate = frame.shell->view()->cardDelegate();
        QVERIFY(delegate->cardHeight(2) > delegate->cardHeight(1));
        QCOMPARE(frame.shell->view()->visualRect(frame.model->index(0)).height(), delegate->cardHeight(1));
        // The last card has room under it for the floating button.
        QCOMPARE(delegate->trailingSpace(),
                 FloatingActionButton::buttonHeight + 2 * FloatingActionButton::margin);
        QCOMPARE(frame.shell->view()->visualRect(frame.model->index(1)).height(),
                 delegate->cardHeight(2) + delegate->trailingSpace());
        frame.model->setRows(items(1, 3));
        frame.settle();
        QCOMPARE(frame.shell->view()->visualRect(frame.model->index(1)).height(), delegate->cardHeight(2));
        QVERIFY(frame.shell->view()->findChildren<QLabel *>().isEmpty()); // painted, no widget per row
    }

    // A row's badges and height are worked out once, not each time the view lays the rows out again
    // (every page appended); a row whose record changed, and every row after refreshCards, again.
    void eachRowIsShapedOnceUntilItChanges() {
        ShellFrame frame;
        QHash<qint64, int> shaped;
        frame.model->setBadges([&shaped](const Item &item) {
            ++shaped[item.id];
            return QList<RecordCardBadge>{{item.name, QIcon(), BusinessTone::neutral}};
        });
        for (const qint64 last : {15, 30, 45}) {
            frame.model->setRows(items(1, last));
            frame.settle();
            frame.shell->view()->layoutNow();
        }
        QCOMPARE(shaped.size(), 45);
        for (auto it = shaped.cbegin(); it != shaped.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("record %1: %2").arg(it.key()).arg(it.value())));

        const int before = frame.shell->view()->visualRect(frame.model->index(1)).height();
        QList<Item> changed = items(1, 45);
        changed[1].withAddress = !changed[1].withAddress; // one line fewer
        frame.model->setRows(changed);
        frame.settle();
        frame.shell->view()->layoutNow();
        QCOMPARE(shaped.value(2), 2);
        QCOMPARE(shaped.value(1), 1);
        QVERIFY(frame.shell->view()->visualRect(frame.model->index(1)).height() < before);

        frame.model->refreshCards();
        frame.settle();
        frame.shell->view()->layoutNow();
        frame.model->badgesAt(44);
        QCOMPARE(shaped.value(45), 2);
    }

    // With one badge each, a card is as high as the same badge measured, with none made for the rows
    // laid out off screen; a row whose lines change takes its new height, and its badge is made anew.
    void oneBadgeEachNeedsNoneMadeForHeights() {
        ShellFrame frame;
        QHash<qint64, int> made;
        frame.model->setBadge([&made](const Item &item) {
            ++made[item.id];
            return RecordCardBadge{item.name + QStringLiteral(" WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
                                   kitIcon(KitIcon::person), BusinessTone::neutral};
        });
        RecordListView *view = frame.shell->view();
        const RecordCardDelegate *delegate = view->cardDelegate();
        frame.model->setRows(items(1, 300));
        frame.settle();
        view->layoutNow();
        QVERIFY2(made.size() < 50, qPrintable(QString::number(made.size())));
        QVERIFY(!made.contains(300));

        const auto measured = [&](int row) {
            return delegate->cardHeight(frame.model->lineCountAt(row), frame.model->badgesAt(row),
                                        view->viewport()->width());
        };
        for (const int row : {0, 1, 150})
            QCOMPARE(view->visualRect(frame.model->index(row)).height(), measured(row));
        QCOMPARE(frame.model->badgesAt(150).size(), 1);
        QVERIFY(measured(0) != measured(1)); // one line and two

        QList<Item> changed = items(1, 300);
        changed[150].withAddress = !changed[150].withAddress;
        changed[150].name = QStringLiteral("Renamed");
        const int before = view->visualRect(frame.model->index(150)).height();
        frame.model->setRows(changed);
        frame.settle();
        view->layoutNow();
        QVERIFY(view->visualRect(frame.model->index(150)).height() != before);
        QCOMPARE(view->visualRect(frame.model->index(150)).height(), measured(150));
        QVERIFY(frame.model->badgesAt(150).first().text.startsWith(QStringLiteral("Renamed")));
        QCOMPARE(made.value(151), 2);
    }

    // A badge that only some records have: the record says which, so no badge is made for the rows
    // laid out off screen, and every card is as high as its badges (one or none) measured.
    void aBadgeOfSomeNeedsNoneMadeForHeights() {
        ShellFrame frame;
        QHash<qint64, int> made;
        frame.model->setBadge(
            [&made](const Item &item) {
                ++made[item.id];
                return RecordCardBadge{item.name, QIcon(), BusinessTone::warning};
            },
            [](const Item &item) { return item.id % 3 == 0; });
        RecordListView *view = frame.shell->view();
        const RecordCardDelegate *delegate = view->cardDelegate();
        frame.model->setRows(items(1, 300));
        frame.settle();
        view->layoutNow();
        QVERIFY2(made.size() < 20, qPrintable(QString::number(made.size())));
        QVERIFY(!made.contains(297));
        for (const int row : {0, 1, 2, 3, 150, 296}) {
            const QList<RecordCardBadge> badges = frame.model->badgesAt(row);
            QCOMPARE(badges.size(), (row + 1) % 3 == 0 ? 1 : 0);
            QCOMPARE(view->visualRect(frame.model->index(row)).height(),
                     delegate->cardHeight(frame.model->lineCountAt(row), badges, view->viewport()->width()));
        }
    }

    // Rows whose records give the same height key are measured once: the others take that height with
    // no badge made, at the view's width, and a new width measures again.
    void rowsOfOneHeightKeyAreMeasuredOnce() {
        ShellFrame frame;
        QHash<qint64, int> made;
        // Two badges, the second long enough to wrap at a narrow width: they depend on withAddress only.
        frame.model->setBadges([&made](const Item &item) {
            ++made[item.id];
            return QList<RecordCardBadge>{
                {QStringLiteral("Dhamaaday"), kitIcon(KitIcon::person), BusinessTone::neutral},
                {item.withAddress ? QStringLiteral("Balan: 20-12-2026") : QStringLiteral("Deyn"), QIcon(),
                 BusinessTone::warning}};
        });
        frame.model->setLineCount([](const Item &item) { return item.withAddress ? 2 : 1; });
        frame.model->setHeightKey(
            [](const Item &item) { return item.withAddress ? QStringLiteral("a") : QStringLiteral("b"); });
        RecordListView *view = frame.shell->view();
        const RecordCardDelegate *delegate = view->cardDelegate();
        frame.model->setRows(items(1, 300));
        frame.settle();
        view->layoutNow();
        QVERIFY2(made.size() < 20, qPrintable(QString::number(made.size())));
        const auto heightsMatch = [&] {
            for (const int row : {0, 1, 2, 151, 298}) {
                const int width = view->viewport()->width();
                const int measured =
                    delegate->cardHeight(frame.model->lineCountAt(row), frame.model->badgesAt(row), width);
                if (view->visualRect(frame.model->index(row)).height() != measured)
                    return false;
            }
            return true;
        };
        QVERIFY(heightsMatch());
        const int wide = view->visualRect(frame.model->index(1)).height();
        frame.kit.window->resize(260, 640); // the two badges of an odd row wrap now
        frame.settle();
        view->layoutNow();
        QVERIFY(heightsMatch());
        QVERIFY(view->visualRect(frame.model->index(1)).height() > wide);
    }

    // Rows read afresh as a whole replace the held ones in one reset (checked by the model tester),
    // with no removal or insert: every row is shaped again and the view keeps its current record by
    // id.
    void aReplacementIsOneReset() {
        ShellFrame frame;
        QAbstractItemModelTester tester(frame.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QHash<qint64, int> shaped;
        frame.model->setBadges([&shaped](const Item &item) {
            ++shaped[item.id];
            return QList<RecordCardBadge>{{item.name, QIcon(), BusinessTone::neutral}};
        });
        RecordListView *view = frame.shell->view();
        frame.model->setRows(items(1, 30));
        frame.settle();
        view->layoutNow();
        view->setCurrentIndex(frame.model->index(20));
        QSignalSpy reset(frame.model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(frame.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(frame.model, &QAbstractItemModel::rowsRemoved);

        QList<Item> next = items(5, 40);
        next[16].name = QStringLiteral("Renamed"); // record 21
        frame.model->replaceRows(next);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(idsOf(frame.model->rows()), idsOf(next));
        QCOMPARE(view->currentRow(), 16);
        frame.settle();
        view->layoutNow();
        QCOMPARE(shaped.value(21), 2);
        QCOMPARE(frame.model->badgesAt(16).first().text, QStringLiteral("Renamed"));

        frame.model->replaceRows({});
        QCOMPARE(frame.model->rowCount(), 0);
        QCOMPARE(view->currentRow(), -1);
    }

    // A card's height with badges is that of its badge rows as measured, at every width: the generous
    // count from the characters' advances, which spares the measuring, never puts on one row badges
    // that wrap.
    void badgeRowsAtEveryWidth_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("icons");
        QTest::newRow("amount and date") << QStringList{"+$1,234,567.89", "2026-12-31"} << true;
        QTest::newRow("words") << QStringList{"Waa la bixiyay", "Dalab cusub", "#12"} << false;
        QTest::newRow("wide and narrow letters") << QStringList{"WWWWWWWW", "illi", "MMMMmm"} << false;
        QTest::newRow("beyond Latin-1") << QStringList{"Дебет 120", "€ 55", "ok"} << true;
        QTest::newRow("a tab") << QStringList{"Tab\there", "x", "y"} << false;
    }
    void badgeRowsAtEveryWidth() {
        QFETCH(QStringList, texts);
        QFETCH(bool, icons);
        ShellFrame frame;
        const RecordCardDelegate *delegate = frame.shell->view()->cardDelegate();
        QList<RecordCardBadge> badges;
        for (const QString &text : texts)
            badges.append({text, icons ? kitIcon(KitIcon::person) : QIcon(), BusinessTone::neutral});
        // Three lines make the text column higher than the avatar: the badge rows add to it.
        const int lines = 3;
        const int around = 2 * RecordCardDelegate::marginX + 2 * RecordCardDelegate::padding +
                           RecordCardDelegate::avatarSize + RecordCardDelegate::avatarGap;
        QSet<int> rowCounts;
        for (int width = 1; width <= 500; ++width) {
            const QList<QRect> measured = delegate->badgeRects(badges, width);
            const int expected = delegate->cardHeight(lines) + RecordCardDelegate::badgeGap +
                                 measured.constLast().bottom() + 1;
            QCOMPARE(delegate->cardHeight(lines, badges, width + around), expected);
            rowCounts.insert(measured.constLast().top());
        }
        QVERIFY(rowCounts.size() >= 2); // on one row, and wrapped
    }

    // Mouse and keyboard on the cards: a click or Enter opens, the menu button, the Menu key and
    // Shift+F10 open the row's menu; arrows move the current row.
    void cardsOpenAndShowTheirMenu() {
        ShellFrame frame;
        frame.model->setRows(items(1, 5));
        frame.settle();
        RecordListView *view = frame.shell->view();
        const QRect second = view->visualRect(frame.model->index(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center() - QPoint(60, 0));
        QCOMPARE(frame.opened, QList<int>{1});
        QCOMPARE(view->currentRow(), 1);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->cardDelegate()
                              ->menuRect(view->visualRect(frame.model->index(2)), frame.model->index(2))
                              .center());
        QCOMPARE(frame.opened, QList<int>{1});
        QMenu *menu = frame.shell->openMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QString("Wax ka bedel"));
        menu->actions().at(1)->trigger();
        menu->close();
        QCOMPARE(frame.ran, QStringList{"delete 2"});

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentRow(), 3);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(frame.opened, (QList<int>{1, 3}));
        QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Menu);
        QVERIFY(frame.shell->openMenu() && frame.shell->openMenu()->isVisible());
        frame.shell->openMenu()->actions().at(0)->trigger();
        frame.shell->openMenu()->close();
        QCOMPARE(frame.ran, (QStringList{"delete 2", "edit 2"}));
        frame.settle();
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(frame.shell->openMenu() && frame.shell->openMenu()->isVisible());
        frame.shell->openMenu()->close();

        // Down from the search field goes into the list.
        frame.shell->searchField()->lineEdit()->setFocus();
        QTest::keyClick(frame.shell->searchField()->lineEdit(), Qt::Key_Down);
        QCOMPARE(view->window()->focusWidget(), view);
    }

    // While the first page is unconfirmed or a load runs, rows neither open nor show their menu.
    // A header and a footer scroll with the rows: the header above the first row, the footer under
    // the last, both within the scroll range; a click on the header opens no row, a header grown
    // (a child shown) moves the rows down.
    void aHeaderAndAFooterScrollWithTheRows() {
        ShellFrame frame;
        frame.model->setRows(items(1, 30));
        frame.settle();
        RecordListView *view = frame.shell->view();
        auto *header = new QWidget;
        auto *headerLayout = new QVBoxLayout(header);
        headerLayout->setContentsMargins(0, 0, 0, 0);
        headerLayout->setSpacing(0);
        auto *summary = new QLabel(QStringLiteral("Warbixin"));
        summary->setFixedHeight(120);
        auto *extra = new QLabel(QStringLiteral("Cilad"));
        extra->setFixedHeight(40);
        extra->hide();
        headerLayout->addWidget(summary);
        headerLayout->addWidget(extra);
        view->setListHeader(header);
        auto *footer = new QLabel(QStringLiteral("Belvantor"));
        footer->setFixedHeight(60);
        view->setListFooter(footer);
        frame.settle();
        QScrollBar *bar = view->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(header->parentWidget(), view->viewport());
        QCOMPARE(header->geometry(), QRect(0, 0, view->viewport()->width(), 120));
        QCOMPARE(view->visualRect(frame.model->index(0)).top(), 120 + view->spacing());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 60));
        QVERIFY(frame.opened.isEmpty());
        QCOMPARE(view->indexAt(QPoint(40, 130 + view->spacing())), frame.model->index(0));

        // Scrolled by the header's height, the first row is at the top and the header above it.
        bar->setValue(120);
        frame.settle();
        QCOMPARE(header->geometry().bottom(), -1);
        QCOMPARE(view->visualRect(frame.model->index(0)).top(), view->spacing());
        // At the end, the footer's bottom is the view's, right under the last row.
        bar->setValue(bar->maximum());
        frame.settle();
        QCOMPARE(footer->geometry().bottom(), view->viewport()->height() - 1);
        QVERIFY(footer->geometry().top() > view->visualRect(frame.model->index(29)).bottom());
        QVERIFY(footer->geometry().top() - view->visualRect(frame.model->index(29)).bottom() <=
                2 * view->spacing() + 1);

        bar->setValue(0);
        extra->show();
        frame.settle();
        QCOMPARE(header->height(), 160);
        QCOMPARE(view->visualRect(frame.model->index(0)).top(), 160 + view->spacing());
    }

    void rowsIgnoreInputWhileNotConfirmed_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("interactive");
        QTest::newRow("confirmed") << false << true << true;
        QTest::newRow("loading") << true << true << false;
        QTest::newRow("unconfirmed") << false << false << false;
        QTest::newRow("search prepared") << true << false << false;
    }
    void rowsIgnoreInputWhileNotConfirmed() {
        QFETCH(bool, loading);
        QFETCH(bool, confirmed);
        QFETCH(bool, interactive);
        ShellFrame frame;
        frame.model->setRows(items(1, 3));
        frame.shell->setState({.loading = loading, .confirmed = confirmed});
        frame.settle();
        RecordListView *view = frame.shell->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(frame.model->index(0)).center());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Menu);
        QCOMPARE(frame.opened.isEmpty(), !interactive);
        QCOMPARE(frame.shell->openMenu() != nullptr, interactive);
        QCOMPARE(frame.shell->isInteractive(), interactive);
    }

    // A list body in a tab not shown reads nothing until its tab is shown, then page 1 once; its
    // retry reads page 1 again while no rows are shown and the next page under rows; a failed read
    // with no rows shows the failure with the retry, never the empty state.
    void aBodyInATabLoadsWhenShownAndRetriesByWhatItShows() {
        QStringList loads;
        kit_testing::KitFrame kit({480, 640});
        auto *tabs = new QStackedWidget;
        tabs->addWidget(new QWidget);
        auto *model = new RecordListModel<Item>(&cardOf, tabs);
        auto *body = new ListBody({.emptyText = QStringLiteral("Ma jiraan wax macmiil ah.")}, model);
        tabs->addWidget(body);
        body->bind({.reload = [&loads](QString search) -> QCoro::Task<> {
                        loads << QStringLiteral("page 1 '%1'").arg(search);
                        co_return;
                    },
                    .loadMore = [&loads]() -> QCoro::Task<> {
                        loads << QStringLiteral("next page");
                        co_return;
                    }});
        kit.place(tabs, 1);
        QVERIFY(kit.showAndLoad());
        QCoreApplication::processEvents();
        QVERIFY(loads.isEmpty());
        tabs->setCurrentWidget(body);
        QTRY_COMPARE(loads, QStringList{"page 1 ''"});

        body->setState({.error = QStringLiteral("Cilad")});
        QCOMPARE(body->shown(), ListBody::Shown::failed);
        QVERIFY(body->errorState()->isVisible());
        QVERIFY(!body->emptyState()->isVisible());
        QTest::mouseClick(body->errorState()->actionButton(), Qt::LeftButton);
        QCOMPARE(loads.last(), QStringLiteral("page 1 ''"));
        QCOMPARE(loads.size(), 2);

        model->setRows(items(1, 3));
        body->setState({.hasMore = true, .error = QStringLiteral("Cilad")});
        QCOMPARE(body->shown(), ListBody::Shown::rows);
        QVERIFY(body->errorRow()->isVisible());
        QTest::mouseClick(body->retryButton(), Qt::LeftButton);
        QCOMPARE(loads.last(), QStringLiteral("next page"));
    }

    // What the shell shows for each state of the list.
    void statesShowTheirParts_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("body"); // cards, spinner, error or empty
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("more");
        QTest::newRow("first page loading") << 0 << true << false << false << ""
                                            << "spinner" << false << false << false;
        QTest::newRow("empty") << 0 << false << false << true << ""
                               << "empty" << false << false << false;
        QTest::newRow("failed first page") << 0 << false << false << false << "boom"
                                           << "error" << false << false << false;
        QTest::newRow("failed search, nothing held") << 0 << false << false << true << "boom"
                                                     << "error" << false << false << false;
        QTest::newRow("cards") << 5 << false << false << true << ""
                               << "cards" << false << false << false;
        QTest::newRow("refresh over cards") << 5 << true << false << true << ""
                                            << "cards" << true << true << false;
        QTest::newRow("search prepared") << 5 << true << false << false << ""
                                         << "cards" << true << true << false;
        QTest::newRow("cards after a failed load") << 5 << false << false << true << "boom"
                                                   << "cards" << false << false << false;
        // A refresh or search that failed over kept rows leaves nothing pending: no notice.
        QTest::newRow("cards after a failed refresh") << 5 << false << false << false << "boom"
                                                      << "cards" << false << false << false;
        QTest::newRow("search typed, then abandoned") << 5 << false << false << false << ""
                                                      << "cards" << false << false << false;
        QTest::newRow("next page loading") << 5 << false << true << true << ""
                                           << "cards" << false << false << true;
    }
    void statesShowTheirParts() {
        QFETCH(int, rows);
        QFETCH(bool, loading);
        QFETCH(bool, loadingMore);
        QFETCH(bool, confirmed);
        QFETCH(QString, error);
        QFETCH(QString, body);
        QFETCH(bool, progress);
        QFETCH(bool, notice);
        QFETCH(bool, more);
        ShellFrame frame;
        frame.model->setRows(rows ? items(1, rows) : QList<Item>{});
        frame.shell->setState(
            {.loading = loading, .loadingMore = loadingMore, .confirmed = confirmed, .error = error});
        frame.settle();
        QCOMPARE(frame.shell->view()->isVisible(), body == "cards");
        QCOMPARE(frame.shell->loadingIndicator()->isVisible(), body == "spinner");
        QCOMPARE(frame.shell->emptyState()->isVisible(), body == "empty");
        QCOMPARE(frame.shell->errorState()->isVisible(), body == "error");
        QCOMPARE(frame.shell->progressBar()->isVisible(), progress);
        QCOMPARE(frame.shell->noticeBox()->isVisible(), notice);
        QCOMPARE(frame.shell->moreIndicator()->isVisible(), more);
        // The error is said once: in the row over the cards, or as the state in their place.
        QCOMPARE(frame.shell->errorRow()->isVisible(), !error.isEmpty() && body == "cards");
        // A raw failure text is never shown as it is.
        const QString shownError("Xogta lama soo rari karin. Fadlan dib u tijaabi.");
        if (body == "error") {
            BusinessEmptyState *state = frame.shell->errorState();
            QCOMPARE(state->titleLabel()->text(), QString("Xogta lama soo helin."));
            QCOMPARE(state->messageLabel()->text(), shownError);
            QCOMPARE(state->actionButton()->text(), QString("Dib u tijaabi"));
            QTest::mouseClick(state->actionButton(), Qt::LeftButton);
            QCOMPARE(frame.retries, 1);
        } else if (!error.isEmpty()) {
            QCOMPARE(frame.shell->errorLabel()->text(), shownError);
            QTest::mouseClick(frame.shell->retryButton(), Qt::LeftButton);
            QCOMPARE(frame.retries, 1);
        }
        QCOMPARE(frame.shell->emptyState()->titleLabel()->text(), QString("Ma jiraan wax macmiil ah."));
        QVERIFY(frame.shell->addButton()->isVisible());
    }

    // A page's own display text is shown as it is; with no retry of the page's, none is offered; the
    // app bar's button may keep its own refresh beside F5's.
    void pageOptionsOfTheErrorAndTheRefreshButton() {
        int buttonRefreshes = 0;
        ShellFrame frame({480, 640}, [&](ListPageShell::Params &params) {
            params.errorAsGiven = true;
            params.errorTitle = QString();
            params.onRetry = nullptr;
            params.onRefreshButton = [&] { ++buttonRefreshes; };
        });
        frame.shell->setState({.error = QStringLiteral("Cilad: Timeout")});
        frame.settle();
        BusinessEmptyState *state = frame.shell->errorState();
        QVERIFY(state->isVisible());
        QCOMPARE(state->titleLabel()->text(), QString("Cilad: Timeout"));
        QVERIFY(!state->actionButton() || !state->actionButton()->isVisible());

        frame.model->setRows(items(1, 3));
        frame.shell->setState({});
        frame.settle();
        QTest::mouseClick(frame.shell->refreshButton(), Qt::LeftButton);
        QCOMPARE(buttonRefreshes, 1);
        QCOMPARE(frame.refreshes, 0);
        frame.shell->searchField()->lineEdit()->setFocus();
        QTest::keyClick(frame.shell->searchField()->lineEdit(), Qt::Key_F5);
        QCOMPARE(frame.refreshes, 1);
        frame.refreshDone->fire();
    }

    // Typing sends one search, the delay after the last key; Enter sends it at once and only once.
    void searchIsDebounced() {
        ShellFrame frame;
        using ms = std::chrono::milliseconds;
        const ms delay(ListPageShell::Params{}.searchDelayMs);
        QLineEdit *edit = frame.shell->searchField()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "Xal");
        QCOMPARE(frame.edited, (QStringList{"X", "Xa", "Xal"}));
        QVERIFY(frame.searched.isEmpty());
        QVERIFY(frame.shell->hasPendingSearch());
        frame.clock->advance(delay - ms(1));
        QVERIFY(frame.searched.isEmpty());
        frame.clock->advance(ms(1));
        QCOMPARE(frame.searched, QStringList{"Xal"});
        QVERIFY(!frame.shell->hasPendingSearch());

        // Each key starts the delay again; the search sent is the text at its end.
        QTest::keyClick(edit, Qt::Key_I);
        QVERIFY(frame.shell->hasPendingSearch());
        frame.clock->advance(delay - ms(1));
        QTest::keyClicks(edit, "im");
        frame.clock->advance(delay - ms(1));
        QCOMPARE(frame.searched, QStringList{"Xal"});
        frame.clock->advance(ms(1));
        QCOMPARE(frame.searched, (QStringList{"Xal", "Xaliim"}));

        QTest::keyClick(edit, Qt::Key_O);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(frame.searched, (QStringList{"Xal", "Xaliim", "Xaliimo"}));
        QVERIFY(!frame.shell->hasPendingSearch());
        frame.clock->advance(delay * 2);
        QCOMPARE(frame.searched, (QStringList{"Xal", "Xaliim", "Xaliimo"}));
    }

    // A bound shell loads page 1 once, after its first showing (not before, not again when shown
    // again); its search, refresh, retry and next page then go to the bound loads, and its closing
    // drops what runs. A handler the page gave itself stays in place of the bound one.
    void aBoundShellRunsItsLoads() {
        QStringList reloads;
        QStringList prepared;
        int mores = 0;
        int cancels = 0;
        int ownRetries = 0;
        auto bind = [&](ListPageShell *shell) {
            shell->bind({.reload =
                             [&](QString search) {
                                 reloads << search;
                                 return ListPageShell::nothing();
                             },
                         .loadMore =
                             [&] {
                                 ++mores;
                                 return ListPageShell::nothing();
                             },
                         .prepare = [&](const QString &search) { prepared << search; },
                         .cancel = [&] { ++cancels; }});
            shell->reloadNow(); // before the first showing: nothing
            QVERIFY(!shell->hasStarted());
        };
        auto unbound = [](ListPageShell::Params &params) {
            params.onSearchEdited = {};
            params.onSearch = {};
            params.onRetry = {};
            params.onLoadMore = {};
            params.onRefresh = {};
        };
        {
            ShellFrame frame({480, 640}, unbound, bind);
            QTRY_COMPARE(reloads, QStringList{QString()});
            QVERIFY(frame.shell->hasStarted());
            frame.kit.window->hide();
            frame.kit.window->show();
            frame.settle();
            QCOMPARE(reloads, QStringList{QString()});

            QLineEdit *edit = frame.shell->searchField()->lineEdit();
            edit->setFocus();
            QTest::keyClicks(edit, "Xa");
            QCOMPARE(prepared, (QStringList{"X", "Xa"}));
            frame.clock->advance(std::chrono::milliseconds(ListPageShell::Params{}.searchDelayMs));
            QCOMPARE(reloads, (QStringList{QString(), "Xa"}));

            // Retry: page 1 again while no row is shown, else the page that failed.
            frame.shell->setState({.error = QStringLiteral("No respond.")});
            frame.shell->retryButton()->click();
            QCOMPARE(reloads, (QStringList{QString(), "Xa", "Xa"}));
            frame.model->setRows(items(1, 3));
            frame.shell->setState({.hasMore = true, .error = QStringLiteral("No respond.")});
            frame.shell->retryButton()->click();
            QCOMPARE(mores, 1);

            // Refresh (F5, the button) over the rows, and a scope change once started.
            frame.shell->setState({.hasMore = true});
            frame.shell->refresh();
            frame.shell->reloadNow();
            QCOMPARE(reloads, (QStringList{QString(), "Xa", "Xa", "Xa", "Xa"}));
            QCOMPARE(cancels, 0);
        }
        QCOMPARE(cancels, 1);

        // The page's own retry is kept.
        ShellFrame own({480, 640}, [&](ListPageShell::Params &params) {
            unbound(params);
            params.onRetry = [&] { ++ownRetries; };
        }, bind);
        own.shell->setState({.error = QStringLiteral("No respond.")});
        own.shell->retryButton()->click();
        QCOMPARE(ownRetries, 1);
    }

    // F5 and the button refresh with cards, with none and after a failure, one refresh at a time, its
    // spinner up until it ends; the button is enabled whenever a refresh would run.
    void refreshRunsOnceAtATimeWithOrWithoutCards_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        QTest::newRow("cards") << 3 << "";
        QTest::newRow("empty") << 0 << "";
        QTest::newRow("failed, no cards") << 0 << "boom";
        QTest::newRow("failed over cards") << 3 << "boom";
    }
    void refreshRunsOnceAtATimeWithOrWithoutCards() {
        QFETCH(int, rows);
        QFETCH(QString, error);
        ShellFrame frame;
        frame.model->setRows(items(1, rows));
        frame.shell->setState({.error = error});
        frame.settle();
        QVERIFY(frame.shell->refreshButton()->isEnabled());
        frame.shell->setFocus();
        QTest::keyClick(frame.shell, Qt::Key_F5);
        QCOMPARE(frame.refreshes, 1);
        QVERIFY(frame.shell->isRefreshing());
        QVERIFY(!frame.shell->refreshButton()->isEnabled());
        QTest::keyClick(frame.shell, Qt::Key_F5);
        QCOMPARE(frame.refreshes, 1);
        frame.refreshDone->fire();
        QTRY_VERIFY(!frame.shell->isRefreshing());
        QVERIFY(frame.shell->refreshButton()->isEnabled());
        QTest::mouseClick(frame.shell->refreshButton(), Qt::LeftButton);
        QCOMPARE(frame.refreshes, 2);
    }

    // A list whose refresh waits for its loads: the button is off while one runs, on once none does.
    void theButtonWaitsForTheLoadsOfAListThatSaysSo() {
        ShellFrame frame({480, 640},
                         [](ListPageShell::Params &params) { params.refreshWhileLoading = false; });
        for (const ListPageShell::State &state :
             {ListPageShell::State{.loading = true}, ListPageShell::State{.loadingMore = true}}) {
            frame.shell->setState(state);
            QVERIFY(!frame.shell->refreshButton()->isEnabled());
            frame.shell->setState({});
            QVERIFY(frame.shell->refreshButton()->isEnabled());
        }
    }

    // The next page loads near the end of the scroll, and by itself while the cards do not fill the
    // view, but not while a load runs, after the last page or after a failure.
    void nextPageLoadsNearTheEnd_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("loadsBeforeScrolling");
        QTest::newRow("short first page") << 2 << true << false << "" << true;
        QTest::newRow("short last page") << 2 << false << false << "" << false;
        QTest::newRow("short page, next one loading") << 2 << true << true << "" << false;
        QTest::newRow("short page after a failure") << 2 << true << false << "boom" << false;
        QTest::newRow("long first page") << 40 << true << false << "" << false;
    }
    void nextPageLoadsNearTheEnd() {
        QFETCH(int, rows);
        QFETCH(bool, hasMore);
        QFETCH(bool, loadingMore);
        QFETCH(QString, error);
        QFETCH(bool, loadsBeforeScrolling);
        ShellFrame frame;
        frame.model->setRows(items(1, rows));
        frame.shell->setState({.loadingMore = loadingMore, .hasMore = hasMore, .error = error});
        frame.settle();
        QTest::qWait(50);
        QCOMPARE(frame.loadMores > 0, loadsBeforeScrolling);
        if (rows < 40)
            return;
        QScrollBar *bar = frame.shell->view()->verticalScrollBar();
        bar->setValue(bar->maximum() - frame.shell->loadMoreDistance() - 50);
        QCOMPARE(frame.loadMores, 0);
        bar->setValue(bar->maximum() - frame.shell->loadMoreDistance() + 10);
        QCOMPARE(frame.loadMores, 1);
    }

    // After a failed load, scrolling to the end loads nothing until the user retries; the retry
    // clears the error and scrolling loads again.
    void aFailureStopsLoadingByScrolling() {
        ShellFrame frame;
        frame.model->setRows(items(1, 40));
        frame.shell->setState({.hasMore = true, .error = QStringLiteral("boom")});
        frame.settle();
        QScrollBar *bar = frame.shell->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        bar->setValue(bar->maximum() - 5);
        frame.settle();
        QCOMPARE(frame.loadMores, 0);
        QTest::mouseClick(frame.shell->retryButton(), Qt::LeftButton);
        QCOMPARE(frame.retries, 1);
        frame.shell->setState({.hasMore = true});
        bar->setValue(bar->maximum());
        QCOMPARE(frame.loadMores, 1);
    }

    // A page with a load-more label: the footer offers the next page, shows its spinner while it
    // loads, and after a failure the error with the retry (the row over the list stays hidden).
    void theFooterOffersTheNextPageAndTheRetry_data() {
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("footer"); // none, spinner, more or retry
        QTest::newRow("a further page") << true << false << "" << "more";
        QTest::newRow("the last page") << false << false << "" << "none";
        QTest::newRow("next page loading") << true << true << "" << "spinner";
        QTest::newRow("failed next page") << true << false << "boom" << "retry";
        QTest::newRow("failed, no page left") << false << false << "boom" << "retry";
    }
    void theFooterOffersTheNextPageAndTheRetry() {
        QFETCH(bool, hasMore);
        QFETCH(bool, loadingMore);
        QFETCH(QString, error);
        QFETCH(QString, footer);
        kit_testing::KitFrame kit({480, 640});
        auto *model = new RecordListModel<Item>(&cardOf, kit.home);
        int loadMores = 0;
        int retries = 0;
        ListPageShell::Params params;
        params.retryLabel = QStringLiteral("Isku day mar kale");
        params.loadMoreLabel = QStringLiteral("Soo rar bogga xiga");
        params.onLoadMore = [&] { ++loadMores; };
        params.onRetry = [&] { ++retries; };
        auto *shell = new ListPageShell(params, model);
        kit.place(shell, 1);
        QVERIFY(kit.showAndLoad());
        model->setRows(items(1, 40));
        shell->setState({.loadingMore = loadingMore, .hasMore = hasMore, .error = error});
        QCoreApplication::processEvents();
        QCOMPARE(shell->footer()->isVisible(), footer != "none");
        QCOMPARE(shell->moreIndicator()->isVisible(), footer == "spinner");
        QCOMPARE(shell->footerButton()->isVisible(), footer == "more" || footer == "retry");
        QCOMPARE(shell->footerError()->isVisible(), footer == "retry");
        QVERIFY(!shell->errorRow()->isVisible());
        if (footer == "more") {
            QCOMPARE(shell->footerButton()->text(), QString("Soo rar bogga xiga"));
            QTest::mouseClick(shell->footerButton(), Qt::LeftButton);
            QCOMPARE(loadMores, 1);
        } else if (footer == "retry") {
            QCOMPARE(shell->footerError()->text(),
                     QString("Xogta lama soo rari karin. Fadlan dib u tijaabi."));
            QCOMPARE(shell->footerButton()->text(), QString("Isku day mar kale"));
            QTest::mouseClick(shell->footerButton(), Qt::LeftButton);
            QCOMPARE(retries, 1);
            QCOMPARE(loadMores, 0);
        }
    }

    // "Load more" pressed from the keyboard: its button goes while the next page loads, and the focus
    // stays in the list (not on whatever comes next in the window), where the new rows arrive.
    void theFocusStaysInTheListAfterLoadMore() {
        kit_testing::KitFrame kit({480, 640});
        auto *model = new RecordListModel<Item>(&cardOf, kit.home);
        ListPageShell::Params params;
        params.retryLabel = QStringLiteral("Isku day mar kale");
        params.loadMoreLabel = QStringLiteral("Soo rar bogga xiga");
        params.loadMoreOnScroll = false;
        ListPageShell *shell = nullptr;
        params.onLoadMore = [&] { shell->setState({.loadingMore = true, .hasMore = true}); };
        shell = new ListPageShell(params, model);
        auto *before = new QPushButton(QStringLiteral("back"));
        kit.home->layout()->addWidget(before);
        kit.place(shell, 1);
        QVERIFY(kit.showAndLoad());
        model->setRows(items(1, 3));
        shell->setState({.hasMore = true});
        QCoreApplication::processEvents();
        QVERIFY(shell->footerButton()->isVisible());
        shell->footerButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(shell->footerButton(), Qt::Key_Return);
        QTRY_VERIFY(!shell->footerButton()->isVisible());
        QTRY_VERIFY(QApplication::focusWidget() && shell->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(QApplication::focusWidget(), shell->view());
        model->setRows(items(1, 6));
        shell->setState({.hasMore = false});
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), shell->view());
    }

    void textsFollowTheLanguage() {
        ShellFrame frame;
        frame.kit.theme->setLanguage("en");
        frame.settle();
        QCOMPARE(frame.shell->searchField()->lineEdit()->placeholderText(),
                 QString("Search by name or phone…"));
        QCOMPARE(frame.shell->addButton()->text(), QString("Add customer"));
        QCOMPARE(frame.shell->emptyState()->titleLabel()->text(), QString("No customers found."));
        QCOMPARE(frame.shell->noticeBox()->params().message,
                 QString("Previous results are shown until the new search is confirmed"));
    }
};

QUORVANE_TEST(TestRecordList)
#include "test_record_list.moc"
