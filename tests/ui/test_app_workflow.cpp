/*
 * Drives a four-step form workflow through its buttons, goTo and revealFirstError, and checks
 * which step shows, what the header says and where the page scrolls. The fixture registers its
 * fields with a FormValidation and gives the workflow callbacks that write into the fixture, so a
 * test steers the step check with a flag and reads back what was asked. Each test shows the frame
 * before it relies on visibility, focus or scroll positions.
 */
#include "test_main.h"
#include "ui_kit_fixture.h"

#include "ui/feedback/app_workflow.h"
#include "ui/forms/form_validation.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using kit_testing::KitFrame;

namespace {

// Four steps; each a column of text fields with space between them, so that the later ones need
// scrolling. Step i has fields named "field-i-j".
struct WorkflowFixture {
    KitFrame frame{QSize(480, 600)};
    // Members are initialised in declaration order, so frame must stay above this one, which needs
    // its window.
    FormValidation *form = new FormValidation(frame.window.get());
    AppWorkflow *workflow = nullptr;
    // Steps handed to validateStep, in call order.
    QList<int> asked;
    int submits = 0;
    // Read each time the step check runs, so a test can change the answer between two clicks.
    bool stepPasses = true;

    WorkflowFixture() {
        QList<QWidget *> steps;
        for (int i = 0; i < 4; ++i) {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            for (int j = 0; j < 6; ++j) {
                auto *field = new QLineEdit(page);
                field->setObjectName(QStringLiteral("field-%1-%2").arg(i).arg(j));
                field->setMinimumHeight(40);
                auto *error = new QLabel(page);
                error->hide();
                layout->addWidget(field);
                layout->addWidget(error);
                // Six fields of at least 40 pixels with 120 below each make a page of at least
                // 960, which cannot fit the 600 pixel window.
                layout->addSpacing(120);
                // The field pointer is captured by value because the loop variable is gone when
                // the check runs. An empty string means no error, so fields left empty pass.
                const auto check = [field] {
                    return field->text() == "bad" ? QStringLiteral("Khalad") : QString();
                };
                // The step index is what lets validateStep check one step apart from the others.
                form->add(field, check, error, i);
            }
            steps << page;
        }
        AppWorkflow::Params params;
        params.titles = {"Macmiil", "Dalab", "Dharka", "Wadarta"};
        params.steps = steps;
        // Captures this, so the fixture must stay where it was built: the callbacks of a copy
        // would still write into the first object.
        params.validateStep = [this](int step) {
            asked << step;
            return stepPasses;
        };
        params.onSubmit = [this] { ++submits; };
        params.subtitle = QStringLiteral("Dalab cusub");
        params.form = form;
        workflow = frame.place(new AppWorkflow(params), 1);
    }

    // Searches the whole tree under the workflow, so it also finds fields on steps that are not
    // shown. The result is null for a step outside 0 to 3 or an index outside 0 to 5.
    QLineEdit *field(int step, int index) const {
        return workflow->findChild<QLineEdit *>(QStringLiteral("field-%1-%2").arg(step).arg(index));
    }
    // The name must belong to a QLabel under the workflow, since the result is used at once.
    QString text(const char *name) const { return workflow->findChild<QLabel *>(name)->text(); }
    int reachedBars() const {
        int count = 0;
        // A bar without the property gives an invalid QVariant, which toBool() turns into false,
        // so it counts as not reached.
        for (QFrame *bar : workflow->findChildren<QFrame *>("workflowBar"))
            count += bar->property("reached").toBool() ? 1 : 0;
        return count;
    }
};

} // namespace

