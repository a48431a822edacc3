/*
 * Lets an owner pick the branch the session works with, and folds itself to zero height for anyone
 * else. The session holder is the source of the choice and the field merely mirrors it: refresh()
 * reads the user, the branches and the selected id, and rebuilds the list from them. It runs from
 * the theme and session callbacks and on each show. In the other direction, a pick by the user
 * goes through choose() to the holder.
 */
#include "pages/home/branch_selector.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

QIcon upDownIcon() { return outlineIcon(R"(<path d="M8 9l4-4 4 4M8 15l4 4 4-4"/>)"); }

// The drop-down drawn as a filled field: shop-front icon, the label over the chosen branch's name (or
// the label alone), the up-down opener. The wheel scrolls the page, never the choice.
class BranchField : public QComboBox {
public:
    explicit BranchField(QWidget *parent) : QComboBox(parent) {
        setObjectName(QStringLiteral("branchSelectorField"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The width hint comes from eight characters instead of the longest item, so a long branch
        // name cannot push the page wider; paintEvent() shortens it instead.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(8);
    }
    // Set by refresh() and painted by hand. Keeping it out of the items means each item is a real
    // branch.
    QString label;

protected:
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        painter.setPen(QPen(focused ? c.primary : c.outlineVariant, focused ? 2 : 1));
        painter.setBrush(c.surface);
        // The inset of 1 keeps the 2-pixel focus outline, which is centred on this edge, inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);

        const qreal ratio = devicePixelRatioF();
        const int iconY = (height() - 24) / 2;
        painter.drawPixmap(14, iconY, kit::tinted(kitIcon(KitIcon::store), 24, c.primary, ratio));
        painter.drawPixmap(width() - 14 - 24, iconY,
                           kit::tinted(upDownIcon(), 24, c.onSurfaceVariant, ratio));

        // Leaves 52 pixels on the left for the icon and 46 on the right for the opener and its
        // gaps: a field 300 wide gives 202 to the text. The lower bound of 1 keeps the area valid
        // in a very narrow field.
        const QRect textArea(52, 0, std::max(1, width() - 52 - 14 - 24 - 8), height());
        const QFont valueFont = kit::font(TextStyle::bodyLarge);
        if (currentIndex() < 0) {
            painter.setFont(valueFont);
            painter.setPen(c.onSurfaceVariant);
            painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(valueFont).elidedText(label, Qt::ElideRight, textArea.width()));
            return;
        }
        const QFont labelFont = kit::font(TextStyle::bodySmall);
        const QFontMetrics labelMetrics(labelFont);
        const QFontMetrics valueMetrics(valueFont);
        const int block = labelMetrics.height() + 4 + valueMetrics.height();
        // Centres both lines and their gap as one block: with line heights of 16 and 24 the block
        // is 44, so in a field 80 high it starts at 18.
        const int top = (height() - block) / 2;
        painter.setFont(labelFont);
        painter.setPen(focused ? c.primary : c.onSurfaceVariant);
        painter.drawText(QRect(textArea.left(), top, textArea.width(), labelMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         labelMetrics.elidedText(label, Qt::ElideRight, textArea.width()));
        painter.setFont(valueFont);
        painter.setPen(c.onSurface);
        painter.drawText(
            QRect(textArea.left(), top + labelMetrics.height() + 4, textArea.width(), valueMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            valueMetrics.elidedText(currentText(), Qt::ElideRight, textArea.width()));
    }
};

} // namespace

BranchSelector::BranchSelector(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("branchSelector"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = kit::column(this);
    field_ = new BranchField(this);
    layout->addWidget(field_);
    field_->hide();
    // Starts folded to match shown_ being false, because refresh() touches the height only when
    // that flag changes.
    setFixedHeight(0);
    // activated is sent for the user's picks, not for index changes made in code.
    connect(field_, &QComboBox::activated, this, &BranchSelector::choose);
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
}

QString BranchSelector::label() const { return static_cast<BranchField *>(field_)->label; }

QSize BranchSelector::sizeHint() const { return {0, shown_ ? heightFor(1.0) : 0}; }

void BranchSelector::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    refresh();
}

void BranchSelector::refresh() {
    // The owner test comes first, so the branches are read only for a signed-in owner.
    const bool shown = signedInUser(auth_).isOwner() && !auth_->branches().isEmpty();
    if (shown != shown_) {
        shown_ = shown;
        setFixedHeight(shown ? heightFor(1.0) : 0);
        field_->setVisible(shown);
        updateGeometry();
    }
    auto *field = static_cast<BranchField *>(field_);
    field->label = appText(this, QStringLiteral("Laanta aad maamulayso"));
    field->setAccessibleName(field->label);
    // Clearing and refilling move the current index; blocking keeps those passing values from
    // listeners.
    const QSignalBlocker blocker(field);
    field->clear();
    if (!shown) {
        field->update();
        return;
    }
    const std::optional<qint64> selected = auth_->selectedBranchId();
    int current = -1;
    for (const Branch &branch : auth_->branches()) {
        // count() before the item is added is the index it will get: with ids 4, 7 and 9 and 7
        // selected, current becomes 1.
        if (selected && branch.id == *selected)
            current = field->count();
        field->addItem(branch.name, QVariant::fromValue(branch.id));
    }
    // Needed even for -1, since a combo box selects its first item by itself when filled. It stays
    // -1 when nothing is selected or the selected id is not in the list.
    field->setCurrentIndex(current);
    field->update();
}

void BranchSelector::choose(int index) {
    if (!auth_ || index < 0)
        return;
    const qint64 id = field_->itemData(index).toLongLong();
    // Picking the current branch again changes nothing. With no branch selected the comparison is
    // false, so the first pick goes through.
    if (auth_->selectedBranchId() == id)
        return;
    auth_->selectBranch(id);
}
