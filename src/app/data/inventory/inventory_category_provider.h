#pragma once

#include <QObject>

// The inventory state holder. Registered at start-up; its lists and operations come with its pages.
class InventoryCategoryProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
