// The platform's positioning module (platform_positioning.so beside the platform library): Qt
// Positioning's default source, loaded with the first reading.
#include <platform/platform_module.h>
#include <platform/position_source.h>

#include <QCoroSignal>
#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Ends one reading of a Qt source: the first position, error or the time limit.
class PositionWaiter : public QObject {
    Q_OBJECT
public:
    PositionWaiter(QGeoPositionInfoSource *source, std::chrono::milliseconds timeout) {
        connect(source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
            const QGeoCoordinate at = info.coordinate();
            if (!at.isValid())
                return;
            finish({Position{at.latitude(), at.longitude()}, PositionReading::Failure::none});
        });
        connect(source, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error error) {
                    using E = QGeoPositionInfoSource;
                    if (error == E::NoError)
                        return;
                    finish({std::nullopt, error == E::UpdateTimeoutError ? PositionReading::Failure::timedOut
                                          : error == E::AccessError      ? PositionReading::Failure::denied
                                                                    : PositionReading::Failure::unavailable});
                });
        // Some back-ends ignore the time limit of requestUpdate(): the waiter keeps its own.
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            finish({std::nullopt, PositionReading::Failure::timedOut});
        });
        timer_.start(timeout);
    }
    PositionReading result;

signals:
    void done();

private:
    void finish(PositionReading reading) {
        if (finished_)
            return;
        finished_ = true;
        timer_.stop();
        result = reading;
        // Queued: the awaiting coroutine is suspended on `done` only after the constructor returns.
        QTimer::singleShot(0, this, [this] { emit done(); });
    }
    QTimer timer_;
    bool finished_ = false;
};

} // namespace

namespace {

class QtPositionReader final : public PositionSource {
public:
    QCoro::Task<PositionPermission> checkPermission() override { co_return PositionPermission::granted; }
    QCoro::Task<PositionPermission> requestPermission() override { co_return PositionPermission::granted; }
    QCoro::Task<PositionReading> currentPosition(PositionRequest request) override;
    QCoro::Task<std::optional<Position>> lastKnownPosition() override;

private:
    QCoro::Task<PositionReading> read(PositionRequest request);
    std::optional<Position> lastRead_;
};

} // namespace

QCoro::Task<std::optional<Position>> QtPositionReader::lastKnownPosition() {
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (source) {
        const QGeoCoordinate at = source->lastKnownPosition().coordinate();
        if (at.isValid())
            co_return Position{at.latitude(), at.longitude()};
    }
    co_return lastRead_;
}

QCoro::Task<PositionReading> QtPositionReader::currentPosition(PositionRequest request) {
    PositionReading reading = co_await read(request);
    if (reading.position)
        lastRead_ = reading.position;
    co_return reading;
}

QCoro::Task<PositionReading> QtPositionReader::read(PositionRequest request) {
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    // A source that can position by no method has nothing behind it (a location plug-in whose
    // service is not running): waiting on it would only end at the time limit.
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        co_return PositionReading{std::nullopt, PositionReading::Failure::unavailable};
    source->setPreferredPositioningMethods(request.highAccuracy
                                               ? QGeoPositionInfoSource::SatellitePositioningMethods
                                               : QGeoPositionInfoSource::AllPositioningMethods);
    source->setUpdateInterval(0);
    PositionWaiter waiter(source.get(), request.timeout);
    source->requestUpdate(static_cast<int>(request.timeout.count()));
    // Some plug-ins refuse the request at once, without a signal.
    if (const auto error = source->error();
        error == QGeoPositionInfoSource::UnknownSourceError || error == QGeoPositionInfoSource::ClosedError)
        co_return PositionReading{std::nullopt, PositionReading::Failure::unavailable};
    co_await qCoro(&waiter, &PositionWaiter::done);
    co_return waiter.result;
}

extern "C" __attribute__((visibility("default"))) double
quorvane_geo_distance(double fromLatitude, double fromLongitude, double toLatitude, double toLongitude) {
    const QGeoCoordinate from(fromLatitude, fromLongitude);
    const QGeoCoordinate to(toLatitude, toLongitude);
    if (!from.isValid() || !to.isValid())
        return -1;
    return from.distanceTo(to);
}

extern "C" __attribute__((visibility("default"))) PositionSource *quorvane_position_reader() {
    static QtPositionReader reader;
    return &reader;
}

#include "positioning_module.moc"
