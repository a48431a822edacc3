#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

#include <concepts>
#include <functional>

// What a painted record card shows (RecordCardDelegate): a round avatar with a letter or an icon, the
// title in bold, up to a few muted lines each after its icon, an optional value at the end of the
// title row and, when `hasMenu`, the row's menu button. Texts are shown as given: the page translates
// the ones that need it.
struct RecordCardLine {
    QIcon icon{};
    QString text{};
};

struct RecordCard {
    QString title{};
    QString avatarText{}; // one or two letters; empty: `avatarIcon`
    QIcon avatarIcon{};
    QList<RecordCardLine> lines{};
    QString trailingText{}; // an amount or a status at the end of the title row; empty: none
    bool hasMenu = false;
};
Q_DECLARE_METATYPE(RecordCard)

// A small pill under a card's lines (an order's status, a date): its text, an optional icon and the
// tone of BusinessBadge. The badges of a row wrap onto further rows when the card is too narrow.
enum class BusinessTone;
struct RecordCardBadge {
    QString text{};
    QIcon icon{};
    BusinessTone tone{};
};
Q_DECLARE_METATYPE(QList<RecordCardBadge>)

// The rows of a record list for a QListView: one record each, shown as a RecordCard. Not templated,
// so that views, delegates and the list page shell work with any record type; RecordListModel<T>
// below holds the records.
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CardRole = Qt::UserRole + 1, // RecordCard
        IdRole,                      // qint64, the record's id
        LineCountRole,               // int, the card's line count (all its height depends on)
        BadgesRole,                  // QList<RecordCardBadge>, the badges under the lines
    };

    using QAbstractListModel::QAbstractListModel;

    virtual qint64 idAt(int row) const = 0;
    virtual RecordCard cardAt(int row) const = 0;
    virtual int lineCountAt(int row) const { return static_cast<int>(cardAt(row).lines.size()); }
    virtual QList<RecordCardBadge> badgesAt(int) const { return {}; }
    // The row of the record with `id`, -1 when there is none.
    int rowOfId(qint64 id) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Around every setRows, so that a view can keep its current record across the change.
    void aboutToSync();
    void synced();
};

// The records of a list page, in order. `setRows` takes the holder's new list and applies the
// difference as row changes: a page appended is one insert, a deleted record one removal, a refresh
// that keeps the first rows changes only what differs. A view over it keeps its scroll position and
// selection (the shell restores the current record by id when its row was replaced).
//
//     auto *model = new RecordListModel<Customer>([](const Customer &c) {
//         return RecordCard{.title = c.name, .avatarText = c.name.left(1).toUpper(),
//                           .lines = {{phoneIcon, c.phone}}, .hasMenu = true};
//     }, this);
//     model->setRows(provider->customers()); // on every notice of the holder
template <typename T>
class RecordListModel : public RecordListModelBase {
public:
    using Present = std::function<RecordCard(const T &)>;
    using IdOf = std::function<qint64(const T &)>;
    using LineCount = std::function<int(const T &)>;
    using Badges = std::function<QList<RecordCardBadge>(const T &)>;

    explicit RecordListModel(Present present, QObject *parent = nullptr)
        : RecordListModel(
              std::move(present), [](const T &row) { return static_cast<qint64>(row.id); }, parent) {}
    RecordListModel(Present present, IdOf idOf, QObject *parent = nullptr)
        : RecordListModelBase(parent), present_(std::move(present)), idOf_(std::move(idOf)) {}

    // A cheap count of a record's card lines, for long lists: the view asks it for every row when
    // it lays them out. Without it the card is built to count them.
    void setLineCount(LineCount lineCount) { lineCount_ = std::move(lineCount); }
    // The badges of a record's card (none without it).
    void setBadges(Badges badges) { badges_ = std::move(badges); }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const QList<T> &rows() const { return rows_; }
    const T &at(int row) const { return rows_.at(row); }
    qint64 idAt(int row) const override { return idOf_(rows_.at(row)); }
    RecordCard cardAt(int row) const override { return present_(rows_.at(row)); }
    int lineCountAt(int row) const override {
        return lineCount_ ? lineCount_(rows_.at(row)) : RecordListModelBase::lineCountAt(row);
    }
    QList<RecordCardBadge> badgesAt(int row) const override {
        return badges_ ? badges_(rows_.at(row)) : QList<RecordCardBadge>();
    }

    void setRows(const QList<T> &next) {
        if (next.size() == rows_.size() && (next.isEmpty() || next.constData() == rows_.constData()))
            return; // the same shared list: nothing changed
        emit aboutToSync();
        const QList<T> old = rows_;
        const qsizetype oldCount = old.size();
        const qsizetype newCount = next.size();
        const qsizetype common = std::min(oldCount, newCount);
        qsizetype prefix = 0;
        while (prefix < common && idOf_(old.at(prefix)) == idOf_(next.at(prefix)))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix &&
               idOf_(old.at(oldCount - 1 - suffix)) == idOf_(next.at(newCount - 1 - suffix)))
            ++suffix;
        const qsizetype removed = oldCount - prefix - suffix;
        const qsizetype inserted = newCount - prefix - suffix;
        if (removed > 0) {
            beginRemoveRows({}, static_cast<int>(prefix), static_cast<int>(prefix + removed - 1));
            rows_.remove(prefix, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(prefix + inserted - 1));
            rows_ = next;
            endInsertRows();
        } else {
            rows_ = next;
        }
        // The kept rows may carry new values.
        announceChanges(old, 0, prefix, 0);
        announceChanges(old, newCount - suffix, newCount, oldCount - newCount);
        emit synced();
    }

    // Every card again (texts that depend on the language).
    void refreshCards() {
        if (!rows_.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
    }

private:
    // Rows [from, to) kept by setRows, which were rows [from + offset, to + offset) of `old`:
    // announced where their values changed (all of them when T cannot be compared).
    void announceChanges(const QList<T> &old, qsizetype from, qsizetype to, qsizetype offset) {
        if (from >= to)
            return;
        if constexpr (std::equality_comparable<T>) {
            qsizetype start = -1;
            for (qsizetype row = from; row <= to; ++row) {
                const bool differs = row < to && !(old.at(row + offset) == rows_.at(row));
                if (differs && start < 0)
                    start = row;
                if (!differs && start >= 0) {
                    emit dataChanged(index(static_cast<int>(start)), index(static_cast<int>(row - 1)));
                    start = -1;
                }
            }
        } else {
            emit dataChanged(index(static_cast<int>(from)), index(static_cast<int>(to - 1)));
        }
    }

    Present present_;
    IdOf idOf_;
    LineCount lineCount_;
    Badges badges_;
    QList<T> rows_;
};
