/*
 * Turns the theme into what widgets need: fonts, style-sheet colours, tinted pixmaps and
 * ready-made labels and fields. Colours are looked up through the ThemeProvider that serves a
 * widget, so a look has to be applied again when the theme changes. bindTheme does that: it runs a
 * function at once, then whenever the provider reports a change or the widget comes under another
 * provider. Scroll bars, the search glass and the prefix text bind themselves, while
 * styleChoiceChip and showFieldError style once per call and leave the repeat to the caller.
 */
#include "ui/kit/kit_style.h"

#include <QAction>
#include <QEasingCurve>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

#include "data/settings/theme_provider.h"
#include "ui/kit/kit_icons.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <utility>

namespace {

struct StyleSpec {
    int pixels;
    int weight;
};

StyleSpec specOf(TextStyle style) {
    switch (style) {
    case TextStyle::headlineMedium:
        return {28, 400};
    case TextStyle::headlineSmall:
        return {24, 400};
    case TextStyle::titleLarge:
        return {22, 400};
    case TextStyle::titleMedium:
        return {16, 500};
    case TextStyle::titleSmall:
        return {14, 500};
    case TextStyle::bodyLarge:
        return {16, 400};
    case TextStyle::bodyMedium:
        return {14, 400};
    case TextStyle::bodySmall:
        return {12, 400};
    case TextStyle::labelLarge:
        return {14, 500};
    case TextStyle::labelMedium:
        return {12, 500};
    case TextStyle::labelSmall:
        return {11, 500};
    }
    // Reached only by a value outside the enum, which gets the look of bodyMedium.
    return {14, 400};
}

// Follows the theme holder that serves a widget and re-applies the widget's look on its notices.
class ThemeBinding : public QObject {
public:
    // The binding is a child of the widget and dies with it, so its widget pointer stays valid.
    // The function runs inside this constructor: whatever it captures must be ready before
    // bindTheme is called.
    ThemeBinding(QWidget *widget, std::function<void()> apply)
        : QObject(widget), widget_(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
        rebind(true);
    }

protected:
    // A new parent can bring another provider. When an ancestor is moved instead, this widget gets
    // no ParentChange of its own, so Show is a second chance to look. The events are only watched,
    // never consumed.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
            rebind(false);
        return false;
    }

private:
    void rebind(bool force) {
        ThemeProvider *provider = ThemeProvider::of(widget_);
        // Only a different provider costs a new styling, so showing a widget again is cheap. The
        // old link is cut first, or notices from the former provider would still restyle the
        // widget.
        if (provider != provider_) {
            QObject::disconnect(link_);
            provider_ = provider;
            if (provider)
                link_ = connect(provider, &ThemeProvider::changed, this, [this] { apply_(); });
            force = true;
        }
        if (force)
            apply_();
    }

    QWidget *widget_;
    std::function<void()> apply_;
    QPointer<ThemeProvider> provider_;
    QMetaObject::Connection link_;
};

} // namespace

