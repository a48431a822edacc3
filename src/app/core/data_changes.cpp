#include "core/data_changes.h"

DataChanges &DataChanges::instance() {
    static DataChanges changes;
    return changes;
}

void DataChanges::noteWrite(int status) {
    // A refusal changed nothing; everything else may have changed something.
    if (status >= 400 && status < 500)
        return;
    emit instance().written();
}
