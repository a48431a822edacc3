#pragma once

#include <QCoroTask>

#include <functional>

class PreferenceStore;
class QWidget;

// The business sign-out's local clean-up once the session is dropped: closes the toast and snack
// bars, renews the content navigator's key, clears the preferences but the kept set and returns to
// the account-state router.
QCoro::Task<> forceLogout();

// Removes every preference that a sign-out does not keep: the theme, language, onboarding flag,
// notification device id and revision, and the text drafts under "stock_intake_", "order_batch_" and
// "production_pending_" stay. Only the other keys are removed, one by one, so that a failure half-way
// never loses a draft.
void clearPreferencesForLogout(PreferenceStore &store);

// Makes the page that holds the account-state router; set by the composition root.
void setAccountRouterFactory(std::function<QWidget *()> factory);
// A new account-state router page, or null while the composition root has set no factory.
QWidget *makeAccountRouter();
