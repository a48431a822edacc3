#pragma once

#include <QObject>

// The business settings and staff state holder. Registered at start-up; its lists and operations come with its pages.
class UserProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
