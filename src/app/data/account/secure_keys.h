/*
 * Gives the entries of the secure store their fixed names at compile time; a stored value is found
 * again only under the same text.
 */
#pragma once

#include <QString>

// The keys of the secure store.
namespace securekeys {
inline constexpr QLatin1StringView authToken{"auth_token"};
inline constexpr QLatin1StringView savedPhone{"saved_phone"};
inline constexpr QLatin1StringView savedPassword{"saved_password"};
inline constexpr QLatin1StringView loginLockoutUntil{"login_lockout_until"};
inline constexpr QLatin1StringView registerLockoutUntil{"register_lockout_until"};
} // namespace securekeys
