#pragma once

// What the kit's controls share: the colour roles of the theme that serves a widget, the text
// styles, a binding that re-applies a control's look when the theme or the language changes, and a
// few drawing helpers.

#include "ui/theme/app_theme.h"

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QEasingCurve;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ThemeProvider;

// The type scale of the theme, in logical pixels.
enum class TextStyle {
    headlineMedium, // 28
    headlineSmall,  // 24
    titleLarge,     // 22
    titleMedium,    // 16, weight 500
    titleSmall,     // 14, weight 500
    bodyLarge,      // 16
    bodyMedium,     // 14
    bodySmall,      // 12
    labelLarge,     // 14, weight 500
    labelMedium,    // 12, weight 500
    labelSmall,     // 11, weight 500
};

namespace kit {

int pixelSize(TextStyle style);
// The font of a text style; `weight` (100..900) replaces the style's own weight when given.
QFont font(TextStyle style, int weight = 0);
QFont fontOfSize(int pixels, int weight = 400);

// Whether the theme holder serving `widget` is in dark mode, and that theme.
bool isDark(const QWidget *widget);
const AppTheme &theme(const QWidget *widget);
const ColorScheme &colors(const QWidget *widget);

// Calls `apply` now, whenever the theme holder serving `widget` notifies (theme or language) and when
// the widget moves to a tree served by another holder. Lives as long as the widget.
void bindTheme(QWidget *widget, std::function<void()> apply);
// The standard ease-in-out curve of page and picture moves (cubic 0.42, 0, 0.58, 1).
const QEasingCurve &easeInOut();

// A colour as a style sheet value, with an optional opacity.
QString css(const QColor &color, double opacity = 1.0);
// A field's error: the message under the field (hidden when empty) and the field's border in the
// error colour while there is one.
void showFieldError(QLabel *label, QLineEdit *edit, const QString &error, const ColorScheme &colors);
// A text shown before what is typed in `edit` ("$ " before an amount), in the muted colour of the
// field's icons and following the theme; empty: none. The action is named "fieldPrefixText".
void setPrefixText(QLineEdit *edit, const QString &text);

// A label's text colour and font. The application style sheet colours every widget, so a label's
// own colour must come from its own style sheet. Setting what the label already has changes nothing
// (no new polish of its style on every refresh of a page).
void styleLabel(QLabel *label, const QColor &color, const QFont &font);
// The same, then shows `text` in the label.
void styleLabel(QLabel *label, const QColor &color, const QFont &font, const QString &text);
// A widget's own style sheet, set only when it differs from the one it has.
void setStyleSheetOnce(QWidget *widget, const QString &sheet);
// A control's font as part of its own style sheet (a check box's label), so that no new polish of the
// style brings back the font of its parent.
void styleControlFont(QWidget *widget, const QFont &font);
// The popup windows of the application (menus, the lists of drop-downs) get the rounded corners their
// style sheet draws: their square window is cut to the same shape. Installed once.
void roundPopupCorners();
// A label that shows its text as written: texts of the service or the user may hold markup, which is
// never interpreted. (setLabelText switches a label to rich text for its own escaped layout.)
QLabel *plainLabel(QWidget *parent = nullptr);
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr);
QLabel *plainLabel(QWidget *parent, const char *objectName);
// Marks `widget` as a page: the application style sheet paints its background as a page's.
void markAsPage(QWidget *widget);
// A plain label that wraps its text, named for tests and styling, with its text aligned as given (the
// label's own alignment when none is).
QLabel *wrappedLabel(QWidget *parent, const char *objectName, Qt::Alignment alignment = {});
QLabel *wrappedLabel(const QString &text, QWidget *parent, const char *objectName,
                     Qt::Alignment alignment = {});
// Plain text shown with a line height (1.0 = the font's own); wraps when the label wraps.
void setLabelText(QLabel *label, const QString &text, double lineHeight = 1.0,
                  Qt::Alignment alignment = Qt::AlignLeft);

// Thin, rounded scroll bars in the theme's colours for a scrolling area of the kit.
void styleScrollBars(QAbstractScrollArea *area);

// A one-colour icon drawn at `size` in `color` (the icon's own colours only give the shape).
QPixmap tinted(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio);

// The search glass at the start of a search box, drawn in the theme's muted ink and again on every
// theme change.
void addSearchGlass(QLineEdit *edit);

// A choice chip: an outlined pill, filled with the secondary container while it is the one chosen
// (checked), so that a row of chips shows which choice holds. Call again on a theme change.
void styleChoiceChip(QPushButton *chip);

// Takes a block of rows out of the page at once (hidden, no longer a child of its parent, so that no
// layout or search finds it) and deletes it on the next turn of the event loop: a rebuild may run
// inside a signal of one of its own rows, which must outlive that signal. Null does nothing.
void retireLater(QWidget *widget);

} // namespace kit
