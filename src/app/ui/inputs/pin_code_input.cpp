/*
 * Collects the digits of a code from keys, input methods, the clipboard and program calls and
 * paints them as a centred row of cells. Typed and pasted text goes through enter, which filters
 * and cuts it, and then to change; setCode and Backspace call change directly. Only change writes
 * code_, so the accessible description, the repaint and the signals stay in step with it.
 * Throughout, code_ holds nothing but the digits 0 to 9 and at most cells_ of them.
 */
#include "ui/inputs/pin_code_input.h"

#include "ui/kit/kit_style.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {
// The range test is used instead of QChar::isDigit, which would also let digits of other scripts
// through. "12-3 4" gives "1234".
QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}
} // namespace

// At least one cell is kept, so the division by cells_ in cellWidth never meets zero.
PinCodeInput::PinCodeInput(int cells, QWidget *parent) : QWidget(parent), cells_(std::max(1, cells)) {
    setObjectName(QStringLiteral("pinCodeInput"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhDigitsOnly);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    kit::bindTheme(this, [this] { update(); });
}

void PinCodeInput::setCode(const QString &code) { change(digitsOf(code).left(cells_), false); }

void PinCodeInput::setErrorShown(bool shown) {
    if (errorShown_ == shown)
        return;
    errorShown_ = shown;
    update();
}

int PinCodeInput::cellWidth() const {
    // The gaps come off before the width is shared out: with 6 cells a width of 340 gives (340 -
    // 40) / 6 = 50, and 500 gives 76, cut to 56.
    return std::clamp((width() - gap * (cells_ - 1)) / cells_, minCellWidth, maxCellWidth);
}

QRect PinCodeInput::cellRect(int index) const {
    const int cell = cellWidth();
    const int total = cell * cells_ + gap * (cells_ - 1);
    // Space left over by the clamp is split between both sides. With 6 cells and a width of 500
    // the row is 376 wide and starts at 62, so index 2 starts at 62 + 2 * 64 = 190.
    const int left = (width() - total) / 2;
    return QRect(left + index * (cell + gap), 0, cell, cellHeight);
}

QSize PinCodeInput::sizeHint() const { return {maxCellWidth * cells_ + gap * (cells_ - 1), cellHeight}; }

QSize PinCodeInput::minimumSizeHint() const {
    return {minCellWidth * cells_ + gap * (cells_ - 1), cellHeight};
}

bool PinCodeInput::enter(const QString &text, bool replace) {
    const QString digits = digitsOf(text);
    if (digits.isEmpty())
        return false;
    // A whole code pasted replaces what was there; anything else is added after it.
    const QString next =
        replace && digits.size() >= cells_ ? digits.left(cells_) : (code_ + digits).left(cells_);
    // Digits typed into a full row are cut off again and end here, as does pasting the same full
    // code twice; no signal is sent.
    if (next == code_)
        return false;
    change(next, true);
    return true;
}

void PinCodeInput::change(const QString &code, bool byUser) {
    if (code == code_)
        return;
    // The new code is stored before the signals go out, so a slot that calls code() sees it.
    // completed comes after codeChanged and needs byUser, so a code set by the program does not
    // count as entered.
    code_ = code;
    setAccessibleDescription(code_);
    update();
    emit codeChanged(code_);
    if (byUser && code_.size() == cells_)
        emit completed(code_);
}

void PinCodeInput::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Paste)) {
        enter(QGuiApplication::clipboard()->text(), true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (!code_.isEmpty())
            change(code_.chopped(1), true);
        event->accept();
        return;
    }
    // Keys without printable text, such as the arrows or Escape, go on to the base class; a
    // printable one is accepted even when enter takes nothing from it.
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        enter(text, false); // letters and a digit past the last cell are refused
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinCodeInput::inputMethodEvent(QInputMethodEvent *event) {
    if (!event->commitString().isEmpty())
        enter(event->commitString(), false);
    event->accept();
}

QVariant PinCodeInput::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhDigitsOnly);
    case Qt::ImCursorRectangle:
        // With every cell filled the next index would lie past the row, so the last cell is
        // reported.
        return cellRect(std::min<int>(code_.size(), cells_ - 1));
    case Qt::ImEnabled:
        return true;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void PinCodeInput::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// The one action a code field needs from its menu.
void PinCodeInput::contextMenuEvent(QContextMenuEvent *event) {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The toolkit's own label, which the Somali translator of Qt's texts knows.
    QAction *paste = menu->addAction(tr("Paste"));
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    connect(paste, &QAction::triggered, this, [this] { enter(QGuiApplication::clipboard()->text(), true); });
    menu->popup(event->globalPos()); // no nested event loop
}

void PinCodeInput::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    update();
}

void PinCodeInput::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void PinCodeInput::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(kit::font(TextStyle::titleLarge, 600));
    const int next = std::min<int>(code_.size(), cells_ - 1);
    for (int i = 0; i < cells_; ++i) {
        // The pen is centred on the box's edge, so the inset of 1 keeps a 2-pixel border inside
        // the cell.
        const QRectF box = QRectF(cellRect(i)).adjusted(1, 1, -1, -1);
        const bool filled = i < code_.size();
        const bool current = hasFocus() && i == next;
        QColor border = c.outline;
        qreal borderWidth = 1;
        if (errorShown_) {
            border = c.error;
            borderWidth = current ? 2 : 1.5;
        } else if (current) {
            border = c.primary;
            borderWidth = 2;
        }
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(filled ? c.primaryContainer : c.surfaceContainerLowest);
        painter.drawRoundedRect(box, 12, 12);
        if (filled) {
            painter.setPen(c.onPrimaryContainer);
            painter.drawText(box, Qt::AlignCenter, QString(code_.at(i)));
        }
    }
}
