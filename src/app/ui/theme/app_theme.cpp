/*
 * Turns the seed colour's hue and a brightness into the application's look. The hue goes through
 * tables of lightness values to become a ColorScheme, build replaces a few of its roles with fixed
 * colours, and the result feeds both a QPalette and a style sheet. That order matters, because
 * both outputs copy the colours as text or values and do not notice later changes to the scheme.
 * The light and dark themes are built separately and kept for the rest of the program.
 */
#include "ui/theme/app_theme.h"

// Only the hue of this colour, about 216 degrees or 0.6 of the circle, reaches the generated
// roles. The light primary in build is a literal of its own, so a new seed has to be matched there
// by hand.
const QColor AppTheme::seed = QColor(0x0A, 0x32, 0x6D);

namespace {

// A colour of the seed's hue at tone t (0 black .. 100 white) with the given saturation.
QColor tone(double hue, double saturation, int t) {
    // This is HSL lightness, so 0 gives black and 100 gives white whatever the saturation.
    // Dividing by 100.0 keeps the fraction: tone 40 becomes 0.4, where an integer division would
    // give 0.
    return QColor::fromHslF(static_cast<float>(hue), static_cast<float>(saturation),
                            static_cast<float>(t / 100.0));
}

// Fixes a hue and a saturation so that a role needs only a tone: primary(40) is the seed's hue at
// lightness 0.4.
struct Palette {
    double hue;
    double saturation;
    QColor operator()(int t) const { return tone(hue, saturation, t); }
};

// Needed wherever a colour is translucent, since QColor::name() writes #rrggbb and drops the
// alpha. The opacity multiplies the colour's own alpha, so an opaque colour at 0.38 ends in 0.380.
// QString::number ignores the locale and writes a decimal point.
QString rgba(const QColor &c, double opacity = 1.0) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF() * opacity, 'f', 3));
}

// Appends one rule after another. Between rules of equal specificity the later one wins, so moving
// a line can change the look. Selectors on the role property are matched when a widget is
// polished; a role set after that shows only once the style is applied again.
QString styleSheetFor(const ColorScheme &c, const QColor &page) {
    QString s;
    s += QStringLiteral("QWidget { color: %1; }\n").arg(c.onSurface.name());
    s += QStringLiteral("QWidget#page, QWidget[role=\"page\"] { background: %1; }\n").arg(page.name());
    // In a style sheet min-height counts the content alone, so a field is at least 28 + 2 * 10 + 2
    // * 1 = 50 pixels high.
    s += QStringLiteral(
             "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {"
             " background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 10px 12px;"
             " min-height: 28px; }\n")
             .arg(c.surfaceContainerLowest.name(), c.onSurface.name(), c.outlineVariant.name());
    // A drop-down's arrow sits inside its rounded field, on no box of its own.
    s += QStringLiteral("QComboBox { padding-right: 36px; }\n"
                        "QComboBox::drop-down { subcontrol-origin: padding;"
                        " subcontrol-position: center right; width: 36px; border: none;"
                        " background: transparent; }\n"
                        "QComboBox::down-arrow { image: url(:/assets/images/controls/drop_down_arrow_%1.svg);"
                        " width: 20px; height: 20px; }\n")
             .arg(c.dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // The focus state makes these selectors more specific than the plain ones above, so only the
    // border changes and the radius, padding and colours stay.
    s += QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus,"
                        " QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus { border: 2px solid %1; }\n")
             .arg(c.primary.name());
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                        " min-height: 52px; min-width: 48px; padding: 0 20px; font-weight: 600; }\n")
             .arg(c.primary.name(), c.onPrimary.name());
    // The focus ring inside the filled buttons, in a tone that stands out from the fill.
    s += QStringLiteral("QPushButton:focus { border: 3px solid %1; outline: none; }\n")
             .arg((c.dark ? c.onPrimary : c.inversePrimary).name());
    // The ring around the control that has the keyboard focus (ui/theme/focus_ring.h).
    s += QStringLiteral("QWidget#focusRing { color: %1; background: transparent; }\n").arg(c.primary.name());
    // The fill and label are the text colour at 12 and 38 percent, so what lies behind the button
    // shows through in both themes.
    s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
             .arg(rgba(c.onSurface, 0.12), rgba(c.onSurface, 0.38));
    // Matches QPushButton's own flat property. The radius, padding and font weight still come from
    // the general button rule.
    s += QStringLiteral(
             "QPushButton[flat=\"true\"] { background: transparent; color: %1; min-height: 40px; }\n")
             .arg(c.primary.name());
    s += QStringLiteral(
             "QFrame[role=\"card\"] { background: %1; border: 1px solid %2; border-radius: 20px; }\n")
             .arg(c.surface.name(), c.outlineVariant.name());
    s += QStringLiteral("QFrame[role=\"dialog\"] { background: %1; border-radius: 24px; }\n")
             .arg(c.surface.name());
    s += QStringLiteral("QFrame[role=\"appbar\"] { background: %1; color: %2; }\n")
             .arg(c.surface.name(), c.onSurface.name());
    s += QStringLiteral("QMenu, QComboBox QAbstractItemView { background: %1; color: %2; border-radius: 16px;"
                        " padding: 6px; }\n")
             .arg(c.surfaceContainer.name(), c.onSurface.name());
    // The window around a drop-down's list: no frame of its own (its corners are cut to the list's).
    s += QStringLiteral("QComboBoxPrivateContainer { background: %1; border: none; }\n")
             .arg(c.surfaceContainer.name());
    s += QStringLiteral("QMenu::item:disabled { color: %1; }\n").arg(rgba(c.onSurface, 0.38));
    s += QStringLiteral("QMenu::item:selected, QListView::item:selected { background: %1; color: %2; }\n")
             .arg(c.secondaryContainer.name(), c.onSecondaryContainer.name());
    // 4 and 5 are QFrame::HLine and QFrame::VLine, the separator lines; the selector compares the
    // property's number as text.
    s += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; }\n")
             .arg(c.outlineVariant.name());
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 4px 8px; }\n")
             .arg(c.inverseSurface.name(), c.onInverseSurface.name());
    return s;
}

