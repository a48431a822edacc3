/*
 * Lays an order out as a receipt of fixed width and turns it into a PNG. The builder goes down the
 * page once, section by section, moving a running y, and records each text, panel, rule or picture
 * as a paint step with the rows it can touch. The layout then replays those steps, onto one image
 * or, for the PNG, band by band, leaving out steps that miss the band. Replay keeps the recorded
 * order, so a ground must be recorded before the text on it; where that text can wrap, it is
 * usually measured first to size the ground.
 */
#include "ui/media/receipt_image.h"

#include "core/app_config.h"
#include "core/format.h"
#include "core/localization.h"
#include "ui/media/asset_image.h"
#include "ui/media/png_writer.h"

#include <QFont>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace {

const QString receiptLogoAsset = QStringLiteral(":/assets/images/Quorvane.png");
const QString receiptProductName = QStringLiteral("Quorvane");
const QString receiptFace = QStringLiteral("Roboto");
constexpr double receiptLineHeight = 1.25;

QFont receiptFont(int size, bool bold) {
    QFont font(ReceiptLayout::fontFamily());
    if (font.family() != receiptFace)
        font.setStretch(QFont::SemiCondensed); // the narrow DejaVu face, near the receipt face's widths
    // In pixels rather than points, so the layout does not depend on the device's resolution.
    font.setPixelSize(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// One text laid out at a fixed width, each line 1.25 times the font size high, the glyphs centred
// in their line.
struct ReceiptLaidText {
    std::shared_ptr<QTextLayout> layout;
    double height = 0;
};

// The height is the number of lines times 1.25 times the size, whatever the font's own line
// height: two lines at size 25 take 62.5. Measuring and painting both come through here, so the
// same text, width, size and weight give the same height in both.
ReceiptLaidText layOutReceiptText(const QString &text, double width, int size, bool bold,
                                  Qt::Alignment align) {
    QString shown = text;
    // QTextLayout does not break lines at a newline character, only at a line separator.
    shown.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(shown, receiptFont(size, bold));
    QTextOption option(align | Qt::AlignTop);
    // Fixed rather than detected from the text, so a name in a right-to-left script keeps to the
    // side its column asks for.
    option.setTextDirection(Qt::LeftToRight);
    // A word longer than the column is broken inside instead of running into the next column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // Keeps the shaped glyphs with the layout, as a text crossing a band border is drawn more than
    // once.
    layout->setCacheEnabled(true);
    const double lineHeight = size * receiptLineHeight;
    double y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout->endLayout();
    // Never less than one line, so an empty text still takes up its place.
    return {std::move(layout), std::max(y, lineHeight)};
}

// The date part of an ISO date-time: everything before the first "T".
QString receiptDatePart(const QString &value) {
    const qsizetype t = value.indexOf(u'T');
    return t < 0 ? value : value.left(t);
}

QString receiptQuantity(qint64 quantity) { return QString::number(quantity); }

QString receiptMoney(Money amount) { return format::money(amount); }

QImage readReceiptLogo() {
    QImageReader reader;
    asset_image::prepare(reader, receiptLogoAsset);
    QImage logo = reader.read();
    if (logo.isNull())
        throw std::runtime_error("The receipt logo could not be read: " + reader.errorString().toStdString());
    return logo;
}

// Decoded once: every receipt draws the same logo.
QImage loadReceiptLogo() {
    // When reading throws, the static stays uninitialised and the next receipt tries again.
    static const QImage logo = readReceiptLogo();
    return logo;
}

// The PNG file of the image; empty when the encoder gives nothing. Receipts are opaque and mostly
// flat colour: the quick writer packs them smaller than Qt's own in a fraction of the time.
} // namespace

QString ReceiptLayout::fontFamily() {
    // Looked up once, so the face has to be registered before the first receipt is laid out; a
    // later registration goes unnoticed.
    static const bool hasReceiptFace = QFontDatabase::hasFamily(receiptFace);
    return hasReceiptFace ? receiptFace : QStringLiteral("DejaVu Sans");
}

// Rounded up so that a last part row is kept: 1200.25 gives 1201 rows.
int ReceiptLayout::imageHeight() const { return static_cast<int>(std::ceil(y_)); }

QList<ReceiptLayout::PlacedText> ReceiptLayout::textsNamed(const QString &text) const {
    QList<PlacedText> found;
    for (const PlacedText &placed : texts_)
        if (placed.text == text)
            found.append(placed);
    return found;
}

void ReceiptLayout::paint(QPainter &painter) const { paintRows(painter, 0, y_ + 1); }

// Paints the steps that overlap rows [top, bottom), in recorded order. A step over rows 60 to 70
// is painted for both the band 0 to 64 and the band 64 to 128, and each band image cuts off the
// part outside it. The recorded bounds must therefore cover all a step paints, or a piece goes
// missing at a band border.
void ReceiptLayout::paintRows(QPainter &painter, double top, double bottom) const {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const Step &step : steps_)
        if (step.bottom > top && step.top < bottom)
            step.paint(painter);
}

