#pragma once

#include <QObject>

// Tells the state holders that the program itself has sent a change to the service: every request
// other than GET and HEAD that went out, unless the service refused it (a 4xx answer). A change
// whose outcome is unknown (a time-out, a dropped connection) counts as one. Holders that show
// figures drawn from other data (the home's counters) mark themselves stale on it and read again
// when next shown.
class DataChanges : public QObject {
    Q_OBJECT
public:
    static DataChanges &instance();

    // Called by the HTTP layer once a write has ended, however it ended.
    static void noteWrite(int status);

signals:
    void written();

private:
    DataChanges() = default;
};
