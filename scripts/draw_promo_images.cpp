// Draws the promotion banners: simple branded pictures with Somali captions. The business home's
// (assets/images/promo/home_1.png ... home_6.png) speak of the workshop's daily work; with the second
// argument "market", the market home's (assets/images/slider1.png ... slider7.png, no slider5) speak
// to the marketplace's customers. Run once after a change:
//
//   g++ -std=c++20 -fPIC scripts/draw_promo_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw_promo QT_QPA_PLATFORM=offscreen /tmp/draw_promo assets/images/promo
//   QT_QPA_PLATFORM=offscreen /tmp/draw_promo assets/images market
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace {

// The canvas size in pixels. The positions in draw() are absolute and fit this size, such as the
// glow centre at y 270, half of 540, so a new size means working out those numbers again.
constexpr int width = 1200;
constexpr int height = 540;

// The banners are filled in by position, so the order of the fields matters: two strings and three
// colours stand side by side, and swapping neighbours of the same type would still compile.
struct Banner {
    QString title;
    QString line;
    QColor from;
    QColor to;
    QColor accent;
    std::function<void(QPainter &, const QColor &)> art; // drawn in a 300 x 300 box at the origin
};

// Round caps and joins give the pictures soft line ends and corners. They also reach half the pen
// width beyond the given points.
QPen stroke(const QColor &colour, qreal w) {
    return QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The two blades cross near (136, 162), and the pivot at (140, 160) covers that spot. Move a blade
// and the pivot has to follow.
void scissors(QPainter &p, const QColor &c) {
    p.setPen(stroke(c, 14));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(80, 220), 42, 42);
    p.drawEllipse(QPointF(190, 240), 42, 42);
    p.drawLine(QPointF(110, 190), QPointF(250, 40));
    p.drawLine(QPointF(165, 205), QPointF(60, 50));
    // The brush is filled only now, after the finger rings, so that the rings stay hollow and the
    // pivot is solid.
    p.setBrush(c);
    p.drawEllipse(QPointF(140, 160), 8, 8);
}

// The outline is mirrored about x = 150, so each left x has a partner at 300 - x, such as 40 and
// 260. The neckline curve runs back from the right shoulder to the left one and dips to about y 66
// in the middle.
void shirt(QPainter &p, const QColor &c) {
    QPainterPath body;
    body.moveTo(100, 40);
    body.lineTo(40, 80);
    body.lineTo(10, 150);
    body.lineTo(60, 170);
    body.lineTo(75, 130);
    body.lineTo(75, 280);
    body.lineTo(225, 280);
    body.lineTo(225, 130);
    body.lineTo(240, 170);
    body.lineTo(290, 150);
    body.lineTo(260, 80);
    body.lineTo(200, 40);
    body.cubicTo(185, 75, 115, 75, 100, 40);
    body.closeSubpath();
    p.setPen(stroke(c, 10));
    // Alpha 40 of 255 tints the inside by about 16 %, so the banner's gradient still shows through
    // the cloth.
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 40));
    p.drawPath(body);
    p.setPen(stroke(c, 6));
    for (int y = 110; y <= 250; y += 35)
        p.drawPoint(QPointF(150, y));
    p.drawLine(QPointF(150, 75), QPointF(150, 280));
}

void tape(QPainter &p, const QColor &c) {
    p.setPen(stroke(c, 10));
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 40));
    p.drawEllipse(QPointF(120, 120), 100, 100);
    p.drawEllipse(QPointF(120, 120), 30, 30);
    // The band leaves the roll where its circle touches bottom, at y = 120 + 100 = 220. The path
    // is left open on purpose of shape: the fill closes it by itself, but no line is stroked down
    // the left end at x = 120.
    QPainterPath band;
    band.moveTo(120, 220);
    band.lineTo(290, 220);
    band.lineTo(290, 280);
    band.lineTo(120, 280);
    p.drawPath(band);
    p.setPen(stroke(c, 5));
    // Ticks alternate in length: x = 160, 200, 240 and 280 divide by 40 and reach down to 250,
    // while 140, 180, 220 and 260 stop at 238.
    for (int x = 140; x <= 280; x += 20)
        p.drawLine(QPointF(x, 220), QPointF(x, x % 40 == 0 ? 250 : 238));
}

