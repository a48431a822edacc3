#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

// The program's own pictures (assets in the resources, ":/assets/..."), read in the format their name
// ends in. A reader left to guess the format loads every image-format plug-in of Qt to ask each (ten
// libraries and the ones they bring), where PNG, the assets' format, is built into Qt and needs none.
namespace asset_image {

// The format named by `path`'s suffix ("png"; "jpeg" for ".jpg"); empty when it has none.
QByteArray formatOf(const QString &path);
// `reader` set to read `path` in that format, with no format guessed (from the name or the content).
void prepare(QImageReader &reader, const QString &path);
// The picture at `path`; null when it cannot be read.
QImage read(const QString &path);

} // namespace asset_image
