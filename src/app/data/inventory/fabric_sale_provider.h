#pragma once

#include <QObject>

// The fabric sales state holder. Registered at start-up; its lists and operations come with its pages.
class FabricSaleProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
