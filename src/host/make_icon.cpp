// Draws the program's icon file from its logo: one .ico holding the logo at 64, 128 and 256 pixels
// square, 32 bits per pixel.
//   make_icon <logo.png> <icon.ico>
// Qt's icon writer writes one picture per file; the three are written by it and put into one file.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int iconSizes[] = {64, 128, 256};
constexpr int headerBytes = 6;
constexpr int entryBytes = 16;

// The logo scaled to fit a transparent square of `side` pixels, centred.
QImage square(const QImage &logo, int side) {
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage scaled = logo.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

// One picture in Qt's icon format: its directory entry and its data. Empty when it cannot be written.
struct Written {
    QByteArray entry;
    QByteArray data;
};

Written writeOne(const QImage &image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image) || file.size() < headerBytes + entryBytes)
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    if (qFromLittleEndian<quint16>(bytes + 4) != 1)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(bytes + headerBytes + 8);
    const quint32 offset = qFromLittleEndian<quint32>(bytes + headerBytes + 12);
    if (qint64(offset) + size > file.size())
        return {};
    return {file.mid(headerBytes, entryBytes), file.mid(offset, size)};
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon <logo.png> <icon.ico>\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    const QImage logo = reader.read();
    if (logo.isNull()) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    QByteArray directory(headerBytes, '\0');
    qToLittleEndian<quint16>(1, directory.data() + 2); // an icon
    qToLittleEndian<quint16>(std::size(iconSizes), directory.data() + 4);
    QByteArray pictures;
    quint32 offset = headerBytes + entryBytes * std::size(iconSizes);
    for (const int side : iconSizes) {
        Written one = writeOne(square(logo, side));
        if (one.data.isEmpty()) {
            std::fprintf(stderr, "make_icon: Qt cannot write the %d-pixel icon\n", side);
            return 1;
        }
        qToLittleEndian<quint32>(offset, one.entry.data() + 12);
        directory += one.entry;
        pictures += one.data;
        offset += one.data.size();
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(directory + pictures) < 0 || !out.commit()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
