// Picking five 12-megapixel photos (4000 x 3000 JPEGs) in the publish form of the shop's items, as
// the workshop owner does: the longest time the interface thread was blocked, as an event-loop probe
// sees it (a timer every 5 ms; the longest gap between two of its ticks, less the 5 ms), from the
// press on the add tile until every tile shows its picture, and that whole time. Beside it, in the
// same run and under the same probe, the plain way the form used to take: each photo decoded whole
// and written as its JPEG copy on the interface thread, then decoded again for its tile. Median of
// several runs, in ms. The figure to hold: the form's longest block under 50 ms.
//
//     bench_photo_pick [photos] [runs]
#include "bench_support.h"
#include "pages/marketplace/shop_items_screens.h"

#include <platform/image_codec.h>
#include <platform/image_picker.h>
#include <platform/platform_registry.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr QSize photoSize{4000, 3000};
constexpr int probeMs = 5;

// A photo-like JPEG: soft gradients with noise, so that it costs what a camera's photo costs to decode.
QString writePhoto(const QString &path, int seed) {
    QImage image(photoSize, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = static_cast<int>(random.bounded(24));
            line[x] = qRgb((x * 255 / image.width() + noise + seed * 40) % 256,
                           (y * 255 / image.height() + noise) % 256,
                           ((x + y) * 255 / (image.width() + image.height()) + noise) % 256);
        }
    }
    image.save(path, "JPEG", 92);
    return path;
}

// Watches the event loop while `work` runs and `done` is not yet true: the longest block of the
// interface thread and the whole time, in ms.
struct Probed {
    double longestBlock = 0;
    double total = 0;
};

Probed probe(const std::function<void()> &work, const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(probeMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start();
    // The work starts from the event loop, as a press does.
    QTimer::singleShot(0, [&] { work(); });
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    ticks.stop();
    return {std::max(0.0, static_cast<double>(longest) / 1e6 - probeMs),
            static_cast<double>(clock.nsecsElapsed()) / 1e6};
}

// The plain way: every photo decoded whole and copied on the interface thread, then every tile
// decoded again from its copy at the tile's size.
Probed plainWay(const QStringList &photos) {
    QStringList copies;
    QList<QImage> tiles;
    bool finished = false;
    const Probed figures = probe(
        [&] {
            ImagePickOptions options;
            options.maxSize = QSize();
            options.quality = TailorAddItemScreen::pictureQuality;
            for (const QString &photo : photos) {
                if (const std::optional<QString> copy = ImagePicker::preparedCopy(photo, options))
                    copies << *copy;
                QCoreApplication::processEvents();
            }
            for (const QString &copy : copies) {
                QImageReader reader(copy);
                reader.setAutoTransform(true);
                tiles << reader.read().scaled(TailorAddItemScreen::tileSide, TailorAddItemScreen::tileSide,
                                              Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            }
            finished = true;
        },
        [&] { return finished; });
    for (const QString &copy : copies)
        ImagePicker::removeCopy(copy);
    return figures;
}

// The form: a press on the add tile until every tile shows its picture.
Probed formWay(const QStringList &photos) {
    auto picker = std::make_shared<ScriptedImagePicker>();
    picker->answers = photos;
    PlatformRegistry::registerFacility<ImagePicker>(picker);
    QWidget window;
    window.resize(900, 800);
    auto *layout = new QVBoxLayout(&window);
    auto *form = new TailorAddItemScreen;
    layout->addWidget(form);
    window.show();
    QCoreApplication::processEvents();
    const Probed figures = probe([&] { QTest::mouseClick(form->addTile(), Qt::LeftButton); },
                                 [&] {
                                     const QList<PickedPhotoTile *> &tiles = form->photoTiles();
                                     if (tiles.size() < photos.size())
                                         return false;
                                     for (const PickedPhotoTile *tile : tiles)
                                         if (!tile->isReady())
                                             return false;
                                     return true;
                                 });
    if (form->newImages().size() != photos.size())
        std::fprintf(stderr, "only %lld of %lld photos were prepared\n",
                     static_cast<long long>(form->newImages().size()), static_cast<long long>(photos.size()));
    PlatformRegistry::unregisterFacility<ImagePicker>();
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int count = bench::countArgument(args, 1, 5);
    const int runs = bench::countArgument(args, 2, 3);

    QTemporaryDir folder;
    QStringList photos;
    for (int i = 0; i < count; ++i)
        photos << writePhoto(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i)), i);

    std::vector<double> formBlocks, formTotals, plainBlocks, plainTotals;
    for (int run = 0; run < runs; ++run) {
        const Probed form = formWay(photos);
        formBlocks.push_back(form.longestBlock);
        formTotals.push_back(form.total);
        const Probed plain = plainWay(photos);
        plainBlocks.push_back(plain.longestBlock);
        plainTotals.push_back(plain.total);
    }
    std::printf("picking %d photos of %d x %d, median of %d runs (ms)\n", count, photoSize.width(),
                photoSize.height(), runs);
    std::printf("  %-44s longest block %8.1f   until shown %8.1f   (worst block %.1f)\n",
                "publish form (worker, one decode)", bench::median(formBlocks), bench::median(formTotals),
                bench::percentile(formBlocks, 1.0));
    std::printf("  %-44s longest block %8.1f   until shown %8.1f   (worst block %.1f)\n",
                "baseline: decode + copy + tile on the UI thread", bench::median(plainBlocks),
                bench::median(plainTotals), bench::percentile(plainBlocks, 1.0));
    return 0;
}
