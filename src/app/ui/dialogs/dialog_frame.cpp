/*
 * Builds the dialog card once in the constructor and afterwards only changes stored state, which
 * drawFrame() turns into texts, colours and visible buttons. show() hands the frame to a navigator
 * and waits for the route's result. The default button runs the callback given to setSubmit(),
 * while cancel closes without a result. The busy flag from FrameHost decides whether the buttons
 * or the spinner show, and it blocks both buttons' handlers.
 */
#include "ui/dialogs/dialog_frame.h"

#include "core/localization.h"
#include "ui/forms/field_column.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/forms/form_error.h"
#include "ui/kit/kit_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

DialogFrame::DialogFrame(Params params, QWidget *parent) : FrameHost(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("dialogFrame"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    title_->setWordWrap(true);
    title_->setAlignment(params_.titleAlignment);
    // Without an icon the title goes straight into the column and titleIcon_ stays null, which
    // drawFrame() checks before it paints the icon.
    if (params_.titleIcon.isNull()) {
        layout->addWidget(title_);
    } else {
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(10);
        titleIcon_ = kit::plainLabel(this);
        titleIcon_->setObjectName(QStringLiteral("dialogTitleIcon"));
        titleRow->addWidget(titleIcon_);
        titleRow->addWidget(title_, 1);
        layout->addLayout(titleRow);
    }
    header_ = new QVBoxLayout;
    header_->setContentsMargins(0, 0, 0, 0);
    header_->setSpacing(12);
    layout->addLayout(header_);
    // The form's fields get a box of their own, so that setFields() can lay them out without
    // touching the header above or the failure line below.
    fieldsBox_ = new QWidget(this);
    auto *fields = new QVBoxLayout(fieldsBox_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    layout->addWidget(fieldsBox_);
    error_ = kit::wrappedLabel(this, "formError");
    layout->addWidget(error_);

    auto *buttons = buttons_ = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ =
        kit::textButton(QString(), {}, this, params_.critical ? &ColorScheme::error : &ColorScheme::primary);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // A destructive question without a field opens on its way out, not on the action.
    if (params_.destructive)
        Navigator::markSafeChoice(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (isBusy())
            return;
        // A slot on cancelled() may delete the dialog, so the pointer is checked before close() is
        // called on it.
        const QPointer<DialogFrame> self(this);
        emit cancelled();
        if (self)
            close();
    });
    buttons->addWidget(cancel_);
    spinner_ = new AppLoading(20, this);
    spinner_->setObjectName(QStringLiteral("dialog-busy"));
    buttons->addWidget(spinner_);
    default_ = new QPushButton(this);
    default_->setObjectName(QStringLiteral("confirmButton"));
    default_->setCursor(Qt::PointingHandCursor);
    default_->setDefault(true); // Enter in a one-line field presses it (the dialog route's rule)
    // Matches the style sheet in drawFrame(): 34 px of content plus a 3 px border above and below
    // make 40, and the 20 px radius rounds the ends fully.
    default_->setMinimumHeight(40);
    connect(default_, &QPushButton::clicked, this, [this] {
        if (!isBusy() && defaultEnabled_ && onSubmit_)
            onSubmit_();
    });
    buttons->addWidget(default_);
    layout->addLayout(buttons);
    // Comes last because drawFrame() uses the title, failure line, spinner and both buttons, which
    // must exist by then.
    kit::bindTheme(this, [this] { drawFrame(); });
}

// Takes ownership of `frame` in either case: without a navigator, navigatorFor() has already
// deleted it, so the caller must not use it after an empty result.
QCoro::Task<Navigator::Result> DialogFrame::show(QWidget *from, DialogFrame *frame) {
    Navigator *navigator = navigatorFor(from, frame);
    if (!navigator)
        co_return std::nullopt;
    DialogSettings settings;
    settings.name = frame->params_.routeName;
    // Both flags are needed: with dismissible true but closable false, a click on the scrim still
    // does not close the dialog.
    settings.barrierDismissible = frame->params_.dismissible && frame->params_.closable;
    settings.barrierLabel =
        frame->params_.scrimLabel.isEmpty() ? appText(from, frame->params_.title) : frame->params_.scrimLabel;
    settings.maxWidth = frame->params_.width;
    if (frame->params_.scrim.isValid())
        settings.barrierColor = frame->params_.scrim;
    // The guard reads the busy state at the moment of each attempt to close, so it follows tasks
    // that start after the dialog is shown.
    settings.mayPop = frame->idleGuard(frame->params_.closable);
    const Navigator::Result result = co_await navigator->showDialog(frame, settings);
    co_return result;
}

void DialogFrame::setTitle(const QString &title) {
    params_.title = title;
    drawFrame();
}

void DialogFrame::setFields(const QList<QWidget *> &fields) { placeFieldsInColumn(fieldsBox_, fields); }

void DialogFrame::setSubmit(const QString &label, std::function<void()> onSubmit) {
    submitLabel_ = label;
    onSubmit_ = std::move(onSubmit);
    QString shown = label;
    // Qt reads a single & in a button text as a shortcut mark; "Save & close" is set as "Save &&
    // close" and shows one &. The replacement works on a copy, so the stored label stays as given.
    default_->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&"))); // no shortcut letter
}

void DialogFrame::setDefaultShown(bool shown) {
    defaultShown_ = shown;
    // The default mark goes with the button, so that Enter is not tied to a button the dialog does
    // not offer.
    default_->setDefault(shown);
    drawFrame();
}

void DialogFrame::setDefaultEnabled(bool enabled) {
    if (defaultEnabled_ == enabled)
        return;
    defaultEnabled_ = enabled;
    drawFrame();
}

// Derives the whole look from the stored state and can be called again at any time. Setters change
// their field first and then call this, so the order in which they are used does not matter.
void DialogFrame::drawFrame() {
    const ColorScheme &c = kit::colors(this);
    // The error colour of a critical dialog wins over a titleInk function, and the scheme's text
    // colour is used when neither is given.
    const QColor titleInk = params_.critical ? c.error : params_.titleInk ? params_.titleInk(c) : c.onSurface;
    kit::styleLabel(title_, titleInk, kit::fontOfSize(params_.titlePixels, 700));
    if (titleIcon_)
        titleIcon_->setPixmap(kit::tinted(params_.titleIcon, 26, titleInk, devicePixelRatioF()));
    title_->setText(appText(this, params_.title));
    title_->setVisible(!params_.title.isEmpty());
    // Screen readers get the translated title, so this must follow the setText() above.
    setAccessibleName(title_->text());

    const QString error = errorText_.isEmpty() ? QString() : appText(this, errorText_);
    kit::showFormError(error_, error, kit::fontOfSize(13), this);

    cancel_->setText(appText(this, params_.cancelLabel));
    cancel_->setVisible(!isBusy() && !params_.cancelLabel.isEmpty());
    spinner_->setVisible(isBusy());
    // Shown and enabled are separate: an idle dialog with defaultEnabled_ false still shows the
    // button but greyed out, while defaultShown_ false removes it.
    default_->setVisible(!isBusy() && defaultShown_);
    default_->setEnabled(!isBusy() && defaultShown_ && defaultEnabled_);
    // As high as the text button beside it; wide enough for its label when focused (the focus ring
    // takes no room from the text).
    kit::setStyleSheetOnce(
        default_,
        QStringLiteral("QPushButton { background: %1; color: %2; border: 3px solid transparent;"
                       " border-radius: 20px; min-height: 34px; padding: 0 20px; font-weight: 600; }"
                       "QPushButton:focus { border-color: %3; outline: none; }")
            .arg(kit::css(params_.destructive ? c.error : c.primary),
                 kit::css(params_.destructive ? c.onError : c.onPrimary),
                 kit::css(c.dark ? c.onPrimary : c.inversePrimary)));
}
