#pragma once

#include "data/orders/order_entry.h"

#include <QString>

#include <QCoroTask>

// Gives a batch entry photo files of its own: every fabric and design photo a draft refers to is
// prepared as a JPEG in the entry's folder (orientation applied, longer side at most 1600 pixels, at
// most 5 MiB), and a copy of the draft points at those files. Decoding, scaling and encoding run on a
// worker thread, one photo at a time. Stateless; the same preparation serves the order save request.
class OrderDraftPhotos {
public:
    // Limits of a prepared photo.
    static constexpr int longestSide = 1600;
    static constexpr int firstQuality = 82;
    static constexpr int secondQuality = 60;
    static constexpr qint64 secondQualityAbove = 2097152; // a larger first encoding is redone at 60
    static constexpr qint64 largestFile = 5242880;        // a larger second encoding fails
    static constexpr qint64 reuseLimit = 2097152;         // a prepared file up to this size is kept

    static const QString missingText;    // the photo file is gone
    static const QString unpreparedText; // the photo could not be prepared

    // True when an item of the draft has a fabric or design photo path.
    static bool hasPhotos(const OrderDraft &draft);

    // A copy of the draft whose photo paths point at prepared files in `folder` (made with its
    // parents). A photo already prepared in that folder and small enough is kept as it is. Throws
    // WorkflowFailure, never rejected, when a photo is missing or cannot be prepared; the draft passed
    // in is never changed, and files written before the failure stay.
    static QCoro::Task<OrderDraft> prepare(OrderDraft draft, QString folder);

    // Decodes the photo at `source` and writes it to `target` as a prepared JPEG, flushed to disk.
    // Runs on any thread; the failure's text, empty when the file was written.
    static QString prepareJpeg(const QString &source, const QString &target);
    // prepareJpeg on a worker thread, awaited.
    static QCoro::Task<QString> prepareJpegInBackground(QString source, QString target);
};
