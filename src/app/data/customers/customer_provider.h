#pragma once

#include <QObject>

// The customers and measurements state holder. Registered at start-up; its lists and operations come with its pages.
class CustomerProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