namespace kit {

int pixelSize(TextStyle style) { return specOf(style).pixels; }

QFont font(TextStyle style, int weight) {
    const StyleSpec spec = specOf(style);
    // labelLarge alone gives 14 pixels at weight 500; with a weight of 700 it keeps the 14 and
    // drops the 500.
    return fontOfSize(spec.pixels, weight > 0 ? weight : spec.weight);
}

QFont fontOfSize(int pixels, int weight) {
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

bool isDark(const QWidget *widget) {
    const ThemeProvider *provider = ThemeProvider::of(widget);
    // A widget that no provider serves counts as light.
    return provider && provider->isDarkMode();
}

const AppTheme &theme(const QWidget *widget) { return AppTheme::forMode(isDark(widget)); }

const ColorScheme &colors(const QWidget *widget) { return theme(widget).colors; }

void bindTheme(QWidget *widget, std::function<void()> apply) {
    if (widget && apply)
        new ThemeBinding(widget, std::move(apply));
}

const QEasingCurve &easeInOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        // Two control points and the end; the start at (0,0) is implied. The control points mirror
        // each other, so half the time gives half the way, with both ends slow.
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve;
}

QString css(const QColor &color, double opacity) {
    // The opacity scales the colour's own alpha: opaque black at 0.08 gives rgba(0, 0, 0, 0.080).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * opacity, 'f', 3));
}

void styleLabel(QLabel *label, const QColor &color, const QFont &font) {
    setStyleSheetOnce(label, QStringLiteral("color: %1; background: transparent;").arg(css(color)));
    // Equal fonts are not enough: a label that merely inherits this font would follow its parent's
    // next change, so the font is also set when the label has none of its own.
    if (!label->testAttribute(Qt::WA_SetFont) || label->font() != font)
        label->setFont(font);
}

void styleLabel(QLabel *label, const QColor &color, const QFont &font, const QString &text) {
    styleLabel(label, color, font);
    label->setText(text);
}

void setStyleSheetOnce(QWidget *widget, const QString &sheet) {
    // Qt styles the widget afresh on every call, even for the same text; the test saves that work.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

void styleControlFont(QWidget *widget, const QFont &font) {
    // A font sized in points reports a pixel size of -1, so QFontInfo works out the pixels.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    setStyleSheetOnce(widget, QStringLiteral("%1 { font-size: %2px; font-weight: %3; }")
                                  .arg(QString::fromLatin1(widget->metaObject()->className()))
                                  .arg(pixels)
                                  .arg(font.weight()));
    if (!widget->testAttribute(Qt::WA_SetFont) || widget->font() != font)
        widget->setFont(font);
}

namespace {

// Cuts menus and drop-down lists to the rounded shape of their style sheet (16 pixels).
class PopupRounder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // As a filter on the application this sees the events of all its widgets, so the cheap
        // type test stands first. isWidgetType is what makes the static_cast below valid.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const bool popup = widget->isWindow() && widget->windowType() == Qt::Popup &&
                               (widget->inherits("QMenu") || widget->inherits("QComboBoxPrivateContainer"));
            if (popup) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(widget->rect()), 16, 16);
                // The mask does not grow with the window, which is why a Resize cuts it again.
                widget->setMask(QRegion(shape.toFillPolygon().toPolygon()));
            }
        }
        return false;
    }
};

} // namespace

void roundPopupCorners() {
    static PopupRounder *rounder = nullptr;
    // A second filter would only repeat the cutting. Before the application exists nothing is
    // stored, so a later call can still install it.
    if (rounder || !qApp)
        return;
    rounder = new PopupRounder(qApp);
    qApp->installEventFilter(rounder);
}

QLabel *plainLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = plainLabel(parent);
    label->setText(text);
    return label;
}

QLabel *plainLabel(QWidget *parent, const char *objectName) {
    auto *label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

void markAsPage(QWidget *widget) {
    widget->setProperty("role", QStringLiteral("page"));
    // Without this a QWidget subclass does not paint the background a style sheet gives it.
    widget->setAttribute(Qt::WA_StyledBackground);
}

QLabel *wrappedLabel(QWidget *parent, const char *objectName, Qt::Alignment alignment) {
    auto *label = plainLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    if (alignment)
        label->setAlignment(alignment);
    return label;
}

QLabel *wrappedLabel(const QString &text, QWidget *parent, const char *objectName, Qt::Alignment alignment) {
    QLabel *label = wrappedLabel(parent, objectName, alignment);
    label->setText(text);
    return label;
}

void setLabelText(QLabel *label, const QString &text, double lineHeight, Qt::Alignment alignment) {
    label->setAlignment(alignment | Qt::AlignTop);
    if (lineHeight <= 1.0) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return;
    }
    const QFont f = label->font();
    // The line height is a multiple of the label's font size, so the font must be set before the
    // text: 14 pixels at 1.5 gives 21.
    const int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    const QString align = alignment & Qt::AlignHCenter ? QStringLiteral("center")
                          : alignment & Qt::AlignRight ? QStringLiteral("right")
                                                       : QStringLiteral("left");
    // Escaping comes before the line breaks go in, or the break tags would be escaped too.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    label->setTextFormat(Qt::RichText);
    // The text goes in with the last arg call, so a %1 inside it is not taken for a place marker.
    label->setText(QStringLiteral("<p style=\"margin:0; line-height:%1px\" align=\"%2\">%3</p>")
                       .arg(qRound(size * lineHeight))
                       .arg(align, body));
}

void styleScrollBars(QAbstractScrollArea *area) {
    bindTheme(area, [area] {
        const ColorScheme &c = colors(area);
        const QString sheet =
            QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                           "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
                           "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px;"
                           " min-width: 32px; }"
                           "QScrollBar::handle:hover { background: %2; }"
                           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(css(c.onSurfaceVariant, 0.35), css(c.onSurfaceVariant, 0.6));
        // Set on the bars and not on the area, whose sheet would reach the widgets inside it as
        // well.
        area->verticalScrollBar()->setStyleSheet(sheet);
        area->horizontalScrollBar()->setStyleSheet(sheet);
    });
}

