#pragma once

#include <QString>

// The keys of the secure store.
namespace securekeys {
inline const QString authToken = QStringLiteral("auth_token");
inline const QString savedPhone = QStringLiteral("saved_phone");
inline const QString savedPassword = QStringLiteral("saved_password");
inline const QString loginLockoutUntil = QStringLiteral("login_lockout_until");
inline const QString registerLockoutUntil = QStringLiteral("register_lockout_until");
} // namespace securekeys
