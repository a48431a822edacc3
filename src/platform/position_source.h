#pragma once

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

// Whether this program may read the machine's position.
enum class PositionPermission { granted, denied, deniedForever };
Q_DECLARE_METATYPE(PositionPermission)

// What a caller asks of one position reading.
struct PositionRequest {
    bool highAccuracy = true;
    double distanceFilterMetres = 0;
    std::chrono::milliseconds timeout{25000};
};

struct Position {
    double latitude = 0;
    double longitude = 0;
};

// The end of one reading: a position, or why there is none.
struct PositionReading {
    enum class Failure { none, timedOut, unavailable, denied };
    std::optional<Position> position;
    Failure failure = Failure::none;
};
Q_DECLARE_METATYPE(PositionReading::Failure)

// The machine's current position. Readings never throw.
class PositionSource {
public:
    static const char *facilityName() { return "position-source"; }
    virtual ~PositionSource() = default;

    virtual QCoro::Task<PositionPermission> checkPermission() = 0;
    // Asks the user (where the system asks at all) and gives the answer.
    virtual QCoro::Task<PositionPermission> requestPermission() = 0;
    // One reading; ends with `timedOut` when no position came within the request's time limit and
    // with `unavailable` at once when the machine has no position source.
    virtual QCoro::Task<PositionReading> currentPosition(PositionRequest request) = 0;
    // The position the machine knew last, without a new reading; none when it knows none.
    virtual QCoro::Task<std::optional<Position>> lastKnownPosition() = 0;
};

// The distance in metres between two positions over the earth's surface, as Qt Positioning computes
// it; none when Qt Positioning cannot be loaded or a position is no valid coordinate.
std::optional<double> distanceMetres(Position from, Position to);

// Qt Positioning's default source of the machine; its last known position is the source's own, else
// the last one this program read. A desktop grants positions to every program, so
// the permission is always granted here; a source that refuses access ends the reading as `denied`.
class QtPositionSource : public PositionSource {
public:
    QCoro::Task<PositionPermission> checkPermission() override;
    QCoro::Task<PositionPermission> requestPermission() override;
    QCoro::Task<PositionReading> currentPosition(PositionRequest request) override;
    QCoro::Task<std::optional<Position>> lastKnownPosition() override;
};

// Answers as it is told and keeps what it was asked (tests). While `holdReading` is set, a reading
// waits until it is cleared.
class ScriptedPositionSource : public PositionSource {
public:
    QCoro::Task<PositionPermission> checkPermission() override;
    QCoro::Task<PositionPermission> requestPermission() override;
    QCoro::Task<PositionReading> currentPosition(PositionRequest request) override;
    QCoro::Task<std::optional<Position>> lastKnownPosition() override;

    PositionPermission checkAnswer = PositionPermission::granted;
    PositionPermission requestAnswer = PositionPermission::granted;
    PositionReading reading{Position{}, PositionReading::Failure::none};
    bool holdReading = false;
    std::optional<Position> lastKnown;
    int lastKnownReads = 0;
    int checks = 0;
    int permissionRequests = 0;
    QList<PositionRequest> requests;
};

// The registered source, else Qt Positioning's.
std::shared_ptr<PositionSource> positionSource();
