/*
 * Turns a view's role queries into calls to the per-row virtuals, so one switch serves every
 * record type. It keeps no state: the subclass holds the records and any cache of what it works
 * out from them.
 */
#include "ui/lists/record_list_model.h"

// A linear scan, so the cost grows with the row count; with duplicate ids the first row wins.
int RecordListModelBase::rowOfId(qint64 id) const {
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        if (idAt(row) == id)
            return row;
    return -1;
}

QVariant RecordListModelBase::data(const QModelIndex &index, int role) const {
    // The row bound matters because RecordListModel reads its list with an unguarded at(row).
    if (!index.isValid() || index.parent().isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return cardAt(row).title;
    case Qt::AccessibleTextRole: {
        // Taken once, since RecordListModel builds the card anew on each cardAt.
        const RecordCard card = cardAt(row);
        QStringList parts{card.title};
        if (!card.trailingText.isEmpty())
            parts << card.trailingText;
        for (const RecordCardLine &line : card.lines)
            parts << line.text;
        for (const RecordCardBadge &badge : badgesAt(row))
            parts << badge.text;
        return parts.join(QStringLiteral(", "));
    }
    case Qt::CheckStateRole: {
        const RecordCardCheck check = cardAt(row).check;
        // An invalid value, unlike Qt::Unchecked, means the row has no check state.
        if (check == RecordCardCheck::none)
            return {};
        return check == RecordCardCheck::checked ? Qt::Checked : Qt::Unchecked;
    }
    case CardRole:
        return QVariant::fromValue(cardAt(row));
    case IdRole:
        return idAt(row);
    case LineCountRole:
        return lineCountAt(row);
    case BadgesRole:
        return QVariant::fromValue(badgesAt(row));
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordListModelBase::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(CardRole, "card");
    names.insert(IdRole, "recordId");
    names.insert(LineCountRole, "lineCount");
    names.insert(BadgesRole, "badges");
    return names;
}
