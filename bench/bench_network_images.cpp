// Memory and event-loop pauses of an order page showing twenty hostile pictures (white 5600-pixel
// PNGs of about 100 KB, each a different address, shown as garment tiles of 96 pixels), then the
// memory back at the home page once it has closed. The baseline is the home page's memory before
// the order page opened, in the same run. Peak and resident memory come from /proc/self/status.
//
//     bench_network_images [pictures]
#include "fake_service.h"
#include "ui/media/network_image.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

qint64 statusKib(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QByteArray whitePng(int side) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImage image(side, side, QImage::Format_RGB888);
    image.fill(Qt::white);
    QImageWriter(&buffer, "png").write(image);
    return data;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int pictures = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    fake::FakeService service;
    service.listen();
    {
        const QByteArray png = whitePng(5600);
        std::printf("picture: 5600 x 5600 PNG of %lld bytes\n", static_cast<long long>(png.size()));
        for (int i = 0; i < pictures; ++i)
            service.on("GET", QStringLiteral("/photos/%1.png").arg(i),
                       fake::Response::text(200, png, "image/png"));
    }

    QWidget window;
    window.resize(800, 900);
    auto *stack = new QVBoxLayout(&window);
    auto *home = new QLabel(QStringLiteral("home"), &window);
    stack->addWidget(home);
    window.show();
    settle(300);
    const qint64 homeBefore = statusKib("VmRSS");
    resetPeak();

    // The order page: the pictures as garment tiles.
    auto *order = new QWidget(&window);
    auto *grid = new QGridLayout(order);
    QList<NetworkImage *> images;
    for (int i = 0; i < pictures; ++i) {
        const QUrl url(service.origin() + QStringLiteral("/photos/%1.png").arg(i));
        auto *image = new NetworkImage({.url = url, .radius = 8});
        image->setFixedSize(96, 96);
        grid->addWidget(image, i / 5, i % 5);
        images.append(image);
    }
    home->hide();
    stack->addWidget(order);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestPause = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticks.start(10);
    const auto settled = [&images] {
        return std::none_of(images.begin(), images.end(), [](NetworkImage *image) {
            return image->state() == NetworkImage::State::loading;
        });
    };
    while (!settled() && clock.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double shownAfter = double(clock.elapsed());
    ticks.stop();
    const qint64 orderPeak = statusKib("VmHWM");
    const qint64 orderResident = statusKib("VmRSS");
    const auto failed = std::count_if(images.begin(), images.end(), [](NetworkImage *image) {
        return image->state() == NetworkImage::State::failed;
    });

    // Back home: the order page closes.
    delete order;
    home->show();
    settle(500);
    const qint64 homeAfter = statusKib("VmRSS");

    std::printf("order page, %d pictures settled after %.0f ms (%lld shown as the placeholder), longest "
                "event-loop pause %lld ms\n",
                pictures, shownAfter, static_cast<long long>(failed), static_cast<long long>(longestPause));
    std::printf("memory on the order page: peak %.1f MB, resident %.1f MB\n", orderPeak / 1024.0,
                orderResident / 1024.0);
    std::printf("home page after it: resident %.1f MB; baseline, home page before it: %.1f MB\n",
                homeAfter / 1024.0, homeBefore / 1024.0);
    return 0;
}
