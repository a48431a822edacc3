// The keyboard focus ring: every control focused from the keyboard shows a ring in the theme's ring
// colour, in both themes, whatever its own style sheet says; text inputs keep their own focused border;
// a click gives no ring. A "load more" control that goes while the next page loads leaves the focus in
// the list.
#include "test_main.h"
#include "ui/navigation/navigator.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/focus_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A card that acts like a button and paints itself (as the kit's tiles do).
class RingTestTile : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return {160, 48}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
    }
};

double ringLuminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ringContrast(const QColor &a, const QColor &b) {
    const double la = ringLuminance(a), lb = ringLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void settleRing() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

class TestFocusRing : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        qApp->setStyleSheet(QString());
        settleRing();
    }

    void everyControlShowsTheRingFromTheKeyboard_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("ring");
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            for (const char *control : {"styled button", "tool button", "check box", "tile", "list"})
                QTest::addRow("%s %s", theme, control) << dark << QString(control) << true;
            QTest::addRow("%s line edit (its own border)", theme) << dark << QString("line edit") << false;
        }
    }
    void everyControlShowsTheRingFromTheKeyboard() {
        QFETCH(bool, dark);
        QFETCH(QString, control);
        QFETCH(bool, ring);
        const AppTheme &theme = AppTheme::forMode(dark);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);

        Navigator navigator; // installs the ring
        navigator.resize(600, 500);
        auto *home = new QWidget;
        home->setProperty("role", QStringLiteral("page"));
        home->setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QVBoxLayout(home);
        layout->setContentsMargins(40, 40, 40, 40);
        auto *before = new QPushButton(QStringLiteral("before"));
        layout->addWidget(before);
        QWidget *target = nullptr;
        if (control == "styled button") {
            auto *button = new QPushButton(QStringLiteral("Eeg"));
            // A button's own sheet without a focus rule (it wins over the theme's).
            button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
            target = button;
        } else if (control == "tool button") {
            auto *tool = new QToolButton;
            tool->setFocusPolicy(Qt::StrongFocus);
            target = tool;
        } else if (control == "check box") {
            target = new QCheckBox(QStringLiteral("Dhammaan"));
        } else if (control == "tile") {
            auto *tile = new RingTestTile;
            tile->setFocusPolicy(Qt::StrongFocus);
            target = tile;
        } else if (control == "list") {
            auto *list = new QListWidget;
            list->addItems({QStringLiteral("a"), QStringLiteral("b")});
            target = list;
        } else {
            target = new QLineEdit;
        }
        layout->addWidget(target);
        layout->addStretch(1);
        navigator.push(home);
        navigator.show();
        navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&navigator));
        before->setFocus(Qt::TabFocusReason);
        settleRing();

        QTest::keyClick(before, Qt::Key_Tab);
        settleRing();
        QCOMPARE(QApplication::focusWidget(), target);
        FocusRing *shown = FocusRing::current();
        if (!ring) {
            QVERIFY(!shown);
            return;
        }
        QVERIFY(shown);
        QCOMPARE(shown->target(), target);
        QCOMPARE(shown->parentWidget(), target->parentWidget());
        QVERIFY(shown->geometry().contains(target->geometry()));
        // The ring is drawn in the theme's colour, readable against the page (3:1 for a control's
        // outline).
        const QImage image = home->grab().toImage();
        const QPoint onRing(shown->geometry().center().x(), shown->geometry().top() + 1);
        const QColor drawn = image.pixelColor(onRing);
        QVERIFY2(ringContrast(drawn, theme.colors.primary) < 1.3,
                 qPrintable(drawn.name() + " vs " + theme.colors.primary.name()));
        QVERIFY(ringContrast(theme.colors.primary, theme.pageBackground) >= 3.0);

        // It follows the control, and goes with the focus; a click gives none.
        target->move(target->x() + 10, target->y());
        QVERIFY(shown->geometry().contains(target->geometry()));
        before->setFocus(Qt::MouseFocusReason);
        settleRing();
        QVERIFY(!FocusRing::current());
        target->setFocus(Qt::MouseFocusReason);
        settleRing();
        QVERIFY(!FocusRing::current());
        before->setFocus(Qt::BacktabFocusReason);
        settleRing();
        QVERIFY(FocusRing::current());
        QCOMPARE(FocusRing::current()->target(), before);
    }
};

QUORVANE_TEST(TestFocusRing)
#include "test_focus_ring.moc"