class TestAppWorkflow : public QObject {
    Q_OBJECT

private slots:
    void headerAndButtonsFollowTheStep() {
        WorkflowFixture f;
        QVERIFY(f.frame.showAndLoad());
        QCOMPARE(f.workflow->currentStep(), 0);
        QVERIFY(f.workflow->backButton()->isHidden());
        QCOMPARE(f.workflow->nextButton()->params().label, QStringLiteral("Xiga"));
        QCOMPARE(f.text("workflowBadge"), QStringLiteral("01"));
        QCOMPARE(f.text("workflowTitle"), QStringLiteral("Macmiil"));

        f.workflow->nextButton()->click();
        // The check is given the step being left, 0, not the one being entered.
        QCOMPARE(f.asked, QList<int>{0});
        QCOMPARE(f.workflow->currentStep(), 1);
        QCOMPARE(f.text("workflowBadge"), QStringLiteral("02"));
        QCOMPARE(f.text("workflowCounter"), QStringLiteral("2 / 4"));
        QCOMPARE(f.reachedBars(), 2);
        QVERIFY(f.workflow->backButton()->isVisible());
        QCOMPARE(f.workflow->backButton()->text(), QStringLiteral("Dib"));

        // A refused step check keeps the step.
        f.stepPasses = false;
        f.workflow->nextButton()->click();
        QCOMPARE(f.asked, (QList<int>{0, 1}));
        QCOMPARE(f.workflow->currentStep(), 1);

        // The last step saves without asking the step check.
        f.stepPasses = true;
        f.workflow->goTo(3);
        QCOMPARE(f.workflow->nextButton()->params().label, QStringLiteral("Keydi"));
        // Emptied so that the check below speaks only of the click on the last step.
        f.asked.clear();
        f.workflow->nextButton()->click();
        QCOMPARE(f.submits, 1);
        QVERIFY(f.asked.isEmpty());

        f.frame.theme->setLanguage("en");
        QCOMPARE(f.workflow->nextButton()->params().label, QStringLiteral("Save"));
        // The fixture passed only the Somali title "Wadarta"; the header shows it in the current
        // language.
        QCOMPARE(f.text("workflowTitle"), QStringLiteral("Total"));
        QCOMPARE(f.workflow->backButton()->text(), QStringLiteral("Back"));
    }