QPixmap tinted(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio) {
    // The same few icons are tinted again and again (every button, row and page built): each tint is
    // drawn once and kept, by the icon, its size, colour and pixel ratio.
    const QString key = QStringLiteral("kit-tint/%1/%2/%3/%4")
                            .arg(icon.cacheKey())
                            .arg(size)
                            .arg(color.rgba())
                            .arg(devicePixelRatio);
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return kept;
    // A size of 20 at a ratio of 1.5 makes 30 device pixels; the ratio set on the pixmap below
    // still lets it lay out as 20.
    const int device = qRound(size * devicePixelRatio);
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!icon.isNull()) {
        QPainter painter(&image);
        icon.paint(&painter, QRect(0, 0, device, device));
        // SourceIn keeps the alpha already drawn and replaces the colour, so the icon's own colour
        // does not matter and its soft edges stay.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void addSearchGlass(QLineEdit *edit) {
    QAction *glass = edit->addAction(kitIcon(KitIcon::search), QLineEdit::LeadingPosition);
    glass->setObjectName(QStringLiteral("searchGlass"));
    // The edit owns the action, so the plain pointer can be captured.
    bindTheme(edit, [edit, glass] {
        glass->setIcon(QIcon(
            tinted(kitIcon(KitIcon::search), 20, colors(edit).onSurfaceVariant, edit->devicePixelRatioF())));
    });
}

void styleChoiceChip(QPushButton *chip) {
    const ColorScheme &c = colors(chip);
    chip->setFont(font(TextStyle::labelLarge));
    // The checked rule stands last because the later of two equally specific rules wins: a checked
    // chip keeps its fill under the mouse.
    setStyleSheetOnce(
        chip, QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                             " border-radius: 8px; min-height: 32px; max-height: 32px; padding: 0 14px; }"
                             "QPushButton:hover { background: %3; }"
                             "QPushButton:focus { border: 2px solid %4; }"
                             "QPushButton:checked { background: %5; color: %6; border: 1px solid %5; }")
                  .arg(css(c.onSurfaceVariant), css(c.outline), css(c.onSurface, 0.08), css(c.primary),
                       css(c.secondaryContainer), css(c.onSecondaryContainer)));
}

// An empty error hides the label and clears the edit's style sheet, so a sheet set on the edit
// elsewhere does not survive a call. Inside, colors is the parameter, which hides the function of
// that name.
void showFieldError(QLabel *label, QLineEdit *edit, const QString &error, const ColorScheme &colors) {
    styleLabel(label, colors.error, font(TextStyle::bodySmall));
    label->setText(error);
    label->setVisible(!error.isEmpty());
    edit->setStyleSheet(error.isEmpty() ? QString()
                                        : QStringLiteral("QLineEdit { border: 1px solid %1; }"
                                                         "QLineEdit:focus { border: 2px solid %1; }")
                                              .arg(css(colors.error)));
}

} // namespace kit

namespace kit {

void setPrefixText(QLineEdit *edit, const QString &text) {
    QAction *shown = nullptr;
    // The prefix lives as an action of the edit and is found again by its object name, so no other
    // record of it is kept.
    for (QAction *action : edit->actions())
        if (action->objectName() == QLatin1String("fieldPrefixText"))
            shown = action;
    if (text.isEmpty()) {
        // Deleting the action also takes it off the edit; with no prefix there, deleting null does
        // nothing.
        delete shown;
        return;
    }
    if (shown) {
        shown->setText(text);
        return;
    }
    shown = new QAction(edit);
    shown->setObjectName(QStringLiteral("fieldPrefixText"));
    shown->setText(text);
    edit->addAction(shown, QLineEdit::LeadingPosition);
    // The binding lives as long as the edit, but the action goes when the prefix is emptied. The
    // QPointer is null from then on, and the function returns early.
    const QPointer<QAction> painted(shown);
    bindTheme(edit, [edit, painted] {
        if (!painted)
            return;
        const int size = edit->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, edit);
        const qreal ratio = edit->devicePixelRatioF();
        QPixmap pixmap(QSize(size, size) * ratio);
        // Set before painting, so that the painter works in logical units: 16 at a ratio of 2 is
        // 32 device pixels, still drawn in a 16 by 16 box.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(colors(edit).onSurfaceVariant);
        painter.setFont(edit->font());
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, painted->text().trimmed());
        painter.end();
        painted->setIcon(QIcon(pixmap));
    });
}

// The widget leaves its parent at once but is destroyed only when control returns to the event
// loop, so it may be retired from a slot that its own signal called.
void retireLater(QWidget *widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace kit
