/*
 * Ties a line edit to a TextController in both directions and shows the label, error and helper
 * text around it. Typing flows from the line edit to the controller; a text set on the controller
 * comes back through showText(), which goes round the input filter. New parameters, theme changes
 * and validation all end in refresh(), which writes the whole state to the child widgets. FormKey
 * reaches its fields by searching the attached widget, and AppFieldRow keeps its widgets in its
 * layout alone.
 */
#include "ui/kit/app_text_field.h"

#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

// Drops every character that does not match the pattern from what is typed or pasted, keeping the
// cursor after the characters that stay. Only the characters new since the last accepted text are
// checked: a text the page set keeps its other characters until the user removes them.
class TypedCharacterFilter : public QValidator {
public:
    explicit TypedCharacterFilter(QObject *parent) : QValidator(parent) {}

    const QRegularExpression &source() const { return source_; }
    // The pattern is kept as given so that refresh() can tell whether it changed, while the test
    // uses an anchored copy that must match the whole character. Unanchored, "[a-z]*" would find
    // an empty match in "7" and let it through.
    void setSource(const QRegularExpression &pattern) {
        source_ = pattern;
        pattern_ = QRegularExpression(QRegularExpression::anchoredPattern(pattern.pattern()),
                                      pattern.patternOptions());
    }
    // The text the field holds now, against which the next input is compared.
    void setAccepted(const QString &text) { accepted_ = text; }

    // With "A1" accepted and the pattern "[a-z]", pasting "x-y" after the A gives "Ax-y1" with the
    // cursor at 4. The prefix "A" and the suffix "1" are kept unchecked, "-" is dropped, and the
    // result is "Axy1" with the cursor at 3.
    State validate(QString &input, int &pos) const override {
        // The changed stretch: what lies between the prefix and the suffix the input shares with the
        // accepted text.
        const qsizetype shortest = std::min(input.size(), accepted_.size());
        qsizetype prefix = 0;
        while (prefix < shortest && input.at(prefix) == accepted_.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        // The suffix may not reach into the prefix, or characters would be counted twice: going
        // from "aa" to "aaa" the prefix takes 2, the suffix 0, and the third character is the one
        // checked.
        while (suffix < shortest - prefix &&
               input.at(input.size() - 1 - suffix) == accepted_.at(accepted_.size() - 1 - suffix))
            ++suffix;
        const qsizetype changedEnd = input.size() - suffix;
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar character = input.at(i);
            if (i < prefix || i >= changedEnd || pattern_.match(QString(character)).hasMatch())
                kept += character;
            else if (i < pos)
                --cursor;
        }
        input = kept;
        pos = cursor;
        // The input has been corrected in place, so whatever is left can be accepted.
        return Acceptable;
    }

private:
    QRegularExpression source_;
    QRegularExpression pattern_;
    QString accepted_;
};

} // namespace