QImage ReceiptLayout::toImage() const {
    // At least one row, because a QImage of height 0 is null and would be taken for a failed
    // allocation.
    QImage image(width, std::max(1, imageHeight()), QImage::Format_RGB32);
    if (image.isNull())
        throw std::runtime_error("The receipt image could not be allocated.");
    // A new QImage holds undefined pixels, and the steps do not cover the whole page.
    image.fill(receipt_colors::white);
    QPainter painter(&image);
    paint(painter);
    // Ended by hand so that the painter has let go of the image before it is returned.
    painter.end();
    return image;
}

QByteArray ReceiptLayout::toPng() const {
    return writeOpaquePngInBands(width, std::max(1, imageHeight()), [this](QImage &band, int top) {
        QPainter painter(&band);
        // Brings layout row `top` to the band's first row: in the band starting at 64, a text at y
        // = 100 is drawn at 36.
        painter.translate(0, -top);
        paintRows(painter, top, top + band.height());
    });
}

// Lays the receipt out step by step, recording what is painted where.
class ReceiptLayoutBuilder {
public:
    ReceiptLayoutBuilder(ReceiptLayout &out, QString language) : out_(out), language_(std::move(language)) {}

    QString t(const char *label) const { return appTextForLanguage(language_, QString::fromUtf8(label)); }

    // The text laid out with these settings; nothing is painted.
    static ReceiptLaidText measure(const QString &text, double width, int size, bool bold,
                                   Qt::Alignment align = Qt::AlignLeft) {
        return layOutReceiptText(text, width, size, bold, align);
    }

    // Paints the text with its layout box's top-left corner at (x, y); returns its height.
    double text(const QString &text, double x, double y, double width = 804, int size = 25, bool bold = false,
                const QColor &color = receipt_colors::navy, Qt::Alignment align = Qt::AlignLeft) {
        ReceiptLaidText laid = layOutReceiptText(text, width, size, bold, align);
        // The box is kept without the slack added below, so textsNamed reports the layout box and
        // not the painted bounds.
        out_.texts_.append({text, QRectF(x, y, width, laid.height), color, size, bold});
        // Glyphs may reach a little past their line boxes (accents, descenders).
        const double slack = size / 2.0;
        // One line of size 24 at y = 100 is 30 high and claims rows 88 to 142. The step shares
        // ownership of the laid-out text, which is not laid out again when painted.
        out_.steps_.push_back({y - slack, y + laid.height + slack,
                               [layout = laid.layout, color, origin = QPointF(x, y)](QPainter &painter) {
                                   painter.setPen(color);
                                   layout->draw(&painter, origin);
                               }});
        return laid.height;
    }

    void panel(const QRectF &rect, const QColor &color, double radius = 18) {
        // One pixel more on each side for the smoothed edges.
        out_.steps_.push_back({rect.top() - 1, rect.bottom() + 1, [rect, color, radius](QPainter &painter) {
                                   painter.setPen(Qt::NoPen);
                                   painter.setBrush(color);
                                   if (radius > 0)
                                       painter.drawRoundedRect(rect, radius, radius);
                                   else
                                       painter.drawRect(rect);
                               }});
    }

    // Runs from 48 to 852, the same edges as the panels that start at 48 and are 804 wide.
    void rule(double y) {
        out_.steps_.push_back({y - 2, y + 2, [y](QPainter &painter) {
                                   painter.setPen(QPen(receipt_colors::line, 1));
                                   painter.drawLine(QPointF(48, y), QPointF(852, y));
                               }});
    }

