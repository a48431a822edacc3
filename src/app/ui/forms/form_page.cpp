/*
 * Builds a scrolling form page and keeps it in step with one Params value. setParams,
 * setSourceTitles and the theme binding end in refresh, which pushes the current state into the
 * app bar, section, error line and submit button and then tries to install the back guard. The
 * guard is a coroutine that reads mayClose and hasChanges when it runs, so it needs no update when
 * their answers change. serviceFieldError stands apart and picks one translated message out of an
 * error map.
 */
#include "ui/forms/form_page.h"

#include "core/field_errors.h"
#include "core/localization.h"
#include "core/optional_json.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/forms/form_error.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The page's back guard: refused while saving; a page with changes asks whether to leave them.
QCoro::Task<bool> mayLeaveForm(QPointer<FormPage> page) {
    // The form may be gone while the guard is still registered; then nothing holds the navigation
    // back.
    if (!page)
        co_return true;
    if (!page->mayClose())
        co_return false;
    if (!page->hasChanges())
        co_return true;
    QString title = appText(page, QStringLiteral("Isbeddelada ma la tuuraa?"));
    QString message =
        appText(page, QStringLiteral("Isbeddelada aad samaysay lama kaydin. Haddii aad baxdo way lumayaan."));
    QString discard = appText(page, QStringLiteral("Tuur"));
    QString stay = appText(page, QStringLiteral("Sii joog"));
    // Destructive: the question opens on "stay".
    const bool leave = co_await AppDialog::confirm(page, std::move(title), std::move(message),
                                                   std::move(discard), std::move(stay), true);
    // The page can be destroyed or begin saving while the question is open, so both are checked
    // again after the co_await.
    co_return leave && page && page->mayClose();
}

} // namespace

