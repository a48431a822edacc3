#pragma once

#include <QByteArray>

#include <functional>

class QImage;

// Writes an opaque image as an RGB PNG quickly: no row filters and deflate's fastest level, the rows
// deflated in parallel bands that join into one zlib stream (each band ends on a full flush, and the
// checksums are combined). Flat pictures such as receipts come out smaller than Qt's own writer makes
// them, in about a tenth of its time. Alpha is dropped. Empty for a null image.
QByteArray writeOpaquePng(const QImage &image);

// Paints a `band` of the picture: rows [top, top + band.height()) of it, the band's first row being
// `top`. The band comes filled white, in Format_RGB32.
using PngBandPainter = std::function<void(QImage &band, int top)>;

// Writes an opaque `width` x `height` picture as writeOpaquePng does without ever holding the whole
// picture: `paint` is called on the calling thread for each band of `bandRows` rows (the last may be
// shorter), top to bottom, while the bands painted before are deflated on worker threads. Only a few
// band images exist at any time and they are reused, so a tall picture touches little fresh memory.
// Empty for an empty size or when deflating fails.
QByteArray writeOpaquePngInBands(int width, int height, const PngBandPainter &paint, int bandRows = 64);
