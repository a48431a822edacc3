#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// Colour roles of a generated scheme, from one seed colour and a brightness.
struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;

    // Tonal roles generated from the seed for the brightness (no overrides applied).
    static ColorScheme fromSeed(const QColor &seed, bool dark);
};

// The application's light and dark themes: colour roles, a palette for Qt's own controls and one
// style sheet with the component settings. Pages use the roles, never literal colours.
class AppTheme {
public:
    static const QColor seed;

    static AppTheme build(bool dark);
    static const AppTheme &light(); // built once, at first use
    static const AppTheme &dark();
    static const AppTheme &forMode(bool dark) { return dark ? AppTheme::dark() : light(); }

    ColorScheme colors;
    QColor pageBackground;
    QPalette palette;
    QString styleSheet;
};