    void goToKeepsWithinTheStepsAndOutWhileBusy() {
        WorkflowFixture f;
        QVERIFY(f.frame.showAndLoad());
        // The steps are 0 to 3. A step out of range is ignored, not clamped: clamping 4 would have
        // shown step 3.
        f.workflow->goTo(4);
        QCOMPARE(f.workflow->currentStep(), 0);
        f.workflow->goTo(-1);
        QCOMPARE(f.workflow->currentStep(), 0);
        f.workflow->goTo(2);
        QCOMPARE(f.workflow->currentStep(), 2);

        f.workflow->setBusy(true);
        f.workflow->goTo(1);
        QCOMPARE(f.workflow->currentStep(), 2);
        QVERIFY(!f.workflow->backButton()->isEnabled());
        QVERIFY(!f.workflow->nextButton()->isEnabled());
        QVERIFY(f.workflow->nextButton()->params().loading);
        // A click on the page reaches nothing (clicked through the window, as the pointer does).
        QLineEdit *field = f.field(2, 0);
        // The window takes the click in its own coordinates. Both clicks use this point, so the
        // page must not scroll between them.
        const QPoint onField = field->mapTo(f.frame.window.get(), field->rect().center());
        QTest::mouseClick(f.frame.window->windowHandle(), Qt::LeftButton, {}, onField);
        QVERIFY(!field->hasFocus());
        // click() does nothing on a disabled button, so the step stays 2.
        f.workflow->backButton()->click();
        QCOMPARE(f.workflow->currentStep(), 2);

        f.workflow->setBusy(false);
        QTest::mouseClick(f.frame.window->windowHandle(), Qt::LeftButton, {}, onField);
        QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }));
        // Going to a step drops the focus, even the step already shown.
        f.workflow->goTo(2);
        QVERIFY(!field->hasFocus());
    }

    void stepsKeepTheirValuesAndScroll() {
        WorkflowFixture f;
        QVERIFY(f.frame.showAndLoad());
        QTest::keyClicks(f.field(0, 1), "Cali");
        QScrollBar *bar = f.workflow->scrollArea(0)->verticalScrollBar();
        // Without a scroll range the position would be 0 before and after, and the last comparison
        // would prove nothing.
        QVERIFY(bar->maximum() > 0);
        // Halfway differs from both ends, so a jump to the top or the bottom would show.
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        f.workflow->goTo(1);
        f.workflow->goTo(0);
        QCOMPARE(f.field(0, 1)->text(), QStringLiteral("Cali"));
        QCOMPARE(bar->value(), position);
    }

    // One check covers every step; the first error (by step, then top to bottom) is brought into view.
    void revealFirstErrorGoesToTheFirstStepInError() {
        WorkflowFixture f;
        QVERIFY(f.frame.showAndLoad());
        f.field(1, 4)->setText("bad");
        f.field(3, 0)->setText("bad");
        // The shown step 3 is in error too, so the reveal has to go back to step 1 rather than
        // stay.
        f.workflow->goTo(3);
        QVERIFY(!f.form->validate());
        QCOMPARE(f.form->error(f.field(1, 4)), QStringLiteral("Khalad"));
        // Step 0 passes on its own, and checking it leaves the error of step 1 in place for the
        // reveal.
        QVERIFY(f.form->validateStep(0));
        f.workflow->revealFirstError();
        QCOMPARE(f.workflow->currentStep(), 1);
        QScrollArea *area = f.workflow->scrollArea(1);
        QVERIFY(QTest::qWaitFor([&] { return area->verticalScrollBar()->value() > 0; }));
        const int top = f.field(1, 4)->mapTo(area->viewport(), QPoint(0, 0)).y();
        // The field's top edge should rest a fifth of the way down the viewport: for a height of
        // 400, between 78 and 82. The two pixels allow for rounding.
        QVERIFY2(qAbs(top - area->viewport()->height() / 5) <= 2, qPrintable(QString::number(top)));

        // Put right, the next error is on the last step.
        f.field(1, 4)->setText("good");
        QVERIFY(!f.form->validate());
        f.workflow->revealFirstError();
        QCOMPARE(f.workflow->currentStep(), 3);

        // Nothing in error: nothing moves.
        f.field(3, 0)->setText("good");
        QVERIFY(f.form->validate());
        // Step 2 never had an error, so a reveal that still followed an old one would leave it.
        f.workflow->goTo(2);
        f.workflow->revealFirstError();
        QCOMPARE(f.workflow->currentStep(), 2);
    }

    // The kit's own text fields count as in error by the message they show.
    void revealFirstErrorFindsTextFieldMessages() {
        KitFrame frame;
        auto *first = new QWidget;
        new QVBoxLayout(first);
        auto *second = new QWidget;
        new QVBoxLayout(second);
        auto *field = new AppTextField({.validator = [](const QString &text) -> std::optional<QString> {
            return text.isEmpty() ? std::optional<QString>("Fadlan geli magaca.") : std::nullopt;
        }});
        second->layout()->addWidget(field);
        // No form is given, so the reveal has only the field's own message to go by.
        auto *workflow = frame.place(new AppWorkflow({.titles = {"A", "B"}, .steps = {first, second}}), 1);
        QVERIFY(frame.showAndLoad());
        // The empty field would fail its validator, but it shows no message until validate() runs,
        // so the step stays 0.
        workflow->revealFirstError();
        QCOMPARE(workflow->currentStep(), 0);
        QVERIFY(!field->validate());
        workflow->revealFirstError();
        QCOMPARE(workflow->currentStep(), 1);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(workflow->firstErrorIn(1), static_cast<QWidget *>(field));
    }
};

QUORVANE_TEST(TestAppWorkflow)
#include "test_app_workflow.moc"
