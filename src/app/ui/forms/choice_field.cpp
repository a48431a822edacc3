#include "ui/forms/choice_field.h"
#include "ui/kit/combo_wheel.h"

#include "ui/kit/kit_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// A drop-down that cuts a chosen text too long for a narrow field with an ellipsis instead of
// clipping it mid-letter.
class ElidingComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Draws the frame and then the label, with the text shortened in the style option alone: the
    // item keeps its full text, so refresh() still compares whole texts.
    void paintEvent(QPaintEvent *) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        int room = field.width();
        // An icon takes its width and a gap of 4 from the text: a field 120 wide with a 16 wide
        // icon leaves 100.
        if (!option.currentIcon.isNull())
            room -= option.iconSize.width() + 4;
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, room);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

} // namespace

AppChoiceField::AppChoiceField(Params params, QWidget *parent)
    : QWidget(parent), label_(new QLabel(this)), icon_(new QLabel(this)), box_(new ElidingComboBox(this)),
      progress_(new QProgressBar(this)), error_(new QLabel(this)) {
    setObjectName(QStringLiteral("appChoiceField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setObjectName(QStringLiteral("fieldLabel"));
    // The label and the service's validation message are shown as they are, never as markup.
    label_->setTextFormat(Qt::PlainText);
    error_->setTextFormat(Qt::PlainText);
    box_->setObjectName(QStringLiteral("fieldChoice"));
    box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    kit::keepWheelForScrolling(box_);
    progress_->setObjectName(QStringLiteral("fieldLoading"));
    // An empty range makes the bar a busy indicator without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->setWordWrap(true);
    icon_->setFixedSize(20, 20);
    row_ = new QHBoxLayout;
    auto *row = row_;
    row->setSpacing(10);
    row->addWidget(icon_);
    row->addWidget(box_, 1);
    layout->addWidget(label_);
    layout->addLayout(row);
    layout->addWidget(progress_);
    layout->addWidget(error_);
    setFocusProxy(box_);
    connect(box_, &QComboBox::activated, this, [this](int index) {
        // The signal comes from the user's choice, also when the entry chosen is the current one.
        // The bounds keep an index without a choice from being read.
        if (filling_ || index < 0 || index >= params_.choices.size())
            return;
        choose(params_.choices.at(index).id);
    });
    kit::bindTheme(this, [this] { refresh(); });
    setParams(std::move(params));
}

void AppChoiceField::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

void AppChoiceField::setControl(QWidget *control) {
    if (control_)
        control_->deleteLater();
    control_ = control;
    if (control) {
        // Right after the hidden box, so the icon stays in front; an old control still waiting for
        // its deletion then stands behind the new one.
        row_->insertWidget(row_->indexOf(box_) + 1, control, 1);
        setFocusProxy(control);
    } else {
        setFocusProxy(box_);
    }
    refresh();
}

void AppChoiceField::choose(qint64 id) {
    // Stored before the signal, so a listener that asks value() gets the new id. The id need not
    // be among the choices.
    params_.value = id;
    validationError_.reset();
    refresh();
    emit chosen(id);
}

bool AppChoiceField::validate() {
    validationError_.reset();
    // An id of 0 passes too: the rule asks whether a value is set, not whether an entry matches
    // it.
    if (!params_.value && !params_.requiredMessage.isEmpty())
        validationError_ = params_.requiredMessage;
    refresh();
    return !validationError_;
}

void AppChoiceField::resetValidation() {
    validationError_.reset();
    refresh();
}

// The rule's message comes before the service's; once the user chooses, the rule's goes and the
// service's shows again if params_ still holds one.
QString AppChoiceField::errorText() const { return validationError_ ? *validationError_ : params_.errorText; }

void AppChoiceField::refresh() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium, 500));
    label_->setText(params_.label);
    label_->setVisible(!params_.label.isEmpty());
    box_->setAccessibleName(params_.label);
    box_->setFont(kit::font(TextStyle::bodyLarge));
    icon_->setPixmap(params_.icon.isNull()
                         ? QPixmap()
                         : kit::tinted(params_.icon, 20, c.onSurfaceVariant, devicePixelRatioF()));
    icon_->setVisible(!params_.icon.isNull() && !params_.loading);

    filling_ = true;
    int current = -1;
    // Equal counts are checked first, so the loop can't read past the choices. Unchanged entries
    // stay in place, and a new label or error doesn't rebuild the list.
    const bool same = box_->count() == params_.choices.size();
    bool unchanged = same;
    for (int i = 0; unchanged && i < box_->count(); ++i)
        unchanged = box_->itemText(i) == params_.choices.at(i).text &&
                    box_->itemData(i).toLongLong() == params_.choices.at(i).id;
    if (!unchanged) {
        box_->clear();
        for (const Choice &choice : params_.choices)
            box_->addItem(choice.text, choice.id);
    }
    // With no match current stays -1 and the placeholder shows; if an id occurs twice, the later
    // entry wins.
    for (int i = 0; i < params_.choices.size(); ++i)
        if (params_.value && params_.choices.at(i).id == *params_.value)
            current = i;
    box_->setCurrentIndex(current);
    box_->setPlaceholderText(params_.hint);
    box_->setEnabled(params_.enabled);
    filling_ = false;
    box_->setVisible(!control_ && !params_.loading);
    if (control_)
        control_->setVisible(!params_.loading);
    progress_->setVisible(params_.loading);
    kit::setStyleSheetOnce(progress_, QStringLiteral("QProgressBar { border: none; background: %1; }"
                                                     "QProgressBar::chunk { background: %2; }")
                                          .arg(kit::css(c.primaryContainer), kit::css(c.primary)));

    const QString error = errorText();
    kit::styleLabel(error_, c.error, kit::font(TextStyle::bodySmall));
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    // The arrow's area is drawn by the application's style sheet; an error only colours the border.
    kit::setStyleSheetOnce(box_, error.isEmpty() ? QString()
                                                 : QStringLiteral("QComboBox { border: 1px solid %1; }")
                                                       .arg(kit::css(c.error)));
}
