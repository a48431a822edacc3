// An order page showing twenty photos from the service (JPEG photos of 1600 x 1200 pixels, each at an
// address of its own, shown as garment tiles of 96 pixels): the time until every tile shows its
// picture, the longest pause of the event loop meanwhile, the peak and resident memory on the page and
// the memory back at the home once the page has closed. The program's side is its NetworkImage (the
// shared loader: download, decoding on a worker thread at the tile's size, the memory cache); the
// baseline does the same job in the plainest way: a QNetworkAccessManager GET per tile, the same bytes
// decoded whole with QImage::fromData on the interface thread, scaled to cover the tile and shown in a
// QLabel. Both fetch from the fake service in their own process; every run of each side is a cold
// process of its own, the two sides in turn. Memory from /proc/self/status. Medians of the runs.
//
//     bench_network_images [runs] [pictures]
//     bench_network_images --program | --baseline [pictures]   (one process; prints its figures)
#include "bench_support.h"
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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int tileSide = 96;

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

// A photo-like picture: shaded cloth with folds and a grain, different for every `seed`, as a JPEG of
// the size a phone sends.
QByteArray photoJpeg(int seed) {
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed + 1));
    QPainter painter(&image);
    QLinearGradient cloth(0, 0, 1600, 1200);
    cloth.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 200));
    cloth.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 160, 90));
    painter.fillRect(image.rect(), cloth);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int fold = 0; fold < 40; ++fold) {
        painter.setPen(QPen(QColor(255, 255, 255, int(random.bounded(20, 70))), random.bounded(2, 14)));
        painter.drawLine(int(random.bounded(1600)), 0, int(random.bounded(1600)), 1200);
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return data;
}

struct Figures {
    double shownMs = 0;
    int shown = 0; // tiles that show their picture
    qint64 longestPauseMs = 0;
    double peakMb = 0;
    double residentMb = 0;
    double homeBeforeMb = 0;
    double homeAfterMb = 0;
};