AppTextField::AppTextField(Params params, QWidget *parent)
    : QWidget(parent), ownController_(new TextController(this)), label_(kit::plainLabel(this)),
      edit_(new QLineEdit(this)), error_(kit::plainLabel(this)), helper_(kit::plainLabel(this)) {
    setObjectName(QStringLiteral("appTextField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setObjectName(QStringLiteral("fieldLabel"));
    edit_->setObjectName(QStringLiteral("fieldInput"));
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    helper_->setObjectName(QStringLiteral("fieldHelper"));
    helper_->setWordWrap(true);
    helper_->hide();
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addWidget(error_);
    layout->addWidget(helper_);
    setFocusProxy(edit_);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (controller_)
            controller_->setText(text);
    });
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void AppTextField::setParams(Params params) {
    params_ = std::move(params);
    // Binding comes first: a filter that refresh() creates takes the line edit's text as accepted,
    // and by then that has to be the controller's text.
    bindController();
    refresh();
}

// A field given no controller uses its own. On a switch the new controller's text replaces the one
// shown.
void AppTextField::bindController() {
    TextController *wanted = params_.controller ? params_.controller : ownController_;
    if (wanted == controller_)
        return;
    QObject::disconnect(controllerLink_);
    controller_ = wanted;
    // The comparison ends the echo of typed text: without it, setText() would run on the user's
    // own input and move the cursor to the end.
    controllerLink_ = connect(wanted, &TextController::textChanged, this, [this](const QString &text) {
        if (edit_->text() != text)
            showText(text);
    });
    if (edit_->text() != wanted->text())
        showText(wanted->text());
}

void AppTextField::showText(const QString &text) {
    // A text of the page passes the input filter as it is.
    if (filter_)
        edit_->setValidator(nullptr);
    edit_->setText(text);
    if (filter_) {
        // The text is read back from the line edit, so that the next input is compared with what
        // the field really holds.
        static_cast<TypedCharacterFilter *>(filter_)->setAccepted(edit_->text());
        edit_->setValidator(filter_);
    }
}

QString AppTextField::text() const { return edit_->text(); }

// No validator, no message and an empty message all count as passing. The decoration's error text
// is shown but does not make this return false.
bool AppTextField::validate() {
    validationError_ = params_.validator ? params_.validator(edit_->text()) : std::nullopt;
    if (validationError_ && validationError_->isEmpty())
        validationError_.reset();
    refresh();
    return !validationError_;
}

// Clears the validator's message only; an error text from the decoration shows again.
void AppTextField::resetValidation() {
    validationError_.reset();
    refresh();
}

QString AppTextField::errorText() const {
    return validationError_ ? *validationError_ : params_.decoration.errorText;
}

// Runs many times over a field's life, so it reuses the filter and icon actions already there
// instead of adding new ones. It leaves the text itself alone.
void AppTextField::refresh() {
    const ColorScheme &c = kit::colors(this);
    const FieldDecoration &d = params_.decoration;
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 500));
    label_->setText(d.label);
    label_->setVisible(!d.label.isEmpty());
    edit_->setPlaceholderText(d.hint);
    edit_->setAccessibleName(d.label);
    edit_->setReadOnly(params_.readOnly);
    edit_->setEnabled(params_.enabled);
    edit_->setFont(kit::font(TextStyle::bodyLarge));
    edit_->setInputMethodHints(params_.inputHints);
    if (params_.inputFilter.pattern().isEmpty()) {
        if (filter_) {
            // The validator is detached before it is deleted, so the line edit holds no pointer to
            // it.
            edit_->setValidator(nullptr);
            delete filter_;
            filter_ = nullptr;
        }
    } else {
        auto *filter = static_cast<TypedCharacterFilter *>(filter_);
        if (!filter) {
            filter = new TypedCharacterFilter(this);
            filter->setSource(params_.inputFilter);
            // What the field already holds counts as accepted, so the first key press does not
            // strip characters the page put there.
            filter->setAccepted(edit_->text());
            // The filter is the context of the connection, which therefore ends when the filter is
            // deleted.
            connect(edit_, &QLineEdit::textChanged, filter,
                    [filter](const QString &text) { filter->setAccepted(text); });
            filter_ = filter;
            edit_->setValidator(filter_);
        } else if (filter->source() != params_.inputFilter) {
            // Only the pattern changes; the accepted text stays, so characters already shown are
            // not checked against the new pattern.
            filter->setSource(params_.inputFilter);
        }
    }

    // Takes the action pointer by reference, so that creating or deleting the action also updates
    // prefix_ or suffix_. Deleting an action removes its icon from the line edit.
    const auto iconAction = [this](QAction *&action, const QIcon &icon, QLineEdit::ActionPosition position,
                                   const QColor &color) {
        if (icon.isNull()) {
            delete action;
            action = nullptr;
            return;
        }
        const QIcon shown(kit::tinted(icon, 20, color, devicePixelRatioF()));
        if (action)
            action->setIcon(shown);
        else
            action = edit_->addAction(shown, position);
    };
    iconAction(prefix_, d.prefixIcon, QLineEdit::LeadingPosition, c.onSurfaceVariant);
    iconAction(suffix_, d.suffixIcon, QLineEdit::TrailingPosition, c.onSurfaceVariant);
    kit::setPrefixText(edit_, d.prefixText);

    kit::showFieldError(error_, edit_, errorText(), c);
    kit::styleLabel(helper_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    helper_->setText(d.helperText);
    helper_->setVisible(!d.helperText.isEmpty() && errorText().isEmpty());
}

// Without a form, or once the form has been destroyed, there is nothing to fail and the result is
// true.
bool FormKey::validate() {
    if (!form_)
        return true;
    bool valid = true;
    // The call stands before `valid` in the condition on purpose: the other way round, the first
    // failure would skip the validators of the fields after it.
    for (AppTextField *field : form_->findChildren<AppTextField *>())
        valid = field->validate() && valid;
    return valid;
}

void FormKey::reset() {
    if (!form_)
        return;
    for (AppTextField *field : form_->findChildren<AppTextField *>())
        field->resetValidation();
}

AppFieldRow::AppFieldRow(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appFieldRow"));
    // The layout installs itself on this widget and has to exist before setParams(), which works
    // through layout().
    auto *layout = new FieldRowLayout(breakpoint, gap, this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Q_UNUSED(layout);
    setParams(std::move(params));
}

// Widgets in both the old and the new list survive and are only put in their new order. One left
// out is deleted, so callers must drop their pointers to it.
void AppFieldRow::setParams(Params params) {
    QLayout *row = layout();
    const QList<QWidget *> old = fields();
    for (QWidget *widget : old) {
        row->removeWidget(widget);
        if (!params.children.contains(widget)) {
            widget->hide();
            // Without its parent, the widget is no longer found by a FormKey search in the time
            // before it is deleted.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    for (QWidget *widget : params.children) {
        if (!widget)
            continue;
        row->addWidget(widget);
        widget->show();
    }
}

QList<QWidget *> AppFieldRow::fields() const {
    QList<QWidget *> result;
    for (int i = 0; i < layout()->count(); ++i)
        if (QWidget *widget = layout()->itemAt(i)->widget())
            result.append(widget);
    return result;
}