// The key exists before the page because the constructor attaches it through setParams; it becomes
// the page's child afterwards and is deleted with it. `screen` must not have a layout yet, since a
// QWidget takes just one.
FormPage *FormPage::fillScreen(QWidget *screen, QIcon icon) {
    Params params;
    params.icon = std::move(icon);
    params.formKey = new FormKey;
    auto *page = new FormPage(params, screen);
    params.formKey->setParent(page);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

FormPage::FormPage(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsFormPage"));
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({QString(), {}, true}, this);
    layout->addWidget(appBar_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("formScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector names this one scroll area, so the rule does not cascade to widgets inside the
    // form.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea#formScroll { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("form"));
    auto *formLayout = new QVBoxLayout(form_);
    formLayout->setContentsMargins(16, 16, 16, 16);
    formLayout->setSpacing(0);

    fieldsBox_ = new QWidget;
    fieldsLayout_ = new QVBoxLayout(fieldsBox_);
    fieldsLayout_->setContentsMargins(0, 0, 0, 0);
    fieldsLayout_->setSpacing(fieldGap);
    section_ = new FormSection({QString(), QString(), QIcon(), fieldsBox_, nullptr}, form_);
    formLayout->addWidget(section_);
    // A widget rather than layout spacing, so that refresh can hide the gap together with the
    // error line.
    errorGap_ = new QWidget(form_);
    errorGap_->setFixedHeight(16);
    formLayout->addWidget(errorGap_);
    error_ = kit::wrappedLabel(form_, "formError");
    formLayout->addWidget(error_);
    formLayout->addSpacing(24);
    submit_ = new AppButton({}, form_);
    submit_->setObjectName(QStringLiteral("formSubmit"));
    formLayout->addWidget(submit_);
    formLayout->addWidget(new BelvantorFooter(form_));
    formLayout->addStretch(1);
    scroll_->setWidget(form_);
    // Has to follow setWidget, which turns autoFillBackground on for the widget it is given.
    form_->setAutoFillBackground(false); // the page shows through
    kit::styleScrollBars(scroll_);

    kit::bindTheme(this, [this] {
        translateTitles();
        refresh();
    });
    setParams(std::move(params));
}

void FormPage::setSourceTitles(QString title, QString sectionTitle, QString sectionSubtitle) {
    sourceTitles_ = {std::move(title), std::move(sectionTitle), std::move(sectionSubtitle)};
    translateTitles();
    refresh();
}

// Writes the translations into params_, where refresh reads them, so it has to run first. Once
// setSourceTitles was called the list has three entries, empty ones included, which keeps the
// indexes valid. setParams does not run this: starting from params() keeps the translated titles.
void FormPage::translateTitles() {
    if (sourceTitles_.isEmpty())
        return;
    const auto shown = [this](const QString &source) {
        return source.isEmpty() ? QString() : appText(this, source);
    };
    params_.title = shown(sourceTitles_.at(0));
    params_.sectionTitle = shown(sourceTitles_.at(1));
    params_.sectionSubtitle = shown(sourceTitles_.at(2));
}

void FormPage::setParams(Params params) {
    params_ = std::move(params);
    // The same fields again stay as they are (a field the form hid stays hidden).
    QList<QWidget *> held;
    for (const QPointer<QWidget> &field : fields_)
        held.append(field.data());
    // Order counts in this comparison: the same fields in another order are laid out again.
    if (held != params_.fields)
        kit::replaceWidgets(fieldsLayout_, 0, fields_, params_.fields);
    if (params_.formKey)
        params_.formKey->attach(form_);
    refresh();
}

void FormPage::refresh() {
    PageAppBar::Params bar = appBar_->params();
    bar.title = params_.title;
    bar.showBack = true;
    appBar_->setParams(bar);
    // Taken from the section instead of built anew: a fresh Params has a null child, and
    // FormSection::setParams would then discard fieldsBox_ with the fields in it.
    FormSection::Params section = section_->params();
    section.title = params_.sectionTitle.isEmpty() ? params_.title : params_.sectionTitle;
    section.subtitle = params_.sectionSubtitle;
    section.icon = params_.icon;
    section_->setParams(section);

    const QString error = params_.errorText.isEmpty() ? QString() : appText(this, params_.errorText);
    kit::showFormError(error_, error, kit::font(TextStyle::bodyMedium), this);
    errorGap_->setVisible(!error.isEmpty());

    submit_->setParams({params_.submitLabel, params_.onSubmit, params_.saving});
    installGuard();
}

// Finds the navigator page that is this form or contains it and sets the guard there. guardedPage_
// is recorded only when setPopGuard returns true, so after a refusal, or while there is no
// navigator, the next refresh or showEvent tries again.
void FormPage::installGuard() {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    for (QWidget *page : navigator->pages()) {
        if (page != this && !page->isAncestorOf(this))
            continue;
        if (guardedPage_ == page)
            return;
        // The guard belongs to `page`, which can outlive the form inside it, hence a QPointer and
        // not a captured `this`.
        const QPointer<FormPage> self(this);
        if (navigator->setPopGuard(page, [self] { return mayLeaveForm(self); }))
            guardedPage_ = page;
        return;
    }
}

void FormPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The form may have been placed in a navigator after its last refresh; being shown is another
    // chance to find it.
    installGuard();
}

// A line edit passes Enter on to its parents: Enter in a one-line field sends the form, as the submit
// button does, when it is enabled (a text of several lines keeps Enter for its new lines).
void FormPage::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    // Enter on the keypad carries KeypadModifier, which is masked out here, so it counts as plain
    // Enter; Shift+Enter keeps its modifier and goes to the base class.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !edit ||
        !form_->isAncestorOf(edit) || edit->isReadOnly()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the checks below, so an Enter that repeats from a held key or comes during
    // saving is swallowed here and does not reach the parents.
    event->accept();
    if (!event->isAutoRepeat() && !params_.saving && submit_->isEnabled() && submit_->isVisible())
        submit_->click();
}

std::optional<QString> serviceFieldError(const QObject *context, const OptionalJson &errors,
                                         const QString &field) {
    if (!errors)
        return std::nullopt;
    const QStringList messages = fieldMessagesOf(*errors, field);
    if (messages.isEmpty())
        return std::nullopt;
    // The check above guarantees a first element; further messages for the field are dropped.
    return appText(context, messages.front());
}
