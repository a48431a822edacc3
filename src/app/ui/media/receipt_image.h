#pragma once

#include "data/orders/order.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

// The receipt of one order as a PNG picture, 900 pixels wide and as tall as its content: the header
// band with the logo and the business name, the order's number, the customer panel, the garment
// table, the money figures, the total band, the paid and due cards and the closing lines. Labels are
// taken from the text tables in the language asked for ("so" or "en"), whatever the interface language.
class ReceiptImage {
public:
    ReceiptImage() = delete;

    // Completes with the PNG file's bytes. Fails when the logo cannot be read or the image cannot be
    // encoded ("Receipt PNG encoding failed.").
    static QCoro::Task<QByteArray> render(OrderGroup order, QString businessName, QString language);
};

namespace receipt_colors {
inline constexpr QColor navy{0x13, 0x31, 0x5C};
inline constexpr QColor accent{0x13, 0xA4, 0xD3};
inline constexpr QColor grey{0x5C, 0x6D, 0x83};
inline constexpr QColor light{0xF2, 0xF6, 0xFB};
inline constexpr QColor line{0xDD, 0xE5, 0xEF};
inline constexpr QColor white{0xFF, 0xFF, 0xFF};
inline constexpr QColor paidGround{0xEC, 0xF8, 0xF3};
inline constexpr QColor paidInk{0x14, 0x6C, 0x4C};
inline constexpr QColor dueGround{0xFF, 0xF4, 0xE7};
inline constexpr QColor dueInk{0x91, 0x50, 0x00};
} // namespace receipt_colors

// The receipt laid out before it is painted: every shape and text in painting order and the running
// height. ReceiptImage::render paints it into an image of imageHeight() pixels; tests and the
// benchmark read what was placed where.
class ReceiptLayout {
public:
    static constexpr int width = 900;
    static constexpr int minHeaderHeight = 204;
    // The receipt's face, Roboto, when the machine has it; else the distribution's DejaVu Sans, drawn
    // semi-condensed (its condensed face; both come with the install script's fonts-dejavu packages) so
    // that the columns' headings fit as they do in the receipt's face.
    static QString fontFamily();

    struct PlacedText {
        QString text;
        QRectF box; // the layout box: the given width and the laid-out height
        QColor color;
        int size = 0;
        bool bold = false;
    };

    // `logo` is painted into the logo tile; a null image leaves the tile empty.
    static ReceiptLayout build(const OrderGroup &order, const QString &businessName, const QString &language,
                               const QImage &logo);

    double height() const { return y_; }
    int imageHeight() const;
    double headerHeight() const { return headerHeight_; }
    const QList<PlacedText> &texts() const { return texts_; }
    // The texts exactly equal to `text`, in painting order.
    QList<PlacedText> textsNamed(const QString &text) const;

    void paint(QPainter &painter) const;
    // Paints what reaches into rows [top, bottom) of the receipt, in the receipt's coordinates.
    void paintRows(QPainter &painter, double top, double bottom) const;
    // A white image of width() x imageHeight() with the receipt painted on it.
    QImage toImage() const;
    // The PNG file of toImage(), painted and encoded band by band (the whole image never exists).
    QByteArray toPng() const;

private:
    ReceiptLayout() = default;
    QList<PlacedText> texts_;
    // What is painted, in order, with the rows it reaches into.
    struct Step {
        double top = 0;
        double bottom = 0;
        std::function<void(QPainter &)> paint;
    };
    std::vector<Step> steps_;
    double y_ = 0;
    double headerHeight_ = 0;
    friend class ReceiptLayoutBuilder;
};
