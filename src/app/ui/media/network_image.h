#pragma once

#include "core/async_wait.h"
#include "ui/media/image_disk_cache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

// Images from the network (order photos, marketplace pictures, video stills), loaded once and kept:
// decoded images in memory (least recently used go first past the limit) and, when a folder is set,
// the downloaded files on disk. Loads of one address and size at the same time share one request. A
// failed load is not remembered: the next request for it tries again.
//
// The service's pictures are not trusted: only JPEG, PNG and WebP are read (known by their first
// bytes, whatever the address or the reply's type says), on a worker thread, no larger than asked
// (`side`: the shorter side of the decoded image, never enlarged; decoded straight at that size) and
// only when decoding takes at most `decodeLimitBytes` of pixels (picture_read); anything else gives
// no image. One decoded copy is kept per
// address and side, and sides come in a few steps (sideFor), so that widgets of about the same size
// share one copy.
class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype memoryLimitBytes = 64 * 1024 * 1024;
    static constexpr qsizetype decodeLimitBytes = 32 * 1024 * 1024;
    static constexpr int smallestSide = 64;
    static constexpr int largestSide = 2048;

    using QObject::QObject;

    // The application's loader.
    static NetworkImageLoader &shared();

    // The side to decode at for a picture shown covering `pixels` (device pixels): the next step
    // (a power of two from smallestSide to largestSide) at or above its longer side.
    static int sideFor(QSize pixels);
    // `data` decoded with the rules above (on the calling thread); a null image when refused.
    static QImage decode(const QByteArray &data, int side);

    // The image, or none when it could not be fetched or decoded.
    QCoro::Task<std::optional<QImage>> load(QUrl url, int side = largestSide);
    // The image when it is in memory now.
    std::optional<QImage> cached(const QUrl &url, int side = largestSide) const;

    // Where downloaded files are kept; empty (the default) keeps nothing on disk.
    void setDiskFolder(QString folder) { disk_.setFolder(std::move(folder)); }
    QString diskFolder() const { return disk_.folder(); }
    ImageDiskCache &disk() { return disk_; }
    void clearMemory() { memory_.clear(); }
    // Forgets every picture, in memory and on disk (sign-out, another account); loads still running
    // deliver their picture to their callers but keep nothing.
    void clearAll();

private:
    struct Pending {
        std::optional<QImage> image;
        Latch done;
    };
    QCoro::Task<> fetch(QUrl url, int side, std::shared_ptr<Pending> pending);

    QCache<QString, QImage> memory_{static_cast<qsizetype>(memoryLimitBytes / 1024)}; // cost in KiB
    QHash<QString, std::shared_ptr<Pending>> pending_;
    ImageDiskCache disk_;
    quint64 generation_ = 0; // counts up with every clearAll
};

// A picture from the network, scaled to cover the widget and clipped to its rounded corners. Until it
// has arrived, and when it cannot be had, the widget shows a neutral placeholder (a muted surface with
// a picture sign) or, with `placeholder` off, nothing at all, so that what lies beneath shows through.
// The picture is asked for once the widget is shown with a size, decoded for that size; a widget
// grown past it asks for the next size and keeps the smaller picture until that has come.
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, loading, loaded, failed };
    struct Params {
        QUrl url{};
        int radius = 0;
        bool placeholder = true;
    };

    explicit NetworkImage(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    State state() const { return state_; }
    QImage image() const { return image_; }

signals:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Asks for the picture at the side the widget's size needs, when it has none that large yet.
    void requestForSize();
    QCoro::Task<> load(QUrl url, int side);
    void setState(State state);

    Params params_;
    State state_ = State::empty;
    QImage image_;
    int side_ = 0; // the side of the picture asked for last; 0: none asked for
    quint64 request_ = 0;
};
