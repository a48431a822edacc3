// The quick PNG writer: whatever the size (one strip or many, rows that do not divide evenly) and
// the source format, the file decodes to the very pixels it was given.
#include "test_main.h"
#include "ui/media/png_writer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {
QImage pngWriterSample(QSize size, QImage::Format format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < size.height(); y += 9) {
        painter.setPen(QColor(20 + y % 200, 60, 120));
        painter.drawText(4, y + 8, QStringLiteral("Line %1 · $25.00").arg(y));
        painter.fillRect(size.width() / 2, y, size.width() / 3, 2, QColor(230, 235, 245));
    }
    painter.end();
    image.setPixel(0, 0, qRgb(1, 2, 3)); // corners show a shifted or cut strip
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(250, 5, 9));
    return image.convertToFormat(format);
}
} // namespace

class TestPngWriter : public QObject {
    Q_OBJECT
private slots:
    void decodesToTheSamePixels_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("one pixel") << QSize(1, 1) << int(QImage::Format_RGB32);
        QTest::newRow("one strip") << QSize(37, 63) << int(QImage::Format_RGB32);
        QTest::newRow("strips of unequal rows") << QSize(901, 1021) << int(QImage::Format_RGB32);
        QTest::newRow("a tall receipt") << QSize(900, 4719) << int(QImage::Format_RGB32);
        QTest::newRow("24-bit source") << QSize(120, 333) << int(QImage::Format_RGB888);
        QTest::newRow("opaque ARGB source") << QSize(64, 700) << int(QImage::Format_ARGB32_Premultiplied);
    }
    void decodesToTheSamePixels() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const QImage image = pngWriterSample(size, QImage::Format(format));
        const QByteArray png = writeOpaquePng(image);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage decoded = QImage::fromData(png, "PNG");
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.size(), size);
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    }

    // Bands painted one at a time join into the same picture, whatever the band height (the last
    // band shorter, one band, a band per row) and however many bands are in flight.
    void bandsJoinIntoThePicture_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bandRows");
        QTest::newRow("bands of unequal rows") << QSize(901, 1021) << 64;
        QTest::newRow("one band") << QSize(37, 63) << 64;
        QTest::newRow("a band per row") << QSize(50, 40) << 1;
        QTest::newRow("a tall receipt") << QSize(900, 4719) << 64;
    }
    void bandsJoinIntoThePicture() {
        QFETCH(QSize, size);
        QFETCH(int, bandRows);
        const QImage image = pngWriterSample(size, QImage::Format_RGB32);
        QList<int> tops;
        const QByteArray png = writeOpaquePngInBands(size.width(), size.height(), [&](QImage &band, int top) {
            QCOMPARE(band.pixel(0, 0), qRgb(255, 255, 255)); // every band comes white
            tops.append(top);
            for (int y = 0; y < band.height(); ++y)
                std::memcpy(band.scanLine(y), image.constScanLine(top + y), size_t(band.bytesPerLine()));
        }, bandRows);
        QCOMPARE(tops.size(), (size.height() + bandRows - 1) / bandRows);
        QVERIFY(std::is_sorted(tops.begin(), tops.end()));
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.size(), size);
        QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), image);
        QVERIFY(writeOpaquePngInBands(0, 10, [](QImage &, int) {}).isEmpty());
    }

    void aNullImageGivesNothing() { QVERIFY(writeOpaquePng(QImage()).isEmpty()); }
};

QUORVANE_TEST(TestPngWriter)
#include "test_png_writer.moc"
