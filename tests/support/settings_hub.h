#pragma once

// Opens a page the way a user does: the settings hub pushed on the navigator, then its entry row.
#include "pages/settings/settings_screen.h"
#include "ui/navigation/navigator.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

namespace testing {

// Pushes the hub on `navigator` and taps the row whose Somali title is `titleSo`; false when the hub
// shows no such row.
inline bool openSettingsEntry(Navigator *navigator, const QString &titleSo) {
    auto *hub = new SettingsScreen;
    navigator->push(hub);
    QCoreApplication::processEvents();
    for (QPushButton *row : hub->entryRows()) {
        if (row->property("titleSo").toString() == titleSo) {
            QTest::mouseClick(row, Qt::LeftButton);
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

} // namespace testing
