// The receipt picture of an order with 3 and with 40 garment lines: the whole render (layout, then
// paint and PNG encoding band by band) and its parts, and for comparison the receipt painted whole and
// then encoded; beside a plain baseline measured in the same run: a white image of the same size with
// as many filled rectangles, encoded as PNG by Qt. Median of several runs, in ms.
//
//     bench_receipt_image [runs]
#include "pages/receipts/receipt_image.h"
#include "ui/media/png_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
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
        item.price = 12.5 + i;
        item.quantity = 1 + i % 3;
        order.items.append(item);
        order.subtotal += item.price * double(item.quantity);
    }
    order.totalPrice = order.subtotal;
    order.paid = order.totalPrice / 2;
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

QByteArray png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 80); // Qt's own writer at its fastest level, the plain way
    return bytes;
}

void measure(int lines, int runs) {
    const OrderGroup order = benchOrder(lines);
    const QImage logo(QStringLiteral(":/assets/images/Quorvane.png"));
    std::vector<double> whole, layout, banded, paint, encode, baseline;
    int height = 0;
    qsizetype bytes = 0;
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
        encode.push_back(timeMs([&] { writeOpaquePng(image); }));
        baseline.push_back(timeMs([&] {
            QImage plain(900, height, QImage::Format_RGB32);
            plain.fill(Qt::white);
            QPainter painter(&plain);
            for (int i = 0; i < int(laid->texts().size()); ++i)
                painter.fillRect(QRect(48, (i * 17) % height, 804, 4), QColor(0xFFF2F6FB));
            painter.end();
            png(plain);
        }));
    }
    std::printf("%2d lines: %4d px tall, %6lld bytes | render %6.1f ms (layout %5.1f, banded paint+encode "
                "%5.1f) | whole-image paint %5.1f + encode %5.1f | baseline fill+encode %5.1f ms\n",
                lines, height, static_cast<long long>(bytes), median(whole), median(layout), median(banded),
                median(paint), median(encode), median(baseline));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    measure(3, runs);
    measure(40, runs);
    return 0;
}