// One side in this process: the home, then the order page's tiles made by `makeTile` until `settled`
// says that every tile has its answer, then the home again.
Figures runSide(int pictures, const std::function<QWidget *(const QUrl &)> &makeTile,
                const std::function<bool()> &settled, const std::function<int()> &shown) {
    fake::FakeService service;
    service.listen();
    for (int i = 0; i < pictures; ++i)
        service.on("GET", QStringLiteral("/photos/%1.jpg").arg(i),
                   fake::Response::text(200, photoJpeg(i), "image/jpeg"));

    Figures figures;
    QWidget window;
    window.resize(800, 900);
    auto *stack = new QVBoxLayout(&window);
    auto *home = new QLabel(QStringLiteral("home"), &window);
    stack->addWidget(home);
    window.show();
    settle(300);
    figures.homeBeforeMb = double(statusKib("VmRSS")) / 1024;
    resetPeak();

    auto *order = new QWidget(&window);
    auto *grid = new QGridLayout(order);
    for (int i = 0; i < pictures; ++i) {
        QWidget *tile = makeTile(QUrl(service.origin() + QStringLiteral("/photos/%1.jpg").arg(i)));
        tile->setFixedSize(tileSide, tileSide);
        grid->addWidget(tile, i / 5, i % 5);
    }
    home->hide();
    stack->addWidget(order);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        figures.longestPauseMs = std::max(figures.longestPauseMs, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticks.start(10);
    while (!settled() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.shownMs = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    figures.shown = shown();
    figures.peakMb = double(statusKib("VmHWM")) / 1024;
    figures.residentMb = double(statusKib("VmRSS")) / 1024;

    delete order;
    home->show();
    settle(500);
    figures.homeAfterMb = double(statusKib("VmRSS")) / 1024;
    return figures;
}

Figures programSide(int pictures) {
    QList<NetworkImage *> images;
    const auto settled = [&images] {
        return std::none_of(images.begin(), images.end(), [](NetworkImage *image) {
            const NetworkImage::State state = image->state();
            return state == NetworkImage::State::loading || state == NetworkImage::State::empty;
        });
    };
    const auto shown = [&images] {
        return int(std::count_if(images.begin(), images.end(), [](NetworkImage *image) {
            return image->state() == NetworkImage::State::loaded && !image->image().isNull();
        }));
    };
    return runSide(
        pictures,
        [&images](const QUrl &url) {
            auto *image = new NetworkImage({.url = url, .radius = 8});
            images.append(image);
            return image;
        },
        settled, shown);
}

Figures baselineSide(int pictures) {
    QNetworkAccessManager manager;
    int answered = 0;
    int shownCount = 0;
    const auto makeTile = [&](const QUrl &url) {
        auto *label = new QLabel;
        label->setScaledContents(false);
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, label, [&, reply, label] {
            const QImage picture = QImage::fromData(reply->readAll());
            reply->deleteLater();
            ++answered;
            if (picture.isNull())
                return;
            const QSize side = label->size() * label->devicePixelRatio();
            label->setPixmap(QPixmap::fromImage(
                picture.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
            ++shownCount;
        });
        return label;
    };
    return runSide(
        pictures, makeTile, [&] { return answered == pictures; }, [&] { return shownCount; });
}

std::optional<Figures> coldProcess(const QString &side, int pictures) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {side, QString::number(pictures)});
    if (!child.waitForFinished(180000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 7)
        return std::nullopt;
    return Figures{fields[0].toDouble(), fields[1].toInt(),    fields[2].toLongLong(), fields[3].toDouble(),
                   fields[4].toDouble(), fields[5].toDouble(), fields[6].toDouble()};
}

} // namespace

int main(int argc, char *argv[]) {
    bench::preferOffscreen();
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 1 && args.at(1).startsWith(QStringLiteral("--"))) {
        const int pictures = bench::countArgument(args, 2, 20);
        const bool program = args.at(1) == QStringLiteral("--program");
        const Figures f = program ? programSide(pictures) : baselineSide(pictures);
        std::printf("%.1f %d %lld %.1f %.1f %.1f %.1f\n", f.shownMs, f.shown,
                    static_cast<long long>(f.longestPauseMs), f.peakMb, f.residentMb, f.homeBeforeMb,
                    f.homeAfterMb);
        return 0;
    }
    const int runs = bench::countArgument(args, 1, 3);
    const int pictures = bench::countArgument(args, 2, 20);
    std::printf("picture: a 1600 x 1200 JPEG photo of about %lld KB, %d of them, each at its own address\n",
                static_cast<long long>(photoJpeg(0).size() / 1024), pictures);
    std::vector<Figures> program, baseline;
    for (int run = 0; run < runs; ++run) {
        if (const auto figures = coldProcess(QStringLiteral("--program"), pictures))
            program.push_back(*figures);
        if (const auto figures = coldProcess(QStringLiteral("--baseline"), pictures))
            baseline.push_back(*figures);
    }
    if (program.size() != std::size_t(runs) || baseline.size() != std::size_t(runs)) {
        std::printf("a process failed\n");
        return 1;
    }
    const auto med = [](const std::vector<Figures> &all, auto field) {
        std::vector<double> values;
        for (const Figures &f : all)
            values.push_back(double(f.*field));
        return bench::median(values);
    };
    std::printf("order page, median of %d cold processes each   %12s %12s %8s\n", runs, "NetworkImage",
                "plain", "ratio");
    const auto line = [&](const char *what, auto field) {
        const double a = med(program, field);
        const double b = med(baseline, field);
        std::printf("%-46s %12.1f %12.1f %7.2fx\n", what, a, b, b > 0 ? a / b : 0.0);
    };
    line("pictures shown (of all)", &Figures::shown);
    line("all tiles answered after, ms", &Figures::shownMs);
    line("longest event-loop pause, ms", &Figures::longestPauseMs);
    line("peak memory on the page, MB", &Figures::peakMb);
    line("resident memory on the page, MB", &Figures::residentMb);
    line("home before the page, MB", &Figures::homeBeforeMb);
    line("home after the page closed, MB", &Figures::homeAfterMb);
    std::printf("plain: QNetworkAccessManager, QImage::fromData of the whole picture on the interface "
                "thread, scaled into a QLabel\n");
    return 0;
}
