#include <platform/position_source.h>

#include <platform/platform_module.h>
#include <platform/platform_registry.h>

#include <QCoroTimer>

QCoro::Task<PositionPermission> QtPositionSource::checkPermission() { co_return PositionPermission::granted; }

QCoro::Task<PositionPermission> QtPositionSource::requestPermission() {
    co_return PositionPermission::granted;
}

QCoro::Task<PositionReading> QtPositionSource::currentPosition(PositionRequest request) {
    // Qt Positioning lives in a module of its own, loaded with the first reading; the reader lives as
    // long as the process.
    static PositionSource *const reader = [] {
        const auto entry = reinterpret_cast<decltype(&quorvane_position_reader)>(
            platformModuleEntry("platform_positioning", "quorvane_position_reader"));
        return entry ? entry() : nullptr;
    }();
    if (!reader)
        co_return PositionReading{std::nullopt, PositionReading::Failure::unavailable};
    co_return co_await reader->currentPosition(request);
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

