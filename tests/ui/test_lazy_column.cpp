// The lazy column inside a scroll area: only the rows in or near the view are built, scrolling
// builds the rows it reaches and releases the ones it leaves, and the area can go while it holds the
// focus (its viewport then still sends events to the column's filter).
#include "test_main.h"

#include "ui/lists/lazy_column.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

struct LazyArea {
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    LazyColumn *column = nullptr;

    explicit LazyArea(int rows) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        column = new LazyColumn(content);
        layout->addWidget(column);
        column->setRows(rows, 4, [](int index) {
            auto *row = new QLabel(QString::number(index));
            row->setFixedHeight(40);
            return row;
        });
        area->setWidgetResizable(true);
        area->setWidget(content);
        area->resize(320, 300);
        area->show();
    }
};

} // namespace

class TestLazyColumn : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowTheView() {
        LazyArea lazy(1000);
        QTRY_VERIFY(lazy.column->rowWidget(0));
        QCOMPARE(lazy.column->rowHeight(), 40);
        // A screenful (300 / 44) and the rows built ahead, not the thousand.
        QVERIFY(lazy.column->builtCount() <= 300 / 44 + 2 + 2 * LazyColumn::buildAhead);
        QVERIFY(!lazy.column->rowWidget(999));

        QScrollBar *bar = lazy.area->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(lazy.column->rowWidget(999));
        QTRY_VERIFY(!lazy.column->rowWidget(0));
        QVERIFY(lazy.column->builtCount() <= 300 / 44 + 2 + 2 * LazyColumn::buildAhead);

        // A taller view: the rows it newly shows are built.
        bar->setValue(0);
        lazy.area->resize(320, 900);
        QTRY_VERIFY(lazy.column->rowWidget(900 / 44 - 1));
    }

    void theAreaGoesWhileItHoldsTheFocus() {
        LazyArea lazy(50);
        lazy.area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(lazy.area.get()));
        lazy.area->setFocus();
        QTRY_VERIFY(lazy.area->hasFocus());
        QTRY_VERIFY(lazy.column->rowWidget(0));
        QPointer<LazyColumn> column = lazy.column;
        lazy.area.reset();
        QVERIFY(!column);
    }
};

QUORVANE_TEST(TestLazyColumn)
#include "test_lazy_column.moc"
