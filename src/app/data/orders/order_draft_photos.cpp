/*
 * Copies the photos an order draft refers to into one folder as JPEG files and gives back a draft
 * that points at the copies. prepare walks the items in order, skips a photo that is already
 * prepared, and hands each other one to a worker thread, awaiting it before it goes on to the
 * next. The worker reads, encodes and writes the file and reports a failure as text; prepare turns
 * that text into a WorkflowFailure, which ends the whole draft at the first bad photo.
 */
#include "data/orders/order_draft_photos.h"

#include "core/json.h"
#include "core/workflow_service.h"

#include <platform/image_codec.h>
#include <platform/private_files.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace order_draft_photos_fields {
namespace {

constexpr const char *photoKeys[] = {"fabric_image_path", "design_image_path"};

// Returns the failure's text; an empty text means that the target was written. The codec is passed
// in so that the worker does not have to look it up itself.
QString preparedWith(const std::shared_ptr<ImageCodec> &codec, const QString &source, const QString &target) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Unsupported image");
    const QByteArray bytes = file.readAll();
    file.close();
    ImageCodec::JpegSteps steps;
    steps.longestSide = OrderDraftPhotos::longestSide;
    steps.quality = OrderDraftPhotos::firstQuality;
    steps.fallbackQuality = OrderDraftPhotos::secondQuality;
    steps.fallbackAbove = OrderDraftPhotos::secondQualityAbove;
    const std::optional<QByteArray> jpeg = codec->encodeJpeg(bytes, steps);
    if (!jpeg)
        return QStringLiteral("Unsupported image");
    if (jpeg->size() > OrderDraftPhotos::largestFile)
        return QStringLiteral("Photo too large");
    // QSaveFile writes to a temporary file and renames it on commit, so a failure anywhere in this
    // chain leaves no half-written target. Access is restricted before the first byte is written,
    // and a short write stops the chain before the commit.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !private_files::restrictOpenFile(out) ||
        out.write(*jpeg) != jpeg->size() || !out.commit())
        return QStringLiteral("Cannot write the photo");
    return {};
}

} // namespace
} // namespace order_draft_photos_fields

const QString OrderDraftPhotos::missingText = QStringLiteral("Sawirkii lama helin. Fadlan dib ugu dar.");
const QString OrderDraftPhotos::unpreparedText =
    QStringLiteral("Sawirka lama diyaarin karin. Adeegso JPEG, PNG ama WebP.");

bool OrderDraftPhotos::hasPhotos(const OrderDraft &draft) {
    for (const Json &item : json::list(json::field(draft, "items")))
        for (const char *key : order_draft_photos_fields::photoKeys)
            if (!json::field(item, key).is_null())
                return true;
    return false;
}

QString OrderDraftPhotos::prepareJpeg(const QString &source, const QString &target) {
    return order_draft_photos_fields::preparedWith(imageCodec(), source, target);
}

QCoro::Task<QString> OrderDraftPhotos::prepareJpegInBackground(QString source, QString target) {
    // The codec is looked up here, on the calling thread; the worker gets it with the two paths.
    std::shared_ptr<ImageCodec> codec = imageCodec();
    QFuture<QString> work = QtConcurrent::run(
        [codec, source, target] { return order_draft_photos_fields::preparedWith(codec, source, target); });
    co_return co_await work;
}

QCoro::Task<OrderDraft> OrderDraftPhotos::prepare(OrderDraft draft, QString folder) {
    // A deep copy through JSON text, as the draft is stored.
    const std::optional<Json> parsed = json::parse(json::dump(draft));
    Json copy = parsed ? *parsed : Json::object();
    private_files::makeFolder(folder);
    // Both sides of the folder comparison below are made absolute and cleaned, so a relative
    // folder or one with ".." in it still matches.
    const QString folderPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());

    if (!copy.is_object() || !json::field(copy, "items").is_array())
        co_return copy;
    for (Json &item : copy["items"]) {
        if (!item.is_object())
            continue;
        for (const char *key : order_draft_photos_fields::photoKeys) {
            const Json &value = json::field(item, key);
            if (value.is_null())
                continue;
            const QString path = json::text(value);
            const QFileInfo photo(path);
            if (path.isEmpty() || !photo.isFile())
                throw WorkflowFailure(missingText, false);
            // A file is kept only when folder, name and size all fit: a prepared file of 3000000
            // bytes is above the limit and is encoded again. Keeping the others spares them a
            // further lossy encoding each time the draft is prepared.
            if (QDir::cleanPath(photo.absolutePath()) == folderPath &&
                photo.fileName().startsWith(u"prepared_") && photo.size() <= reuseLimit)
                continue;
            // A new name for each photo: the source may itself be a prepared file, and the
            // caller's draft still points at it.
            const QString target =
                folderPath + QStringLiteral("/prepared_") + workflowId() + QStringLiteral(".jpg");
            const QString failure = co_await prepareJpegInBackground(path, target);
            if (!failure.isEmpty())
                throw WorkflowFailure(unpreparedText, false);
            item[key] = json::toStd(target);
        }
    }
    co_return copy;
}
