#pragma once

#include <QObject>

#include <memory>

// Reports changes of the machine's network connections. Each report says whether at least one real
// connection (anything but "no connection") is up.
class Connectivity : public QObject {
    Q_OBJECT
public:
    static const char *facilityName() { return "connectivity"; }

    // Starts the reports; false when this machine cannot give any (there are then none).
    virtual bool subscribe() = 0;

signals:
    void changed(bool connected);
};

// Qt's network information (NetworkManager, GLib or the system's own backend), read through the
// module platform_network.so beside the platform library, loaded on the first subscribe().
class NetworkInformationConnectivity : public Connectivity {
    Q_OBJECT
public:
    bool subscribe() override;

private:
    static void report(QObject *receiver, bool connected);
    bool subscribed_ = false;
};

// Reports what it is told to (tests).
class ManualConnectivity : public Connectivity {
    Q_OBJECT
public:
    bool subscribe() override {
        ++subscriptions;
        return available;
    }
    void report(bool connected) { emit changed(connected); }
    bool available = true;
    int subscriptions = 0;
};

// The registered facility, else Qt's network information.
std::shared_ptr<Connectivity> connectivity();
