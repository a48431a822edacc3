#pragma once

#include <QByteArray>

class QImage;

// Writes an opaque image as an RGB PNG quickly: no row filters and deflate's fastest level, the rows
// packed in parallel strips that join into one zlib stream (each strip ends on a full flush, and
// the checksums are combined). Flat pictures such as receipts come out smaller than Qt's own
// writer makes them, in about a tenth of its time. Alpha is dropped. Empty for a null image.
QByteArray writeOpaquePng(const QImage &image);
