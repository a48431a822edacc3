// Legibility of the themes: every text colour over the background it is drawn on keeps a contrast of at
// least 4.5:1 (the WCAG ratio for body text), in the light theme and the dark one: the scheme's role
// pairs, every badge tone, the market's coloured texts and the tailor profile's header band. The
// badge tones keep their meaning: a success of the Parts that says green is green, a wait amber, a top
// tailor's mark gold.
#include "app_fixture.h"
#include "pages/marketplace/tailor_profile_screen.h"
#include "test_main.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_item_grid.h"
#include "ui/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Relative luminance of an opaque colour (WCAG 2).
double luminance(const QColor &colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// A colour with transparency as it shows over `under`.
QColor over(const QColor &colour, const QColor &under) {
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + under.redF() * (1 - a)),
                            float(colour.greenF() * a + under.greenF() * (1 - a)),
                            float(colour.blueF() * a + under.blueF() * (1 - a)));
}

double contrast(const QColor &text, const QColor &background) {
    const double a = luminance(text);
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Pair {
    QString name;
    QColor text;
    QColor background;
};

} // namespace

class TestThemeContrast : public QObject {
    Q_OBJECT
private slots:
    void textsAreLegibleInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void textsAreLegibleInBothThemes() {
        QFETCH(bool, dark);
        testing::AppFixture fx;
        QVERIFY(fx.show());
        fx.theme->setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light);
        auto *probe = new QWidget;
        fx.navigator->push(probe);
        fx.settle();
        QCOMPARE(kit::isDark(probe), dark);
        const ColorScheme &c = kit::colors(probe);

        QList<Pair> pairs{
            {"on primary", c.onPrimary, c.primary},
            {"on primary container", c.onPrimaryContainer, c.primaryContainer},
            {"on secondary", c.onSecondary, c.secondary},
            {"on secondary container", c.onSecondaryContainer, c.secondaryContainer},
            {"on tertiary", c.onTertiary, c.tertiary},
            {"on tertiary container", c.onTertiaryContainer, c.tertiaryContainer},
            {"on error", c.onError, c.error},
            {"on error container", c.onErrorContainer, c.errorContainer},
            {"on surface", c.onSurface, c.surface},
            {"muted on surface", c.onSurfaceVariant, c.surface},
            {"muted on high container", c.onSurfaceVariant, c.surfaceContainerHigh},
            {"on inverse surface", c.onInverseSurface, c.inverseSurface},
            {"primary text on surface", c.primary, c.surface},
            {"error text on surface", c.error, c.surface},
            // The market's coloured texts: prices and links in light blue, titles in dark blue.
            {"light blue text", marketHue(MarketHue::lightBlue, probe), c.surface},
            {"dark blue text", marketHue(MarketHue::darkBlue, probe), c.surface},
            // The tailor profile's header: white texts on its band.
            {"tailor header", Qt::white, tailorHeaderBand(probe)},
        };
        const QList<std::pair<const char *, BusinessTone>> tones{
            {"neutral badge", BusinessTone::neutral}, {"primary badge", BusinessTone::primary},
            {"warning badge", BusinessTone::warning}, {"success badge", BusinessTone::success},
            {"caution badge", BusinessTone::caution}, {"positive badge", BusinessTone::positive},
            {"gold badge", BusinessTone::gold}};
        for (const auto &[name, tone] : tones) {
            const ToneColors colours = businessToneColors(tone, c);
            const QColor background = over(colours.background, c.surface);
            pairs.append({QString::fromLatin1(name), over(colours.foreground, background), background});
        }
        QStringList illegible;
        for (const Pair &pair : std::as_const(pairs)) {
            const double ratio = contrast(pair.text, pair.background);
            if (ratio < 4.5)
                illegible << QStringLiteral("%1: %2 on %3 = %4")
                                 .arg(pair.name, pair.text.name(), pair.background.name())
                                 .arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        // The tones the Parts name by colour: green, amber (orange) and gold, in both themes.
        const auto hue = [&c, dark](BusinessTone tone) {
            const ToneColors colours = businessToneColors(tone, c);
            return (dark ? colours.foreground : colours.background).hslHue();
        };
        QVERIFY2(hue(BusinessTone::positive) >= 90 && hue(BusinessTone::positive) <= 150,
                 qPrintable(QString::number(hue(BusinessTone::positive))));
        QVERIFY2(hue(BusinessTone::caution) >= 20 && hue(BusinessTone::caution) <= 45,
                 qPrintable(QString::number(hue(BusinessTone::caution))));
        QVERIFY2(hue(BusinessTone::gold) >= 40 && hue(BusinessTone::gold) <= 55,
                 qPrintable(QString::number(hue(BusinessTone::gold))));
        // The header band is dark blue in both themes.
        QVERIFY(tailorHeaderBand(probe).lightness() < 100);
        QVERIFY(tailorHeaderBand(probe).hslHue() >= 220 && tailorHeaderBand(probe).hslHue() <= 250);
    }
};

QUORVANE_TEST(TestThemeContrast)
#include "test_theme_contrast.moc"
