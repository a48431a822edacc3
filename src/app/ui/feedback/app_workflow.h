#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AppButton;
class FormValidation;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// A stepped page: a header (step badge, title, step counter, subtitle, progress bars), the step pages
// and a bar with Back and Next or Save. Every step page stays built (in a stack, each in its own scroll
// area), so that their fields keep their values and one form check covers every step. The frame knows
// nothing of what it edits: what a step checks and what saving does are callbacks.
class AppWorkflow : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QStringList titles{};     // source texts, one per step
        QList<QWidget *> steps{}; // the frame takes them over; their count is the number of steps
        std::function<bool(int step)> validateStep{}; // asked by Next; true moves on
        std::function<void()> onSubmit{};             // run by Save on the last step
        bool busy = false;                            // a save is running
        QString subtitle{};                           // shown unchanged
        // The form whose fields count as "in error" for revealFirstError besides the kit's text fields
        // that show a message (none: the text fields only).
        FormValidation *form = nullptr;
    };

    explicit AppWorkflow(Params params, QWidget *parent = nullptr);

    int currentStep() const { return current_; }
    int stepCount() const { return static_cast<int>(steps_.size()); }
    bool isBusy() const { return busy_; }
    void setBusy(bool busy);
    void setSubtitle(const QString &subtitle);

    // Shows step `index`, after taking the keyboard focus from the field that has it; ignored while
    // busy and for an index outside the steps.
    void goTo(int index);
    // Goes to the step of the first field that shows an error (steps in order, each walked depth first)
    // and, once drawn, scrolls it to a fifth of the view from the top. Nothing when no field has one.
    void revealFirstError();
    // The first field in error of step `index` (null when none).
    QWidget *firstErrorIn(int index) const;

    QWidget *stepPage(int index) const;
    QScrollArea *scrollArea(int index) const;
    QPushButton *backButton() const { return back_; }
    AppButton *nextButton() const { return next_; }

private:
    void refresh();
    void pressNext();
    bool isFieldInError(const QWidget *widget) const;

    QStringList titles_;
    QList<QWidget *> steps_;
    QList<QScrollArea *> areas_;
    std::function<bool(int)> validateStep_;
    std::function<void()> onSubmit_;
    QPointer<FormValidation> form_;
    bool busy_ = false;
    QString subtitle_;
    int current_ = 0;

    QLabel *badge_;
    QLabel *title_;
    QLabel *counter_;
    QLabel *subtitleLabel_;
    QWidget *bars_;
    QList<QFrame *> barList_;
    QStackedWidget *stack_;
    QWidget *inputBlocker_;
    QPushButton *back_;
    AppButton *next_;
};
