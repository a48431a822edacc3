/*
 * Builds a bottom sheet from a grab handle, title, header, body, footer, failure line, spinner and
 * default button, stacked in that order. Rows and form fields enter the body through addRow(),
 * which keeps them above the stretch of a scrolling body. As in the dialog frame, setters store
 * state and drawFrame() shows it. show() puts the sheet on a navigator and waits for the result
 * that close() passes on.
 */
#include "ui/dialogs/sheet_frame.h"

#include "core/localization.h"
#include "ui/async/app_loading.h"
#include "ui/forms/form_error.h"
#include "ui/kit/kit_style.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The short rounded bar at the top of a sheet.
class SheetGrabHandle : public QWidget {
public:
    explicit SheetGrabHandle(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("sheetGrabHandle"));
        setFixedSize(40, 4);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::colors(this).outlineVariant);
        // A radius of 2 on a bar 4 px high makes both ends full half circles.
        painter.drawRoundedRect(rect(), 2, 2);
    }
};

} // namespace

SheetFrame::SheetFrame(Params params, QWidget *parent) : FrameHost(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("sheetFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(params_.margins);
    layout->setSpacing(params_.spacing);
    layout->addWidget(new SheetGrabHandle(this), 0, Qt::AlignHCenter);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("sheetTitle"));
    title_->setWordWrap(true);
    layout->addWidget(title_, 0, params_.titleAlignment);
    header_ = new QVBoxLayout;
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(params_.spacing);
    layout->addLayout(header_);

    auto *column = new QWidget(this);
    body_ = new QVBoxLayout(column);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(params_.spacing);
    if (params_.scrolling) {
        scroll_ = new QScrollArea(this);
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the first row, not the scroller
        // The stretch stays the last item and takes the spare height, so a few rows sit at the top
        // instead of spreading out; addRow() relies on it.
        body_->addStretch(1);
        scroll_->setWidget(column);
        scroll_->viewport()->setAutoFillBackground(false);
        // QScrollArea::setWidget() turns this property on, so it has to be switched off after that
        // call for the sheet's own background to show through.
        column->setAutoFillBackground(false);
        layout->addWidget(scroll_, 1);
    } else {
        layout->addWidget(column);
    }

    // From here on everything lies outside the scroll area, so the footer, failure line and
    // default button stay in place while the rows scroll.
    footer_ = new QVBoxLayout;
    footer_->setContentsMargins(0, 0, 0, 0);
    footer_->setSpacing(params_.spacing);
    layout->addLayout(footer_);
    error_ = kit::wrappedLabel(this, "formError");
    layout->addWidget(error_);
    spinner_ = new AppLoading(24, this);
    spinner_->setObjectName(QStringLiteral("sheet-busy"));
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    default_ = new QPushButton(this);
    default_->setObjectName(QStringLiteral("sheetDefaultButton"));
    default_->setCursor(Qt::PointingHandCursor);
    default_->setDefault(true); // Enter in a one-line field presses it (the sheet route's rule)
    default_->setMinimumHeight(48);
    connect(default_, &QPushButton::clicked, this, [this] {
        if (!isBusy() && onSubmit_)
            onSubmit_();
    });
    layout->addWidget(default_);
    // Bound after all children exist, since drawFrame() uses them.
    kit::bindTheme(this, [this] { drawFrame(); });
}

QCoro::Task<Navigator::Result> SheetFrame::show(QWidget *from, SheetFrame *frame,
                                                BottomSheetSettings settings) {
    Navigator *navigator = navigatorFor(from, frame);
    if (!navigator)
        co_return std::nullopt;
    // A label from the caller is kept; otherwise the translated title describes the scrim.
    if (settings.barrierLabel.isEmpty())
        settings.barrierLabel = appText(from, frame->params_.title);
    // Replaces a guard the caller may have put in `settings`, so that a busy sheet cannot be
    // closed through the route.
    settings.mayPop = frame->idleGuard();
    const Navigator::Result result = co_await navigator->showBottomSheet(frame, std::move(settings));
    co_return result;
}

// Does nothing while busy. An idle sheet that is not the top route cannot be popped; it is then
// deleted once control is back in the event loop, and `result` reaches nobody.
void SheetFrame::close(Navigator::Result result) {
    if (!isBusy() && !popWhenTop(std::move(result)))
        deleteLater();
}

void SheetFrame::setTitle(const QString &title) {
    params_.title = title;
    drawFrame();
}

void SheetFrame::addRow(QWidget *row) {
    // With two rows and the stretch, count() is 3 and the new row goes in at index 2, just before
    // the stretch. Without scrolling there is no stretch and the row goes at the end.
    body_->insertWidget(scroll_ ? body_->count() - 1 : body_->count(), row);
}

// Fields join the same body as other rows, below those added earlier and in the order of the list.
void SheetFrame::setFields(const QList<QWidget *> &fields) {
    for (QWidget *field : fields)
        addRow(field);
}

void SheetFrame::setSubmit(const QString &label, std::function<void()> onSubmit) {
    onSubmit_ = std::move(onSubmit);
    QString shown = label;
    default_->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&"))); // no shortcut letter
    // Needed because the button's visibility depends on onSubmit_: an empty callback hides it, a
    // real one brings it back.
    drawFrame();
}

void SheetFrame::reveal(QWidget *field) {
    // Only widgets inside the scrolled column can be brought into view; a null field, one in the
    // header or footer, or a sheet without scrolling is left as it is.
    if (scroll_ && field && scroll_->widget()->isAncestorOf(field))
        scroll_->ensureWidgetVisible(field);
}

void SheetFrame::drawFrame() {
    const ColorScheme &c = kit::colors(this);
    title_->setText(appText(this, params_.title));
    title_->setVisible(!params_.title.isEmpty());
    setAccessibleName(title_->text());
    const QString error = errorText_.isEmpty() ? QString() : appText(this, errorText_);
    kit::showFormError(error_, error, kit::fontOfSize(13), this);
    // A sheet without a submit callback, such as a plain list of rows, shows no default button
    // even when idle.
    const bool hasDefault = static_cast<bool>(onSubmit_);
    spinner_->setVisible(isBusy());
    default_->setVisible(hasDefault && !isBusy());
    default_->setEnabled(!isBusy());
    kit::setStyleSheetOnce(default_,
                           QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                          " border-radius: 12px; font-weight: 700; font-size: 15px; }")
                               .arg(kit::css(c.primary), kit::css(c.onPrimary)));
}
