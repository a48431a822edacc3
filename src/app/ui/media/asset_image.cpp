/*
 * Reads pictures with a decoder picked by file name: read() sets its reader up through prepare(),
 * which asks formatOf().
 */
#include "ui/media/asset_image.h"

#include <QFileInfo>
#include <QImageReader>

namespace asset_image {

QByteArray formatOf(const QString &path) {
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return suffix == "jpg" ? QByteArrayLiteral("jpeg") : suffix;
}

void prepare(QImageReader &reader, const QString &path) {
    reader.setFileName(path);
    reader.setFormat(formatOf(path));
    // With both kinds of guessing off, only the format set above is tried.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
}

QImage read(const QString &path) {
    QImageReader reader;
    prepare(reader, path);
    return reader.read();
}

} // namespace asset_image