void spool(QPainter &p, const QColor &c) {
    p.setPen(stroke(c, 10));
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 40));
    p.drawRoundedRect(QRectF(60, 40, 140, 26), 10, 10);
    p.drawRoundedRect(QRectF(60, 234, 140, 26), 10, 10);
    // The core fills the gap between the two flanges exactly, from 66 (40 + 26) to 234, where the
    // lower one starts.
    p.drawRect(QRectF(82, 66, 96, 168));
    p.setPen(stroke(c, 5));
    // Eight turns of thread, from y 84 to 210. Each drops 8 across the core, so the last ends at
    // 218, still above the lower flange at 234.
    for (int y = 84; y <= 220; y += 18)
        p.drawLine(QPointF(84, y), QPointF(176, y + 8));
    p.setPen(stroke(c, 8));
    p.drawLine(QPointF(250, 30), QPointF(215, 280));
    p.drawEllipse(QPointF(249, 48), 6, 12);
    QPainterPath thread;
    // The loose thread starts on the core's right edge, 82 + 96 = 178, and ends at the centre of
    // the needle's eye, (249, 48). These points must move together.
    thread.moveTo(178, 150);
    thread.cubicTo(260, 150, 200, 60, 249, 48);
    p.setPen(stroke(c, 4));
    // The tinted brush from above is still set, and drawPath fills open paths too. Without this
    // the area between the curve and its chord would be tinted.
    p.setBrush(Qt::NoBrush);
    p.drawPath(thread);
}

void hanger(QPainter &p, const QColor &c) {
    p.setPen(stroke(c, 12));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(150, 120);
    hook.lineTo(150, 95);
    hook.cubicTo(150, 80, 180, 75, 180, 55);
    hook.cubicTo(180, 35, 150, 30, 140, 45);
    p.drawPath(hook);
    QPainterPath bar;
    // The bar starts at (150, 120), where the hook also starts, so that the two paths meet.
    bar.moveTo(150, 120);
    bar.lineTo(20, 210);
    bar.lineTo(280, 210);
    bar.closeSubpath();
    p.drawPath(bar);
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 40));
    // The cloth hangs from the bar: its top edge is the bar's lower edge, y 210.
    p.drawRoundedRect(QRectF(60, 210, 180, 70), 14, 14);
}

// The body is mirrored about x = 150, so a changed curve on one side needs the same change at 300
// - x on the other. The waist is at y 160, between x 105 and 195.
void dressForm(QPainter &p, const QColor &c) {
    QPainterPath body;
    body.moveTo(130, 45);
    body.cubicTo(100, 50, 62, 58, 60, 90);     // left shoulder
    body.cubicTo(58, 120, 105, 130, 105, 160); // down to the waist
    body.cubicTo(105, 185, 70, 200, 72, 235);  // left hip
    body.lineTo(228, 235);
    body.cubicTo(230, 200, 195, 185, 195, 160);
    body.cubicTo(195, 130, 242, 120, 240, 90);
    body.cubicTo(238, 58, 200, 50, 170, 45);
    body.closeSubpath();
    p.setPen(stroke(c, 10));
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 40));
    p.drawPath(body);
    p.drawRoundedRect(QRectF(135, 20, 30, 25), 8, 8);
    p.drawLine(QPointF(150, 235), QPointF(150, 285));
    p.drawLine(QPointF(105, 290), QPointF(195, 290));
    QPen tapeLine = stroke(c, 5);
    tapeLine.setStyle(Qt::DashLine);
    p.setPen(tapeLine);
    // The dashed tape lies at the height of the waist and stops 3 short of the outline on each
    // side. It must move with the waist points above.
    p.drawLine(QPointF(108, 160), QPointF(192, 160));
}

void wordmark(QPainter &p, const QColor &accent) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    // The accent bar starts at x 72, the left margin that the seam and the captions share.
    p.drawRoundedRect(QRectF(72, 66, 14, 40), 7, 7);
    p.setPen(Qt::white);
    p.drawText(QPointF(100, 98), QStringLiteral("QUORVANE"));
}

