#pragma once

#include "core/async_wait.h"
#include "ui/image_disk_cache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

// Images from the network (order photos, marketplace pictures, video stills), loaded once and kept:
// decoded images in memory (least recently used go first past the limit) and, when a folder is set,
// the downloaded files on disk. Loads of one address at the same time share one request. A failed load
// is not remembered: the next request for it tries again.
class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype memoryLimitBytes = 64 * 1024 * 1024;

    using QObject::QObject;

    // The application's loader.
    static NetworkImageLoader &shared();

    // The image, or none when it could not be fetched or decoded.
    QCoro::Task<std::optional<QImage>> load(QUrl url);
    // The image when it is in memory now.
    std::optional<QImage> cached(const QUrl &url) const;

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
    QCoro::Task<> fetch(QUrl url, std::shared_ptr<Pending> pending);

    QCache<QString, QImage> memory_{static_cast<qsizetype>(memoryLimitBytes / 1024)}; // cost in KiB
    QHash<QString, std::shared_ptr<Pending>> pending_;
    ImageDiskCache disk_;
    quint64 generation_ = 0; // counts up with every clearAll
};

// A picture from the network, scaled to cover the widget and clipped to its rounded corners. Until it
// has arrived, and when it cannot be had, the widget shows a neutral placeholder (a muted surface with
// a picture sign) or, with `placeholder` off, nothing at all, so that what lies beneath shows through.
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

private:
    QCoro::Task<> load(QUrl url);
    void setState(State state);

    Params params_;
    State state_ = State::empty;
    QImage image_;
    quint64 request_ = 0;
};
