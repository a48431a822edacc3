/*
 * Builds a stepped page once, in the constructor, and afterwards only changes what it shows. The
 * state is current_, busy_ and subtitle_; goTo(), setBusy() and setSubtitle() change it and end in
 * refresh(), which writes it to the widgets again. Next runs pressNext(), which asks validateStep_
 * and moves on through goTo(), or calls onSubmit_ on the last step. After a failed check
 * revealFirstError() searches the steps and opens the first one with a field in error.
 */
#include "ui/feedback/app_workflow.h"

#include "core/localization.h"
#include "ui/forms/form_validation.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_style.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int workflowColumnWidth = 840;

// Swallows the pointer while the frame is busy: presses, releases and wheel turns end here.
class WorkflowInputBlocker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Returning true with the event accepted keeps it from travelling on to the parent widgets.
    // Key presses are not stopped here, which is why goTo() and pressNext() test busy_ themselves.
    bool event(QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

} // namespace

// The number of steps is fixed here: one bar and one scroll area are built for each entry of
// steps_. The entries must be non-null, as they are reparented without a test.
AppWorkflow::AppWorkflow(Params params, QWidget *parent)
    : QWidget(parent), titles_(std::move(params.titles)), steps_(std::move(params.steps)),
      validateStep_(std::move(params.validateStep)), onSubmit_(std::move(params.onSubmit)),
      form_(params.form), busy_(params.busy), subtitle_(std::move(params.subtitle)),
      badge_(kit::plainLabel(this)), title_(kit::plainLabel(this)), counter_(kit::plainLabel(this)),
      subtitleLabel_(kit::plainLabel(this)), bars_(new QWidget(this)), stack_(new QStackedWidget(this)),
      inputBlocker_(nullptr), back_(kit::outlinedButton({}, {}, this)), next_(new AppButton({}, this)) {
    setObjectName(QStringLiteral("appWorkflow"));
    badge_->setObjectName(QStringLiteral("workflowBadge"));
    title_->setObjectName(QStringLiteral("workflowTitle"));
    counter_->setObjectName(QStringLiteral("workflowCounter"));
    subtitleLabel_->setObjectName(QStringLiteral("workflowSubtitle"));
    back_->setObjectName(QStringLiteral("workflowBack"));
    next_->setObjectName(QStringLiteral("workflowNext"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFixedSize(44, 44);
    subtitleLabel_->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("workflowHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 12, 16, 12);
    headerLayout->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(badge_);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title_);
    titles->addWidget(counter_);
    titleRow->addLayout(titles, 1);
    headerLayout->addLayout(titleRow);
    headerLayout->addWidget(subtitleLabel_);
    auto *barsLayout = new QHBoxLayout(bars_);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->setSpacing(6);
    for (int i = 0; i < stepCount(); ++i) {
        auto *bar = new QFrame(bars_);
        bar->setObjectName(QStringLiteral("workflowBar"));
        bar->setFixedHeight(4);
        barsLayout->addWidget(bar, 1);
        barList_.append(bar);
    }
    headerLayout->addWidget(bars_);
    layout->addWidget(header);

    // The body: the stack of step pages with, over it, the blocker of pointer input while busy.
    auto *body = new QWidget(this);
    // StackAll shows both widgets at once, one over the other; the default mode would hide
    // whichever is not current. The widget added first becomes the current one and lies on top, so
    // the blocker goes in before stack_.
    auto *bodyLayout = new QStackedLayout(body);
    bodyLayout->setStackingMode(QStackedLayout::StackAll);
    inputBlocker_ = new WorkflowInputBlocker(body);
    inputBlocker_->setObjectName(QStringLiteral("workflowInputBlocker"));
    bodyLayout->addWidget(inputBlocker_);
    bodyLayout->addWidget(stack_);
    for (int i = 0; i < stepCount(); ++i) {
        auto *area = new QScrollArea(stack_);
        area->setObjectName(QStringLiteral("workflow-step-%1").arg(i));
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kit::styleScrollBars(area);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        // The column is the row's only item, so width beyond its maximum is split between both
        // sides: a 1200 px view leaves 180 px left and right of the 840 px column.
        row->setContentsMargins(0, 0, 0, 0);
        auto *column = new QWidget(content);
        column->setMaximumWidth(workflowColumnWidth);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        QWidget *step = steps_.at(i);
        // The widget tree owns the step from here on, while steps_ keeps a bare pointer to it, so
        // a step must not be deleted elsewhere while the frame lives.
        step->setParent(column);
        columnLayout->addWidget(step);
        columnLayout->addWidget(new BelvantorFooter(column));
        columnLayout->addStretch(1);
        row->addWidget(column, 1, Qt::AlignTop);
        area->setWidget(content);
        // Pages are added in step order, so one index means the same step in stack_, areas_,
        // steps_ and barList_.
        stack_->addWidget(area);
        areas_.append(area);
    }
    layout->addWidget(body, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("workflowBottomBar"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 12);
    bottomLayout->setSpacing(12);
    bottomLayout->addWidget(back_);
    bottomLayout->addWidget(next_, 1);
    layout->addWidget(bottom);

    connect(back_, &QPushButton::clicked, this, [this] { goTo(current_ - 1); });
    // Bound last because refresh() uses the bars, the pages and the blocker, which must exist by
    // the time it runs.
    kit::bindTheme(this, [this] { refresh(); });
}

QWidget *AppWorkflow::stepPage(int index) const {
    return index >= 0 && index < stepCount() ? steps_[index] : nullptr;
}

QScrollArea *AppWorkflow::scrollArea(int index) const {
    return index >= 0 && index < areas_.size() ? areas_[index] : nullptr;
}

void AppWorkflow::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    refresh();
}

void AppWorkflow::setSubtitle(const QString &subtitle) {
    subtitle_ = subtitle;
    refresh();
}

// Asks no validation: Back and revealFirstError() may leave a step that is not valid, and only
// pressNext() consults validateStep_.
void AppWorkflow::goTo(int index) {
    if (busy_ || index < 0 || index >= stepCount())
        return;
    // Done before the page changes, since QStackedWidget would otherwise move the focus from the
    // outgoing page into the new one. Back and Next are descendants too and lose the focus as
    // well; a focus outside the frame is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    current_ = index;
    refresh();
}

void AppWorkflow::pressNext() {
    if (busy_)
        return;
    // With three steps, current_ 2 is the last. validateStep_ is not asked for it, so checking
    // that step is up to onSubmit_. Nothing here sets busy_ either; the owner reports a running
    // save through setBusy().
    if (current_ + 1 == stepCount()) {
        if (onSubmit_)
            onSubmit_();
        return;
    }
    // Without a validator each step counts as valid.
    if (validateStep_ && !validateStep_(current_))
        return;
    goTo(current_ + 1);
}

bool AppWorkflow::isFieldInError(const QWidget *widget) const {
    // form_ is a QPointer, so a form destroyed before the frame simply drops out of the test.
    // Fields other than AppTextField count only through the form.
    if (form_ && form_->hasError(widget))
        return true;
    const auto *text = qobject_cast<const AppTextField *>(widget);
    return text && !text->errorText().isEmpty();
}

QWidget *AppWorkflow::firstErrorIn(int index) const {
    return form_errors::firstWithin(stepPage(index),
                                    [this](const QWidget *widget) { return isFieldInError(widget); });
}

void AppWorkflow::revealFirstError() {
    for (int i = 0; i < stepCount(); ++i) {
        QWidget *target = firstErrorIn(i);
        if (!target)
            continue;
        // The page is switched first, so that the target lies on the visible page when it is
        // scrolled to. If the step is already shown, goTo() still clears the focus.
        goTo(i);
        form_errors::revealSoon(target, 0.2);
        return;
    }
}

// Sets every state-dependent property anew, so it can run at any time after construction and in
// any state.
void AppWorkflow::refresh() {
    const ColorScheme &colors = kit::colors(this);
    const int count = stepCount();
    stack_->setCurrentIndex(current_);
    // Padded to two digits: step index 0 gives "01", index 11 gives "12".
    badge_->setText(QStringLiteral("%1").arg(current_ + 1, 2, 10, QLatin1Char('0')));
    badge_->setFont(kit::font(TextStyle::titleMedium, 700));
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; }")
                              .arg(kit::css(colors.primary), kit::css(colors.onPrimary)));
    // A step without a title of its own shows an empty one.
    title_->setText(current_ < titles_.size() ? appText(this, titles_[current_]) : QString());
    kit::styleLabel(title_, colors.onSurface, kit::font(TextStyle::titleLarge));
    counter_->setText(QStringLiteral("%1 / %2").arg(current_ + 1).arg(count));
    kit::styleLabel(counter_, colors.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    subtitleLabel_->setText(subtitle_);
    subtitleLabel_->setVisible(!subtitle_.isEmpty());
    kit::styleLabel(subtitleLabel_, colors.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    for (int i = 0; i < barList_.size(); ++i) {
        // Bars up to and including the current step are filled: at index 1 of 4, two are filled
        // and two are not.
        const bool reached = i <= current_;
        barList_[i]->setProperty("reached", reached);
        barList_[i]->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 2px; }")
                                       .arg(kit::css(reached ? colors.primary : colors.outlineVariant)));
    }
    back_->setText(appText(this, QStringLiteral("Dib")));
    back_->setVisible(current_ > 0);
    back_->setEnabled(!busy_);
    const bool last = current_ + 1 == count;
    // The button stores this callback without a receiver object that would disconnect it, so the
    // guarded pointer makes a late call do nothing once the frame is gone.
    const QPointer<AppWorkflow> self(this);
    next_->setParams({appText(this, last ? QStringLiteral("Keydi") : QStringLiteral("Xiga")),
                      [self] {
                          if (self)
                              self->pressNext();
                      },
                      busy_});
    // The blocker covers only the body. The bottom bar lies outside it, so Back is disabled and
    // Next is given busy_ above.
    inputBlocker_->setVisible(busy_);
    if (busy_)
        inputBlocker_->raise();
}
