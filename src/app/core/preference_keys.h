#pragma once

#include <QString>

// Preference keys read or written in more than one place.
namespace prefkeys {
inline const QString themeMode = QStringLiteral("app_theme_mode");
inline const QString darkFlag = QStringLiteral("theme_mode_key");
inline const QString language = QStringLiteral("app_language");
inline const QString seenOnboarding = QStringLiteral("hasSeenOnboarding");
inline const QString biometricEnabled = QStringLiteral("biometric_enabled");
inline const QString notificationDeviceId = QStringLiteral("notification_device_id");
inline const QString notificationDeviceRevision = QStringLiteral("notification_device_revision");
// Drafts kept across a sign-out: stock intake, batch orders and pending production work.
inline const QString stockIntakePrefix = QStringLiteral("stock_intake_");
inline const QString orderBatchPrefix = QStringLiteral("order_batch_");
inline const QString productionPendingPrefix = QStringLiteral("production_pending_");
// Each account's favourite market items (the business sign-out clears them).
inline const QString marketFavoritesPrefix = QStringLiteral("market_favorites_");
} // namespace prefkeys
