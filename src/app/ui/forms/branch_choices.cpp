/*
 * Turns branches into the entries of a choice field and sets up a list's branch filter from them.
 * Id 0 stands for every branch in both directions: showBranchFilter() puts it in and
 * filteredBranch() turns it back into no value, so a branch must not carry that id.
 */
#include "ui/forms/branch_choices.h"

#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"

#include <utility>

QList<AppChoiceField::Choice> branchChoices(const QList<Branch> &branches,
                                            std::optional<AppChoiceField::Choice> first) {
    QList<AppChoiceField::Choice> choices;
    if (first)
        choices.append(std::move(*first));
    for (const Branch &branch : branches)
        choices.append({branch.id, branch.name});
    return choices;
}

QList<AppChoiceField::Choice> branchChoices(const BranchProvider *branches,
                                            std::optional<AppChoiceField::Choice> first) {
    // A missing holder gives an empty list, so `first` still shows alone.
    return branches ? branchChoices(branches->branches(), std::move(first))
                    : branchChoices(QList<Branch>(), std::move(first));
}

void showBranchFilter(AppChoiceField *field, AppChoiceField::Params params, const QString &every,
                      const BranchProvider *branches, std::optional<qint64> value) {
    constexpr qint64 everyBranch = 0;
    params.choices = branchChoices(branches, AppChoiceField::Choice{everyBranch, every});
    params.value = value.value_or(everyBranch);
    field->setParams(std::move(params));
}

void readBranchesForOwner(const AuthProvider *auth, BranchProvider *branches) {
    // The checks stop at the first that fails, so the user is asked for only once signed in.
    if (auth && auth->isSignedIn() && auth->currentUser().isOwner() && branches)
        branches->fetchBranches();
}
