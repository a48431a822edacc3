#pragma once

#include <QObject>

// The order tracking state holder. Registered at start-up; its lists and operations come with its pages.
class OrderProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
