#pragma once

#include <QObject>

// The marketplace state holder. Registered at start-up; its lists and operations come with its pages.
class MarketplaceProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