// Wraps `text` into lines no wider than `maxWidth`.
QStringList wrapped(const QString &text, const QFont &font, qreal maxWidth) {
    // Words are added greedily and measured with the font passed in, so the caller must draw with
    // that same font for the width limit to hold.
    QFontMetricsF metrics(font);
    QStringList lines;
    QString line;
    // Skipping empty parts folds repeated spaces into one, and an empty text gives no lines at
    // all.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString next = line.isEmpty() ? word : line + u' ' + word;
        // The second condition keeps a single word wider than the limit on a line of its own,
        // overflowing, instead of putting an empty line before it.
        if (metrics.horizontalAdvance(next) > maxWidth && !line.isEmpty()) {
            lines << line;
            line = word;
        } else {
            line = next;
        }
    }
    // The loop stores a line only when the next word does not fit, so the last one is still
    // waiting here.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QImage draw(const Banner &banner) {
    // A new QImage of this kind has undefined pixels. The background fill below covers the whole
    // picture, so it must come before everything else.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, banner.from);
    background.setColorAt(1, banner.to);
    p.fillRect(image.rect(), background);

    // Soft light circles behind the picture.
    QRadialGradient glow(QPointF(930, 270), 330);
    // The glow fades to fully clear at radius 330, the radius of the circle it fills, so no edge
    // is seen.
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(930, 270), 330, 330);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(930, 270), 210, 210);
    p.setBrush(QColor(banner.accent.red(), banner.accent.green(), banner.accent.blue(), 70));
    p.drawEllipse(QPointF(1130, 60), 90, 90);

    // A stitched seam along the bottom.
    QPen seam(QColor(255, 255, 255, 120), 4, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths count in pen widths: 4 at width 4 is 16 pixels on and 16 off. The round caps
    // then lengthen each stitch to about 20 and shorten the gap to 12.
    seam.setDashPattern({4, 4});
    p.setPen(seam);
    p.drawLine(QPointF(72, 470), QPointF(width - 72, 470));

    // The picture's 300 x 300 box lands at x 780 to 1080 and y 120 to 420, centred on the glow at
    // (930, 270). The restore undoes the shift and the picture's pens and brushes; without it the
    // wordmark and caption would be moved too.
    p.save();
    p.translate(780, 120);
    banner.art(p, Qt::white);
    p.restore();

    wordmark(p, banner.accent);

    // The caption block is centred on the picture's middle: a carousel page much wider than high
    // crops the top and bottom away and keeps about the middle 45 %.
    QFont title(QStringLiteral("DejaVu Sans Condensed"));
    title.setPixelSize(52);
    title.setBold(true);
    QFont line(QStringLiteral("DejaVu Sans Condensed"));
    line.setPixelSize(29);
    // From the margin at 72, a 640 wide title ends by 712, clear of the picture's box at 780.
    const QStringList titleLines = wrapped(banner.title, title, 640);
    const QStringList textLines = wrapped(banner.line, line, 630);
    // This only warns: the banner is still drawn and saved, so the messages need reading after a
    // caption is changed.
    if (titleLines.size() > 1 || textLines.size() > 2)
        qWarning("caption of %s does not fit the middle band", qPrintable(banner.title));
    constexpr qreal titleStep = 60;
    constexpr qreal ruleGap = 40;
    constexpr qreal lineStep = 37;
    const qreal blockHeight = titleLines.size() * titleStep + ruleGap + textLines.size() * lineStep;
    // drawText takes the baseline, so 48 leads from the block's top to the first one. With one
    // title line and two text lines the block is 60 + 40 + 74 = 174 high, its top is at 183 and
    // the first baseline at 231.
    qreal y = (height - blockHeight) / 2 + 48;
    p.setPen(Qt::white);
    p.setFont(title);
    for (const QString &text : titleLines) {
        p.drawText(QPointF(72, y), text);
        y += titleStep;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(banner.accent);
    // By now y is a full step past the last title baseline, so y - 38 puts the rule 22 below that
    // baseline: 291 - 38 = 253 in the example above.
    p.drawRoundedRect(QRectF(72, y - 38, 90, 8), 4, 4);
    y += ruleGap - 12;
    p.setPen(QColor(255, 255, 255, 225));
    p.setFont(line);
    for (const QString &text : textLines) {
        p.drawText(QPointF(72, y), text);
        y += lineStep;
    }
    // Ends the painting before the image is handed back, since the painter still points at it.
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv) {
    // Fonts and their metrics need a running QGuiApplication, so it is created before any banner
    // is drawn.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == u"market") {
        // The market home shows them in the order 4, 6, 7, 2, 1, 3.
        const QList<std::pair<int, Banner>> market{
            {4,
             {QStringLiteral("Suuqa dharka tolan"),
              QStringLiteral("Ka dooro dharka ay tolleen xarumaha ugu wanaagsan."), QColor(0x0A, 0x32, 0x6D),
              QColor(0x1D, 0x5F, 0xB8), QColor(0xF2, 0xB5, 0x44), hanger}},
            {6,
             {QStringLiteral("Xarqaanle kuu tola"), QStringLiteral("Hel xarqaanle kalsooni leh oo ku dhow."),
              QColor(0x0B, 0x4F, 0x4A), QColor(0x1F, 0x8F, 0x7F), QColor(0xFF, 0xD1, 0x66), scissors}},
            {7,
             {QStringLiteral("Nashqado cusub"),
              QStringLiteral("Eeg nashqadaha, una dir xarqaanlaha aad dooratay."), QColor(0x4A, 0x1D, 0x6D),
              QColor(0x8A, 0x3F, 0xB8), QColor(0x7F, 0xE0, 0xD0), dressForm}},
            {2,
             {QStringLiteral("Cabbiradaada kaydsan"),
              QStringLiteral("Cabbirkaagu wuu kuu diyaar yahay dalab kasta."), QColor(0x6D, 0x22, 0x1A),
              QColor(0xC2, 0x4B, 0x32), QColor(0xFF, 0xE0, 0x8A), tape}},
            {1,
             {QStringLiteral("Dalab WhatsApp ah"),
              QStringLiteral("Dambiishaada u dir iibiyaha hal taabasho."), QColor(0x12, 0x2B, 0x4A),
              QColor(0x2E, 0x6A, 0x8E), QColor(0xF2, 0x6B, 0x5B), shirt}},
            {3,
             {QStringLiteral("La soco dalabyadaada"),
              QStringLiteral("Arag xaaladda dalab kasta iyo lacagaha aad bixisay."), QColor(0x1F, 0x3A, 0x1A),
              QColor(0x3F, 0x7A, 0x2E), QColor(0xFF, 0xC8, 0x57), spool}},
        };
        // The file number comes from the pair, not from the place in the list: the first entry is
        // saved as slider4.png. A failed save ends the run with code 1, and the files already
        // written stay.
        for (const auto &[number, banner] : market)
            if (!draw(banner).save(QStringLiteral("%1/slider%2.png").arg(folder).arg(number)))
                return 1;
        return 0;
    }
    // Here the place in the list gives the file number, so inserting or moving an entry renames
    // the pictures after it.
    const QList<Banner> banners{
        {QStringLiteral("Dalabyadaada hal meel"),
         QStringLiteral("La soco dalab kasta, laga bilaabo jarista ilaa dhammaystirka."),
         QColor(0x0A, 0x32, 0x6D), QColor(0x1D, 0x5F, 0xB8), QColor(0xF2, 0xB5, 0x44), scissors},
        {QStringLiteral("Cabbirada macaamiisha"),
         QStringLiteral("Ku kaydi cabbir kasta si sax ah, oo mar walba diyaar ah."),
         QColor(0x0B, 0x4F, 0x4A), QColor(0x1F, 0x8F, 0x7F), QColor(0xFF, 0xD1, 0x66), tape},
        {QStringLiteral("Bakhaarka dharka"),
         QStringLiteral("Ogow inta yaardi ee kuu hadhay iyo inta la isticmaalay."), QColor(0x4A, 0x1D, 0x6D),
         QColor(0x8A, 0x3F, 0xB8), QColor(0x7F, 0xE0, 0xD0), spool},
        {QStringLiteral("Deymaha si fudud"),
         QStringLiteral("Arag cidda lacag lagu leeyahay, oo xasuusi maalinta ballanta."),
         QColor(0x6D, 0x22, 0x1A), QColor(0xC2, 0x4B, 0x32), QColor(0xFF, 0xE0, 0x8A), shirt},
        {QStringLiteral("Shaqaale iyo mushahar"),
         QStringLiteral("U qaybi shaqada tolliinka, bixi lacagta, la soco wax soo saarka."),
         QColor(0x12, 0x2B, 0x4A), QColor(0x2E, 0x6A, 0x8E), QColor(0xF2, 0x6B, 0x5B), dressForm},
        {QStringLiteral("Ku iibi suuqa Quorvane"),
         QStringLiteral("Soo bandhig dharka aad tosho, macaamiil cusubna hel."), QColor(0x1F, 0x3A, 0x1A),
         QColor(0x3F, 0x7A, 0x2E), QColor(0xFF, 0xC8, 0x57), hanger},
    };
    for (int i = 0; i < banners.size(); ++i) {
        const QString path = QStringLiteral("%1/home_%2.png").arg(folder).arg(i + 1);
        if (!draw(banners[i]).save(path))
            return 1;
    }
    return 0;
}
