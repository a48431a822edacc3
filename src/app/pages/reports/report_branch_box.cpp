/*
 * Fills a combo box with branches and turns a change of entry into a branch id, muting the signal
 * while it fills.
 */
#include "pages/reports/report_branch_box.h"

#include "core/localization.h"
#include "ui/kit/combo_wheel.h"

#include <QVariant>

ReportBranchBox::ReportBranchBox(QWidget *parent) : QComboBox(parent) {
    setMinimumHeight(40);
    kit::keepWheelForScrolling(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // clear, the first addItem and setCurrentIndex can each change the index; only a change
        // after filling may signal.
        if (filling_ || index < 0)
            return;
        const QVariant id = itemData(index);
        emit branchChosen(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
}

void ReportBranchBox::fill(const QList<Branch> &branches, std::optional<qint64> chosen, bool listUnknown) {
    filling_ = true;
    clear();
    addItem(appText(this, QStringLiteral("Dhammaan Laamaha")));
    int current = 0;
    for (const Branch &branch : branches) {
        addItem(branch.name, branch.id);
        if (chosen == branch.id)
            current = count() - 1;
    }
    // Row 0 is the entry for every branch, so 0 here means no match: 7 chosen but not listed adds
    // "#7".
    if (listUnknown && chosen && current == 0) {
        addItem(QStringLiteral("#%1").arg(*chosen), *chosen);
        current = count() - 1;
    }
    setCurrentIndex(current);
    filling_ = false;
}
