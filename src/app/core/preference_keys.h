#pragma once

#include <QString>

// Preference keys read or written in more than one place.
namespace prefkeys {
inline constexpr QLatin1StringView themeMode{"app_theme_mode"};
inline constexpr QLatin1StringView darkFlag{"theme_mode_key"};
inline constexpr QLatin1StringView language{"app_language"};
inline constexpr QLatin1StringView seenOnboarding{"hasSeenOnboarding"};
inline constexpr QLatin1StringView biometricEnabled{"biometric_enabled"};
inline constexpr QLatin1StringView notificationDeviceId{"notification_device_id"};
inline constexpr QLatin1StringView notificationDeviceRevision{"notification_device_revision"};
// Drafts kept across a sign-out: stock intake, batch orders and pending production work.
inline constexpr QLatin1StringView stockIntakePrefix{"stock_intake_"};
inline constexpr QLatin1StringView orderBatchPrefix{"order_batch_"};
inline constexpr QLatin1StringView productionPendingPrefix{"production_pending_"};
// Each account's favourite market items (the business sign-out clears them).
inline constexpr QLatin1StringView marketFavoritesPrefix{"market_favorites_"};
} // namespace prefkeys