    void image(const QImage &logo, const QRectF &box) {
        if (logo.isNull())
            return;
        // Fitted whole and centred: a 400x200 logo in the 112x112 box at y = 48 becomes 112x56
        // with its top at 76.
        QSizeF fitted = QSizeF(logo.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        // Scaled once here with a smooth filter, painted one to one.
        const QImage scaled =
            logo.scaled(target.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The bounds use the scaled picture's height, which is rounded to whole pixels and can
        // differ from the target's.
        out_.steps_.push_back(
            {target.top() - 1, target.top() + scaled.height() + 1, [scaled, target](QPainter &painter) {
                 painter.drawImage(QRectF(target.topLeft(), QSizeF(scaled.size())), scaled);
             }});
    }

    void build(const OrderGroup &order, const QString &businessName, const QImage &logo);

private:
    double header(const QString &businessName, const QImage &logo);
    void customerPanel(const OrderGroup &order);
    void garmentTable(const OrderGroup &order);
    void moneyFigures(const OrderGroup &order);
    void totalBand(const OrderGroup &order);
    void paidAndDueCards(const OrderGroup &order);
    void closing();

    // The caller's layout, which must outlive the builder. The recorded steps live on in it after
    // the builder is gone, so they capture values and never the builder itself.
    ReceiptLayout &out_;
    QString language_;
    // Where the next section starts. Each section after the header leaves it below its own content
    // and gap, so adding or moving one shifts all that follow.
    double y_ = 0;
};

void ReceiptLayoutBuilder::build(const OrderGroup &order, const QString &businessName, const QImage &logo) {
    const double headerHeight = header(businessName, logo);
    out_.headerHeight_ = headerHeight;
    using namespace receipt_colors;

    y_ = headerHeight + 30;
    text(t("RASIIDKA DALABKA"), 48, y_, 550, 21, true, grey);
    // Begun 8 higher so that the larger number sits about level with the title: the middle of its
    // 47.5 high line falls at 15.75, that of the title's 26.25 high line at 13.125.
    const double numberHeight = text(order.displayId(), 624, y_ - 8, 228, 38, true, navy, Qt::AlignRight);
    y_ += numberHeight + 20;

    customerPanel(order);
    garmentTable(order);
    moneyFigures(order);
    totalBand(order);
    paidAndDueCards(order);
    closing();
    // The final position, with the closing margin, is the receipt's height.
    out_.y_ = y_;
}

double ReceiptLayoutBuilder::header(const QString &businessName, const QImage &logo) {
    using namespace receipt_colors;
    QString name = businessName.trimmed();
    if (name.isEmpty())
        name = receiptProductName;
    // The name may wrap, so the header grows with it: one line is 36.25 high and asks for 184.25,
    // two lines ask for 220.5, and minHeaderHeight is the floor. The width, size and weight must
    // match those the name is painted with below.
    const double nameHeight = measure(name, 624, 29, false).height;
    const double height = std::max<double>(112 + nameHeight + 36, ReceiptLayout::minHeaderHeight);
    panel(QRectF(0, 0, ReceiptLayout::width, height), navy, 0);
    panel(QRectF(0, height - 5, ReceiptLayout::width, 5), accent, 0);
    panel(QRectF(48, 40, 128, 128), white, 24);
    image(logo, QRectF(56, 48, 112, 112));
    text(receiptProductName, 204, 42, 624, 43, true, white);
    text(name, 204, 108, 624, 29, false, white);
    return height;
}

void ReceiptLayoutBuilder::customerPanel(const OrderGroup &order) {
    using namespace receipt_colors;
    // An order that carries no customer record shows the customer's number instead.
    const QString customer =
        order.customer ? order.customer->name : QStringLiteral("#") + QString::number(order.customerId);
    const bool hasPhone = order.customer && !order.customer->phone.isEmpty();
    const QString branch = order.branchName.value_or(QString()).trimmed();
    const QString branchLine = branch.isEmpty() ? QString() : t("Laanta") + QStringLiteral(": ") + branch;

    const double nameHeight = measure(customer, 420, 29, true).height;
    const double branchHeight = branchLine.isEmpty() ? 0 : measure(branchLine, 420, 22, false).height + 10;
    // Mirrors the column painted below: the name with its label and gaps, 38 for a phone line,
    // then the branch. With one line each that is 36.25 + 32 + 38 + 37.5 = 143.75. A changed size
    // or gap below has to be changed here too.
    const double left = nameHeight + 32 + (hasPhone ? 38 : 0) + branchHeight;
    const int dates = 1 + (order.neededDate ? 1 : 0) + (order.paymentDueDate ? 1 : 0);
    // A date takes about 68: 21.25 for the label, 5 between, 28.75 for the value and 14 after it,
    // with both on one line. Three dates make 204, so they outgrow the 143.75 of the left side and
    // the panel becomes 240 high.
    const double right = 68.0 * dates;
    const double panelHeight = (left > right ? left : right) + 36;
    panel(QRectF(48, y_, 804, panelHeight), light, 18);

    double column = y_ + 18;
    column += text(t("Macmiil"), 68, column, 420, 18, false, grey) + 8;
    column += text(customer, 68, column, 420, 29, true, navy) + 8;
    if (hasPhone)
        column += text(order.customer->phone, 68, column, 420, 23, false, grey) + 10;
    if (!branchLine.isEmpty())
        text(branchLine, 68, column, 420, 22, false, grey);

    double dateY = y_ + 18;
    // Each call paints a label with its value beneath and moves dateY on, so a missing date leaves
    // no hole.
    const auto date = [&](const QString &label, const QString &value) {
        dateY += text(label, 530, dateY, 300, 17, false, grey) + 5;
        dateY += text(receiptDatePart(value), 530, dateY, 300, 23, true, navy) + 14;
    };
    date(t("Taariikh"), order.createdAt);
    if (order.neededDate)
        date(t("Diyaar"), *order.neededDate);
    if (order.paymentDueDate)
        date(t("Xilliga lacag-bixinta"), *order.paymentDueDate);
    y_ += panelHeight + 30;
}

void ReceiptLayoutBuilder::garmentTable(const OrderGroup &order) {
    using namespace receipt_colors;
    text(t("Alaabta dalabka"), 48, y_, 804, 24, true, navy);
    y_ += 44;

    struct Column {
        double x;
        double width;
        const char *heading;
        Qt::Alignment align;
    };
    // The right-aligned columns end at 532, 680 and 836. The item cells below repeat these
    // positions and widths as plain numbers, so both have to change together or figures no longer
    // stand under their headings.
    const Column columns[] = {{64, 380, "Dhar", Qt::AlignLeft},
                              {458, 74, "Tirada", Qt::AlignRight},
                              {550, 130, "Qiimaha halkii", Qt::AlignRight},
                              {700, 136, "WADARTA", Qt::AlignRight}};
    // The tallest heading sets the height for all, since a translated one may wrap in its narrow
    // column.
    double headHeight = 0;
    for (const Column &column : columns)
        headHeight =
            std::max(headHeight, measure(t(column.heading), column.width, 17, true, column.align).height);
    panel(QRectF(48, y_, 804, headHeight + 28), light, 10);
    for (const Column &column : columns)
        text(t(column.heading), column.x, y_ + 14, column.width, 17, true, grey, column.align);
    y_ += headHeight + 28;

    for (const OrderItem &item : order.items) {
        const double r = y_ + 20;
        const QString name = item.product ? item.product->name : t("Dhar");
        double rowHeight = text(name, 64, r, 380, 25, true, navy);
        if (item.wearerName && !item.wearerName->isEmpty())
            rowHeight += text(*item.wearerName, 64, r + rowHeight + 7, 380, 21, false, grey) + 7;
        const double cells[] = {
            text(receiptQuantity(item.quantity), 458, r, 74, 23, false, navy, Qt::AlignRight),
            text(format::money(item.price), 550, r, 130, 23, false, navy, Qt::AlignRight),
            text(format::money(item.price * item.quantity), 700, r, 136, 23, true, navy,
                 Qt::AlignRight)};
        // The row is as high as its tallest cell. A one-line name with a wearer takes 31.25 + 7 +
        // 26.25 = 64.5 against 28.75 for a one-line figure; the 40 added below is the 20 above the
        // row and 20 beneath it, so the rule lands 104.5 further down.
        for (const double cell : cells)
            rowHeight = std::max(rowHeight, cell);
        y_ += rowHeight + 40;
        rule(y_);
    }
    y_ += 24;
}

void ReceiptLayoutBuilder::moneyFigures(const OrderGroup &order) {
    using namespace receipt_colors;
    const auto amount = [this](const QString &label, Money value) {
        const double labelHeight = text(label, 64, y_, 430, 24, false, grey);
        const double valueHeight = text(receiptMoney(value), 510, y_, 326, 25, true, navy, Qt::AlignRight);
        y_ += std::max(labelHeight, valueHeight) + 14;
    };
    // Taken from the order as they stand: nothing is added up from the rows above.
    amount(t("Subtotal"), order.subtotal);
    amount(t("Canshuur"), order.vatAmount);
    amount(t("Qiimo-dhimis"), order.discount);
    y_ += 8;
}

void ReceiptLayoutBuilder::totalBand(const OrderGroup &order) {
    using namespace receipt_colors;
    const QString total = receiptMoney(order.totalPrice);
    // Measured at 420 but painted 422 wide, so the painted total does not need more lines than
    // were measured. One line of 45 gives a band 81 high.
    const double valueHeight = measure(total, 420, 36, true, Qt::AlignRight).height;
    const double labelHeight = measure(t("WADARTA"), 300, 25, true).height;
    const double band = std::max(valueHeight, labelHeight) + 36;
    panel(QRectF(48, y_, 804, band), navy, 18);
    text(t("WADARTA"), 68, y_ + 20, 300, 25, true, white);
    text(total, 410, y_ + 18, 422, 36, true, white, Qt::AlignRight);
    y_ += band + 16;
}

void ReceiptLayoutBuilder::paidAndDueCards(const OrderGroup &order) {
    using namespace receipt_colors;
    struct Card {
        QString label;
        Money value;
        QColor ground;
        QColor ink;
    };
    // Nothing due, or a negative amount, puts the second card in the paid colours as well.
    const bool owes = order.due > Money();
    const Card cards[] = {{t("La bixiyay"), order.paid, paidGround, paidInk},
                          {t("Haraa"), order.due, owes ? dueGround : paidGround, owes ? dueInk : paidInk}};
    // A one-line amount needs 41.25 + 64 = 105.25 and stays at this minimum; two lines need 146.5.
    // Both cards take the larger height so that they end level.
    double cardHeight = 118;
    for (const Card &card : cards)
        cardHeight = std::max(cardHeight, measure(receiptMoney(card.value), 346, 33, true).height + 64);
    for (int i = 0; i < 2; ++i) {
        const Card &card = cards[i];
        // The cards start at 48 and 460, leaving 20 between them, and the second ends at 852 like
        // the full-width panels.
        const double x = 48 + 412 * i;
        panel(QRectF(x, y_, 392, cardHeight), card.ground, 18);
        text(card.label, x + 22, y_ + 17, 346, 20, false, card.ink);
        text(receiptMoney(card.value), x + 22, y_ + 52, 346, 33, true, card.ink);
    }
    y_ += cardHeight + 32;
    rule(y_);
}

void ReceiptLayoutBuilder::closing() {
    using namespace receipt_colors;
    y_ += 24;
    y_ += text(t("Waad ku mahadsan tahay!"), 48, y_, 804, 24, true, navy, Qt::AlignHCenter) + 10;
    // Just the host of the site's address, without scheme or path.
    const QString footer = QStringLiteral("Powered by Belvantor · ") + QUrl(AppConfig::siteUrl()).host();
    y_ += text(footer, 48, y_, 804, 19, false, grey, Qt::AlignHCenter) + 36;
}

ReceiptLayout ReceiptLayout::build(const OrderGroup &order, const QString &businessName,
                                   const QString &language, const QImage &logo) {
    ReceiptLayout layout;
    ReceiptLayoutBuilder(layout, language).build(order, businessName, logo);
    return layout;
}

// Nothing is awaited, so layout and painting run in one go on the calling thread, which is held
// until the last band is deflated. Failures (logo, allocation, encoding) are thrown and reach the
// caller when it awaits the task.
QCoro::Task<QByteArray> ReceiptImage::render(OrderGroup order, QString businessName, QString language) {
    const QImage logo = loadReceiptLogo();
    const ReceiptLayout layout = ReceiptLayout::build(order, businessName, language, logo);
    // Painted here band by band (text is painted on the thread that laid it out) while worker threads
    // deflate the bands painted before.
    const QByteArray bytes = layout.toPng();
    if (bytes.isEmpty())
        throw std::runtime_error("Receipt PNG encoding failed.");
    co_return bytes;
}
