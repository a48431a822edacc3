#pragma once

// Helpers for tests that bring up the business home, which greets each new home with the invitation
// to the tutorials (a dialog on the navigator that holds the home).
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

namespace testing {

inline bool showsTutorialInvitation(const Navigator *navigator) {
    return navigator && navigator->topRoute().name == QStringLiteral("tutorialInvitation");
}

// Waits for the invitation on `navigator` and answers "Dib u dhig"; true once it has gone.
inline bool closeTutorialInvitation(Navigator *navigator, int timeoutMs = 5000) {
    if (!QTest::qWaitFor([navigator] { return showsTutorialInvitation(navigator); }, timeoutMs))
        return false;
    auto *later = navigator->topPage()->findChild<QAbstractButton *>(QStringLiteral("laterButton"));
    if (!later)
        return false;
    later->click();
    return QTest::qWaitFor([navigator] { return !showsTutorialInvitation(navigator); }, timeoutMs);
}

} // namespace testing
