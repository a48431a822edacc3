#pragma once

#include "data/account/branch.h"

#include <QComboBox>
#include <QList>

#include <optional>

// The branch drop-down in the header of a report: "Dhammaan Laamaha" (every branch) first, then the
// branches held. Filling it signals nothing; a change of entry by the user (or a test) signals the
// branch of the new entry.
class ReportBranchBox : public QComboBox {
    Q_OBJECT
public:
    explicit ReportBranchBox(QWidget *parent = nullptr);

    // Lists `branches` anew and shows `chosen`, or every branch without one. A chosen branch not
    // listed (yet) shows as "#id" when `listUnknown` is set, else every branch shows.
    void fill(const QList<Branch> &branches, std::optional<qint64> chosen, bool listUnknown);

signals:
    // None for every branch.
    void branchChosen(std::optional<qint64> branch);

private:
    bool filling_ = false;
};
