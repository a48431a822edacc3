#pragma once

#include "data/account/branch.h"
#include "ui/forms/choice_field.h"

#include <QList>
#include <QString>

#include <optional>

class AuthProvider;
class BranchProvider;

// The entries of a branch field: the branches by name, in their order, after `first` when one is
// given (a filter's "every branch" entry); of a holder, the branches it has read (none without one).
QList<AppChoiceField::Choice> branchChoices(const QList<Branch> &branches,
                                            std::optional<AppChoiceField::Choice> first = std::nullopt);
QList<AppChoiceField::Choice> branchChoices(const BranchProvider *branches,
                                            std::optional<AppChoiceField::Choice> first = std::nullopt);

// A list's branch filter: `field` shows `params` (its label or hint, translated) with the entry
// `every` (translated) under id 0 before the branches, and `value` chosen (none: every branch).
void showBranchFilter(AppChoiceField *field, AppChoiceField::Params params, const QString &every,
                      const BranchProvider *branches, std::optional<qint64> value);

// The branch an entry of showBranchFilter stands for: none for every branch.
inline std::optional<qint64> filteredBranch(qint64 entry) {
    return entry == 0 ? std::nullopt : std::optional<qint64>(entry);
}

// Reads the branches an owner's filter offers: nothing for staff, while signed out, or without a
// holder. The read runs on its own; the holder notifies when it lands.
void readBranchesForOwner(const AuthProvider *auth, BranchProvider *branches);
