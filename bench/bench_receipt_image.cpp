// The receipt picture of an order with 3 and with 40 garment lines: the whole render (layout, then
// paint and PNG encoding band by band) and its parts, and for comparison the receipt painted whole and
// then encoded; beside a plain baseline measured in the same run that does the same job the plainest
// way: the same texts (every text the receipt places, in its face, size, weight and colour, in its box)
// drawn with QPainter::drawText on a white image of the same size, then saved as PNG by QImage::save.
// The two sides use different PNG encoders, named in the output: the receipt its own writer
// (writeOpaquePng: zlib's fastest level, no row filters, bands deflated in parallel), the baseline Qt's
// PNG handler (the system libpng with its own row filters, zlib level 1 at quality 80); the baseline
// picture is also encoded by the receipt's writer, to tell drawing from encoding. Median of several
// runs, in ms.
//
//     bench_receipt_image [runs]
#include "bench_support.h"
#include "ui/media/png_writer.h"
#include "ui/media/receipt_image.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <QCoroTask>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

OrderGroup benchOrder(int lines) {
    OrderGroup order;
    order.id = 541;
    order.orderNumber = 1041;
    order.customerId = 201;
    Customer customer;
    customer.name = QStringLiteral("Xaliimo Cabdiraxmaan");
    customer.phone = QStringLiteral("252615550101");
    order.customer = customer;
    order.branchName = QStringLiteral("Laanta Hodan");
    order.createdAt = QStringLiteral("2025-01-31T09:15:00.000000Z");
    order.neededDate = QStringLiteral("2025-02-10");
    order.paymentDueDate = QStringLiteral("2025-02-28");
    for (int i = 0; i < lines; ++i) {
        OrderItem item;
        Product product;
        product.name = QStringLiteral("Khamiis qoob dheer %1").arg(i + 1);
        item.product = product;
        item.wearerName = i % 2 ? std::optional<QString>(QStringLiteral("Cabdi %1").arg(i)) : std::nullopt;
        item.price = Money::fromCents(1250 + 100 * i);
        item.quantity = 1 + i % 3;
        order.items.append(item);
        order.subtotal += item.price * qint64(item.quantity);
    }
    order.totalPrice = order.subtotal;
    order.paid = Money::fromCents(order.totalPrice.cents() / 2);
    order.due = order.totalPrice - order.paid;
    return order;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double timeMs(const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray qtPng(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 80); // Qt's own writer at its fastest level, the plain way
    return bytes;
}

// The receipt's texts drawn the plain way: one drawText per text, in its box.
QImage plainTexts(const ReceiptLayout &laid) {
    QImage image(ReceiptLayout::width, laid.imageHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReceiptLayout::PlacedText &text : laid.texts()) {
        QFont font(ReceiptLayout::fontFamily());
        font.setPixelSize(text.size);
        font.setBold(text.bold);
        painter.setFont(font);
        painter.setPen(text.color);
        painter.drawText(text.box, Qt::TextWordWrap, text.text);
    }
    painter.end();
    return image;
}

void measure(int lines, int runs) {
    const OrderGroup order = benchOrder(lines);
    const QImage logo(QStringLiteral(":/assets/images/Quorvane.png"));
    std::vector<double> whole, layout, banded, paint, encode, plainDraw, plainEncode, plainOurEncode;
    int height = 0;
    qsizetype bytes = 0;
    qsizetype plainBytes = 0;
    qsizetype texts = 0;
    for (int run = 0; run < runs; ++run) {
        whole.push_back(timeMs([&] {
            const QByteArray file = QCoro::waitFor(ReceiptImage::render(order, "Tolmada Hodan", "so"));
            bytes = file.size();
        }));
        std::optional<ReceiptLayout> laid;
        layout.push_back(
            timeMs([&] { laid.emplace(ReceiptLayout::build(order, "Tolmada Hodan", "so", logo)); }));
        banded.push_back(timeMs([&] { laid->toPng(); }));
        QImage image;
        paint.push_back(timeMs([&] { image = laid->toImage(); }));
        height = image.height();
        texts = laid->texts().size();
        encode.push_back(timeMs([&] { writeOpaquePng(image); }));
        QImage plain;
        plainDraw.push_back(timeMs([&] { plain = plainTexts(*laid); }));
        plainEncode.push_back(timeMs([&] { plainBytes = qtPng(plain).size(); }));
        plainOurEncode.push_back(timeMs([&] { writeOpaquePng(plain); }));
    }
    std::printf("%2d lines, %lld texts: %4d px tall\n", lines, static_cast<long long>(texts), height);
    std::printf("  receipt   render %6.1f ms (layout %5.1f + banded paint and encode %5.1f), %6lld bytes\n",
                median(whole), median(layout), median(banded), static_cast<long long>(bytes));
    std::printf("            whole-image paint %5.1f + encode %5.1f (writeOpaquePng) = %5.1f ms\n",
                median(paint), median(encode), median(paint) + median(encode));
    std::printf("  baseline  drawText %5.1f + encode %5.1f (Qt's PNG handler) = %5.1f ms, %6lld bytes; "
                "its picture by writeOpaquePng %5.1f ms\n",
                median(plainDraw), median(plainEncode), median(plainDraw) + median(plainEncode),
                static_cast<long long>(plainBytes), median(plainOurEncode));
    std::printf("  ratio     render / baseline %.2fx\n",
                median(whole) / (median(plainDraw) + median(plainEncode)));
}

} // namespace

int main(int argc, char **argv) {
    // The receipt is drawn into an image: no window system is needed, so none is asked for.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("PNG encoders: the receipt's own writer (zlib %s, level 1, no row filters, parallel bands); "
                "the baseline's Qt PNG handler (system libpng, zlib level 1, libpng's row filters)\n",
                zlibVersion());
    measure(3, runs);
    measure(40, runs);
    return 0;
}
