#include "ui/forms/multiline_field.h"

#include "ui/kit/kit_style.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

AppMultilineField::AppMultilineField(Params params, QWidget *parent)
    : QWidget(parent), label_(kit::plainLabel(this)), edit_(new QPlainTextEdit(this)), error_(kit::plainLabel(this)),
      helper_(kit::plainLabel(this)) {
    setObjectName(QStringLiteral("appMultilineField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setObjectName(QStringLiteral("fieldLabel"));
    label_->setWordWrap(true);
    edit_->setObjectName(QStringLiteral("fieldInput"));
    edit_->setTabChangesFocus(true);
    edit_->setInputMethodHints(Qt::ImhMultiLine);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    helper_->setObjectName(QStringLiteral("fieldHelper"));
    helper_->setWordWrap(true);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addWidget(error_);
    layout->addWidget(helper_);
    setFocusProxy(edit_);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_)
            emit edited();
    });
    connect(edit_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void AppMultilineField::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

int AppMultilineField::shownLines() const {
    const int most = std::max(1, params_.lines);
    if (params_.minLines <= 0)
        return most;
    // A plain text's layout measures the document in lines (wrapped ones included).
    const int written = static_cast<int>(edit_->document()->documentLayout()->documentSize().height());
    return std::clamp(written, std::min(params_.minLines, most), most);
}

void AppMultilineField::fitHeight() {
    // The box is as high as its lines of text, and its padding and border as the style sheet gives
    // them. The height goes into the box's own style sheet, so that the style, which also sets a
    // least height for every text field, lays it out at that height exactly: a height set apart from
    // the style is overruled by the style's least height when the sheet is applied again, and the
    // field then reserves less room than the box takes.
    // The plain text box counts its last line as seen only with the document's margin and one more
    // pixel free below it; without them it offers a scroll bar for text that fits.
    const int margin = static_cast<int>(std::ceil(edit_->document()->documentMargin()));
    const int text = edit_->fontMetrics().lineSpacing() * shownLines() + 3 * margin + 1;
    QString sheet = QStringLiteral("QPlainTextEdit { min-height: %1px; max-height: %1px; }").arg(text);
    const QString error = errorText();
    if (!error.isEmpty())
        sheet += QStringLiteral("QPlainTextEdit { border: 1px solid %1; }"
                                "QPlainTextEdit:focus { border: 2px solid %1; }")
                     .arg(kit::css(kit::colors(this).error));
    kit::setStyleSheetOnce(edit_, sheet);
}

QString AppMultilineField::text() const { return edit_->toPlainText(); }

void AppMultilineField::setText(const QString &text) {
    settingText_ = true;
    edit_->setPlainText(text);
    settingText_ = false;
}

bool AppMultilineField::validate() {
    validationError_ = params_.validator ? params_.validator(text()) : std::nullopt;
    if (validationError_ && validationError_->isEmpty())
        validationError_.reset();
    refresh();
    return !validationError_;
}

void AppMultilineField::resetValidation() {
    validationError_.reset();
    refresh();
}

QString AppMultilineField::errorText() const {
    return validationError_ ? *validationError_ : params_.errorText;
}

void AppMultilineField::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 500));
    label_->setText(params_.label);
    label_->setVisible(!params_.label.isEmpty());
    edit_->setPlaceholderText(params_.hint);
    edit_->setAccessibleName(params_.label);
    edit_->setReadOnly(params_.readOnly);
    edit_->setFont(kit::font(TextStyle::bodyLarge));
    fitHeight();
    const QString error = errorText();
    kit::styleLabel(error_, c.error, kit::font(TextStyle::bodySmall));
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    kit::styleLabel(helper_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    helper_->setText(params_.helperText);
    helper_->setVisible(!params_.helperText.isEmpty() && error.isEmpty());
}
