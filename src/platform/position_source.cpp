/*
 * Forwards position readings and distances to the positioning module, whose entries are resolved
 * at first use, and offers a scripted double for tests. Permission questions are answered here
 * without loading the module. When an entry cannot be resolved, callers get an `unavailable`
 * reading or an empty optional.
 */
#include <platform/position_source.h>

#include <platform/platform_module.h>
#include <platform/platform_registry.h>

#include <QCoroTimer>

QCoro::Task<PositionPermission> QtPositionSource::checkPermission() { co_return PositionPermission::granted; }

QCoro::Task<PositionPermission> QtPositionSource::requestPermission() {
    co_return PositionPermission::granted;
}

namespace {

// Qt Positioning lives in a module of its own, loaded with the first reading; the reader lives as long
// as the process.
PositionSource *qtReader() {
    // Initialised once, even with concurrent first calls. A null result is kept as well, so a
    // failed load is not tried again in this process.
    static PositionSource *const reader = [] {
        const auto entry = reinterpret_cast<decltype(&quorvane_position_reader)>(
            platformModuleEntry("platform_positioning", "quorvane_position_reader"));
        return entry ? entry() : nullptr;
    }();
    return reader;
}

} // namespace

QCoro::Task<PositionReading> QtPositionSource::currentPosition(PositionRequest request) {
    PositionSource *reader = qtReader();
    if (!reader)
        co_return PositionReading{std::nullopt, PositionReading::Failure::unavailable};
    co_return co_await reader->currentPosition(request);
}

QCoro::Task<std::optional<Position>> QtPositionSource::lastKnownPosition() {
    if (PositionSource *reader = qtReader())
        co_return co_await reader->lastKnownPosition();
    co_return std::nullopt;
}

std::optional<double> distanceMetres(Position from, Position to) {
    // The entry is resolved once and kept, null included, independently of the reader above.
    static const auto entry = reinterpret_cast<decltype(&quorvane_geo_distance)>(
        platformModuleEntry("platform_positioning", "quorvane_geo_distance"));
    if (!entry)
        return std::nullopt;
    const double metres = entry(from.latitude, from.longitude, to.latitude, to.longitude);
    // Written as a negation so that NaN is turned away along with negative answers: -1 and NaN
    // give none, while 0 for two equal positions is a valid distance.
    if (!(metres >= 0))
        return std::nullopt;
    return metres;
}

QCoro::Task<std::optional<Position>> ScriptedPositionSource::lastKnownPosition() {
    ++lastKnownReads;
    co_return lastKnown;
}

QCoro::Task<PositionPermission> ScriptedPositionSource::checkPermission() {
    ++checks;
    co_return checkAnswer;
}

QCoro::Task<PositionPermission> ScriptedPositionSource::requestPermission() {
    ++permissionRequests;
    co_return requestAnswer;
}

QCoro::Task<PositionReading> ScriptedPositionSource::currentPosition(PositionRequest request) {
    requests.append(request);
    // Looks again every 10 ms and leaves the event loop running meanwhile, so a test can clear the
    // flag. `reading` is taken only after the wait, so it may still be changed while held.
    while (holdReading)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return reading;
}

std::shared_ptr<PositionSource> positionSource() {
    if (auto registered = PlatformRegistry::facility<PositionSource>())
        return registered;
    static const auto fallback = std::make_shared<QtPositionSource>();
    return fallback;
}
