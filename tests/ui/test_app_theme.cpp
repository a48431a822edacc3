// The light and dark themes built from the brand colour.
#include "test_main.h"
#include "ui/theme/app_theme.h"

#include <QTest>

// Both tests read finished AppTheme objects, through forMode for each mode and through light, and
// need no window.
class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    void brandRolesOverrideTheGeneratedScheme_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QColor>("surface");
        QTest::addColumn<QColor>("page");
        QTest::newRow("light") << false << QColor("#0A326D") << QColor("#FFFFFF") << QColor("#F4F6FA");
        QTest::newRow("dark") << true << QColor("#30C1F8") << QColor("#172235") << QColor("#0E1726");
    }

    void brandRolesOverrideTheGeneratedScheme() {
        QFETCH(bool, dark);
        QFETCH(QColor, primary);
        QFETCH(QColor, surface);
        QFETCH(QColor, page);
        const AppTheme &theme = AppTheme::forMode(dark);
        QCOMPARE(theme.colors.dark, dark);
        QCOMPARE(theme.colors.primary, primary);
        QCOMPARE(theme.colors.surface, surface);
        QCOMPARE(theme.pageBackground, page);
        // The palette has to carry the same two colours as the theme's own fields, so that widgets
        // painted from either one match.
        QCOMPARE(theme.palette.color(QPalette::Window), page);
        QCOMPARE(theme.palette.color(QPalette::Highlight), primary);
        // QColor::name() gives lower-case #rrggbb and contains() minds case, so the sheet must
        // spell the colour as #0a326d or #30c1f8.
        QVERIFY(theme.styleSheet.contains(primary.name()));
        // Text stays readable on its surfaces in both themes.
        const auto contrast = [](const QColor &a, const QColor &b) {
            // Difference of HSL lightness on a scale of 0 to 1, not a luminance ratio.
            return std::abs(a.lightnessF() - b.lightnessF());
        };
        // The white light surface has lightness 1.0, so its text must stay below 0.4. The dark
        // surface is about 0.15, so its text must be above 0.75.
        QVERIFY(contrast(theme.colors.onSurface, theme.colors.surface) > 0.6);
        QVERIFY(contrast(theme.colors.onErrorContainer, theme.colors.errorContainer) > 0.5);
        QVERIFY(contrast(theme.colors.onPrimary, theme.colors.primary) > 0.3);
    }

    void componentSettingsAreInTheStyleSheet() {
        const QString sheet = AppTheme::light().styleSheet;
        QVERIFY(sheet.contains("border-radius: 14px")); // fields and buttons
        QVERIFY(sheet.contains("border-radius: 20px")); // cards
        QVERIFY(sheet.contains("border-radius: 24px")); // dialogs
        QVERIFY(sheet.contains("min-height: 52px"));    // buttons
        QVERIFY(sheet.contains("border: 2px solid #0a326d")); // focused field outline
        // Compares addresses, not contents.
        QVERIFY(&AppTheme::light() == &AppTheme::light()); // built once
    }
};

QUORVANE_TEST(TestAppTheme)
#include "test_app_theme.moc"
