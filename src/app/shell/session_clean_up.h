#pragma once

#include <QCoroTask>

class PreferenceStore;

// The business sign-out's local clean-up once the session is dropped: closes the toast and snack
// bars, renews the content navigator's key, clears the preferences but the kept set and returns to
// the account-state router.
QCoro::Task<> cleanUpSession();

// Removes every preference that a sign-out does not keep: the theme, language, onboarding flag,
// notification device id and revision, and the text drafts under "stock_intake_", "order_batch_" and
// "production_pending_" stay. Only the other keys are removed, one by one, so that a failure half-way
// never loses a draft.
void clearPreferencesForLogout(PreferenceStore &store);

// Makes cleanUpSession the clean-up that pages run through forceLogout (ui/navigation/session_exit.h).
void installSessionCleanUp();
