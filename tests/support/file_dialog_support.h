#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QWidget>

namespace testing {

// The file dialog that a facility has opened (a visible top-level QFileDialog), waited for up to the
// usual five seconds; null when none opens.
inline QFileDialog *openFileDialog() {
    QFileDialog *found = nullptr;
    (void)QTest::qWaitFor([&found] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                found = dialog;
        return found != nullptr;
    });
    return found;
}

} // namespace testing