// Covers what Qt draws from the palette and not from a style sheet rule. The page colour is passed
// separately because it is no role of the scheme.
QPalette paletteFor(const ColorScheme &c, const QColor &page) {
    QPalette p;
    p.setColor(QPalette::Window, page);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(QPalette::Button, c.surfaceContainer);
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::ToolTipBase, c.inverseSurface);
    p.setColor(QPalette::ToolTipText, c.onInverseSurface);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::BrightText, c.error);
    // setColor without a group writes all the groups, so these disabled colours must come after
    // the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, c.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.onSurfaceVariant);
    return p;
}

} // namespace

ColorScheme ColorScheme::fromSeed(const QColor &seedColor, bool dark) {
    // hslHueF returns -1 for a grey, which has no hue; the clamp turns that into 0, so a grey seed
    // gives a red scheme.
    const double hue = std::max(0.0, static_cast<double>(seedColor.hslHueF()));
    // The saturations are fixed, so two seeds of the same hue give the same scheme however pale or
    // dark they are.
    const Palette primary{hue, 0.75};
    const Palette secondary{hue, 0.25};
    // A sixth of the circle is 60 degrees further on. fmod wraps the sum back below 1: a hue of
    // 0.9 becomes about 0.067.
    const Palette tertiary{std::fmod(hue + 1.0 / 6.0, 1.0), 0.35};
    // Hue 0 is red, so errors look the same for every seed.
    const Palette error{0.0, 0.75};
    const Palette neutral{hue, 0.06};
    const Palette neutralVariant{hue, 0.12};

    ColorScheme c;
    c.dark = dark;
    // The light tone comes first. A role and its "on" partner sit far apart in both themes:
    // primary 40 under onPrimary 100 in light, 80 under 20 in dark.
    const auto pick = [dark](int lightTone, int darkTone) { return dark ? darkTone : lightTone; };
    c.primary = primary(pick(40, 80));
    c.onPrimary = primary(pick(100, 20));
    c.primaryContainer = primary(pick(90, 30));
    c.onPrimaryContainer = primary(pick(10, 90));
    c.secondary = secondary(pick(40, 80));
    c.onSecondary = secondary(pick(100, 20));
    c.secondaryContainer = secondary(pick(90, 30));
    c.onSecondaryContainer = secondary(pick(10, 90));
    c.tertiary = tertiary(pick(40, 80));
    c.onTertiary = tertiary(pick(100, 20));
    c.tertiaryContainer = tertiary(pick(90, 30));
    c.onTertiaryContainer = tertiary(pick(10, 90));
    c.error = error(pick(40, 80));
    c.onError = error(pick(100, 20));
    c.errorContainer = error(pick(90, 30));
    c.onErrorContainer = error(pick(10, 90));
    c.surface = neutral(pick(98, 6));
    c.onSurface = neutral(pick(10, 90));
    c.onSurfaceVariant = neutralVariant(pick(30, 80));
    // From lowest to highest the containers darken in light (100 down to 90) and lighten in dark
    // (4 up to 22), with surface itself between the first two.
    c.surfaceContainerLowest = neutral(pick(100, 4));
    c.surfaceContainerLow = neutral(pick(96, 10));
    c.surfaceContainer = neutral(pick(94, 12));
    c.surfaceContainerHigh = neutral(pick(92, 17));
    c.surfaceContainerHighest = neutral(pick(90, 22));
    c.outline = neutralVariant(pick(50, 60));
    c.outlineVariant = neutralVariant(pick(80, 30));
    c.inverseSurface = neutral(pick(20, 90));
    c.onInverseSurface = neutral(pick(95, 20));
    // The primary tone of the opposite brightness, for use on the inverse surface.
    c.inversePrimary = primary(pick(80, 40));
    c.shadow = Qt::black;
    c.scrim = Qt::black;
    return c;
}

// The fixed primary and surface must be set before the palette and the style sheet are made from
// the scheme. The other roles keep their generated values, onPrimary and inversePrimary among
// them, so a new primary has to stay readable with those.
AppTheme AppTheme::build(bool dark) {
    AppTheme theme;
    theme.colors = ColorScheme::fromSeed(seed, dark);
    theme.colors.primary = dark ? QColor(0x30, 0xC1, 0xF8) : QColor(0x0A, 0x32, 0x6D);
    theme.colors.surface = dark ? QColor(0x17, 0x22, 0x35) : QColor(0xFF, 0xFF, 0xFF);
    theme.pageBackground = dark ? QColor(0x0E, 0x17, 0x26) : QColor(0xF4, 0xF6, 0xFA);
    theme.palette = paletteFor(theme.colors, theme.pageBackground);
    theme.styleSheet = styleSheetFor(theme.colors, theme.pageBackground);
    return theme;
}

// The reference stays valid until the program exits, and the language makes the first call's
// construction thread-safe.
const AppTheme &AppTheme::light() {
    static const AppTheme theme = build(false);
    return theme;
}

const AppTheme &AppTheme::dark() {
    static const AppTheme theme = build(true);
    return theme;
}
