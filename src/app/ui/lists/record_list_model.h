#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

#include <algorithm>
#include <concepts>
#include <functional>

// What a painted record card shows (RecordCardDelegate): a round avatar with a letter or an icon, the
// title in bold, up to a few muted lines each after its icon, an optional value at the end of the
// title row and, when `hasMenu`, the row's menu button. A line with a label is a label-and-value line
// (the reports' detail lines): the muted label on the left, `text` in semibold at the right end.
// Texts are shown as given: the page translates the ones that need it.
struct RecordCardLine {
    QIcon icon{};
    QString text{};
    QString label{}; // empty: a plain line
};

// A card of a list whose rows are chosen by ticking them: a check box in the avatar's place.
enum class RecordCardCheck { none, unchecked, checked };

struct RecordCard {
    QString title{};
    QString avatarText{}; // one or two letters; empty: `avatarIcon`
    QIcon avatarIcon{};
    QList<RecordCardLine> lines{};
    QString trailingText{}; // an amount or a status at the end of the title row; empty: none
    bool hasMenu = false;
    QString menuTip{};                             // the menu button's tool tip; empty: none
    RecordCardCheck check = RecordCardCheck::none; // not none: the check box drawn for the avatar
    bool checkEnabled = true;                      // false: the check box is drawn dimmed
    // The avatar's own hue: its letter in it on a light tint of it, ringed in it with `avatarRing`;
    // none: the theme's primary container.
    QColor avatarColor{};
    bool avatarRing = false;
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
    // Whether every card has exactly one badge: a single badge never wraps, so a card's height is
    // known from its line count alone, with no badge made.
    virtual bool oneBadgeEach() const { return false; }
    // The rows of badges under `row`'s lines when the record tells it without a badge made (0 or 1:
    // none, or one badge that never wraps); -1 when only the badges themselves tell.
    virtual int badgeRowsAt(int /*row*/) const { return oneBadgeEach() ? 1 : -1; }
    // The card height a delegate worked out for `row` at `width`, kept with the row until its record
    // changes (-1: none kept). The view asks every row's height each time it lays the rows out.
    virtual int keptHeight(int /*row*/, int /*width*/) const { return -1; }
    virtual void keepHeight(int /*row*/, int /*width*/, int /*height*/) const {}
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
    using Badge = std::function<RecordCardBadge(const T &)>;
    using HasBadge = std::function<bool(const T &)>;
    using HeightKey = std::function<QString(const T &)>;

    explicit RecordListModel(Present present, QObject *parent = nullptr)
        : RecordListModel(
              std::move(present), [](const T &row) { return static_cast<qint64>(row.id); }, parent) {}
    RecordListModel(Present present, IdOf idOf, QObject *parent = nullptr)
        : RecordListModelBase(parent), present_(std::move(present)), idOf_(std::move(idOf)) {}

    // A cheap count of a record's card lines, for long lists. Without it the card is built to count
    // them.
    void setLineCount(LineCount lineCount) {
        lineCount_ = std::move(lineCount);
        forgetShapes();
    }
    // The badges of a record's card (none without it).
    void setBadges(Badges badges) {
        badges_ = std::move(badges);
        badge_ = {};
        forgetShapes();
    }
    // The one badge of every record's card. The cards' heights then need none made: only the cards
    // painted (or asked for their badges) make theirs.
    void setBadge(Badge badge) {
        badge_ = std::move(badge);
        hasBadge_ = {};
        badges_ = {};
        forgetShapes();
    }
    // The one badge of the records for which `hasBadge` holds (a flag the record carries), none for
    // the others: as with setBadge, the heights need no badge made.
    void setBadge(Badge badge, HasBadge hasBadge) {
        setBadge(std::move(badge));
        hasBadge_ = std::move(hasBadge);
    }
    // A key from each record such that records with the same key have cards of the same height (the
    // same line count and badges: the texts the badges are made from, say): the height is worked out
    // for the first row of a key, at each width, and taken by the others with no badge made.
    void setHeightKey(HeightKey key) {
        heightKey_ = std::move(key);
        forgetShapes();
    }
    bool oneBadgeEach() const override { return badge_ && !hasBadge_; }
    int badgeRowsAt(int row) const override {
        if (!badge_)
            return -1;
        return !hasBadge_ || hasBadge_(rows_.at(row)) ? 1 : 0;
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    const QList<T> &rows() const { return rows_; }
    const T &at(int row) const { return rows_.at(row); }
    qint64 idAt(int row) const override { return idOf_(rows_.at(row)); }
    RecordCard cardAt(int row) const override { return present_(rows_.at(row)); }
    // A row's line count and badges (all its height depends on) are worked out once, when the view
    // first lays the row out (the badges of setBadge when first asked for), and kept until the row's
    // record changes or refreshCards: the view asks them for every row each time it lays the rows
    // out, that is for each page appended.
    int lineCountAt(int row) const override { return shapeAt(row).lines; }
    QList<RecordCardBadge> badgesAt(int row) const override {
        Shape &shape = shapeAt(row);
        if (!shape.badgesKnown) {
            const T &record = rows_.at(row);
            if (badges_)
                shape.badges = badges_(record);
            else if (badge_ && (!hasBadge_ || hasBadge_(record)))
                shape.badges = {badge_(record)};
            shape.badgesKnown = true;
        }
        return shape.badges;
    }
    int keptHeight(int row, int width) const override {
        const Shape &shape = shapes_.at(row);
        if (shape.known && shape.width == width)
            return shape.height;
        if (!heightKey_ || width != keyWidth_)
            return -1;
        Shape &keyed = shapeAt(row);
        if (keyed.key.isNull())
            keyed.key = heightKey_(rows_.at(row));
        const auto found = heightsByKey_.constFind(keyed.key);
        if (found == heightsByKey_.constEnd())
            return -1;
        keyed.width = width;
        keyed.height = *found;
        return keyed.height;
    }
    void keepHeight(int row, int width, int height) const override {
        Shape &shape = shapeAt(row);
        shape.width = width;
        shape.height = height;
        if (!heightKey_)
            return;
        if (width != keyWidth_) {
            heightsByKey_.clear();
            keyWidth_ = width;
        }
        if (shape.key.isNull())
            shape.key = heightKey_(rows_.at(row));
        heightsByKey_.insert(shape.key, height);
    }

    // The model keeps rows of its own rather than sharing the holder's list: a holder appends each page
    // to its list in place, which a list shared with the model would have to copy whole first.
    void setRows(const QList<T> &next) {
        revision_ = 0;
        if (next.size() == rows_.size() && (next.isEmpty() || next.constData() == rows_.constData()))
            return; // the same shared list: nothing changed
        emit aboutToSync();
        const qsizetype oldCount = rows_.size();
        const qsizetype newCount = next.size();
        const qsizetype common = std::min(oldCount, newCount);
        qsizetype prefix = 0;
        while (prefix < common && idOf_(rows_.at(prefix)) == idOf_(next.at(prefix)))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix &&
               idOf_(rows_.at(oldCount - 1 - suffix)) == idOf_(next.at(newCount - 1 - suffix)))
            ++suffix;
        const qsizetype removed = oldCount - prefix - suffix;
        const qsizetype inserted = newCount - prefix - suffix;
        if (removed > 0) {
            beginRemoveRows({}, static_cast<int>(prefix), static_cast<int>(prefix + removed - 1));
            rows_.remove(prefix, removed);
            shapes_.remove(prefix, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(prefix + inserted - 1));
            if (prefix == rows_.size()) {
                rows_.append(next.mid(prefix, inserted)); // a page appended: only its rows are copied
            } else {
                QList<T> rows;
                rows.reserve(newCount);
                rows.append(rows_.mid(0, prefix));
                rows.append(next.mid(prefix, inserted));
                rows.append(rows_.mid(prefix));
                rows_ = std::move(rows);
            }
            shapes_.insert(prefix, inserted, Shape());
            endInsertRows();
        }
        // The kept rows may carry new values.
        takeChanges(next, 0, prefix);
        takeChanges(next, newCount - suffix, newCount);
        emit synced();
    }

    // As setRows, for a list that counts its edits (PagedList::rowsRevision): while `revision` is the
    // one given with the rows taken last, those rows are known to be unchanged and only the rows
    // appended after them are taken, none of the kept ones compared (a holder notifies on every
    // change of its flags too, and a long list grows by a page at a time).
    void setRows(const QList<T> &next, quint64 revision) {
        if (revision == 0 || revision != revision_ || next.size() < rows_.size()) {
            setRows(next);
            revision_ = revision;
            return;
        }
        const qsizetype oldCount = rows_.size();
        if (next.size() == oldCount)
            return;
        emit aboutToSync();
        beginInsertRows({}, static_cast<int>(oldCount), static_cast<int>(next.size() - 1));
        rows_.append(next.mid(oldCount));
        shapes_.resize(rows_.size());
        endInsertRows();
        emit synced();
    }

    // Every row replaced by `next` in one reset, for rows read afresh as a whole (a statement's
    // refresh): the view lays the new rows out once, with no removal and insert before it and no row
    // compared. The view keeps its current record by id, as with setRows.
    void replaceRows(QList<T> next) {
        revision_ = 0;
        emit aboutToSync();
        beginResetModel();
        rows_ = std::move(next);
        shapes_ = QList<Shape>(rows_.size());
        endResetModel();
        emit synced();
    }

    // Every card again (texts that depend on the language).
    void refreshCards() {
        forgetShapes();
        if (!rows_.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
    }

private:
    struct Shape {
        bool known = false; // the line count worked out for the row's record as it stands
        int lines = 0;
        bool badgesKnown = false;
        QList<RecordCardBadge> badges;
        int width = -1; // the height a delegate worked out at that view width
        int height = -1;
        QString key; // of setHeightKey; null: not asked yet
    };

    Shape &shapeAt(int row) const { // worked out on first use; shapes_ is a cache
        Shape &shape = shapes_[row];
        if (!shape.known) {
            const T &record = rows_.at(row);
            shape.lines = lineCount_ ? lineCount_(record) : RecordListModelBase::lineCountAt(row);
            shape.badgesKnown = false;
            shape.badges.clear();
            shape.width = -1;
            shape.height = -1;
            shape.key = QString();
            shape.known = true;
        }
        return shape;
    }
    void forgetShapes() {
        shapes_.fill(Shape());
        heightsByKey_.clear();
        keyWidth_ = -1;
    }
    void forgetShapes(qsizetype from, qsizetype to) {
        std::fill(shapes_.begin() + from, shapes_.begin() + to, Shape());
    }

    // Rows [from, to) kept by setRows: each takes its value in `next`, announced where it changed
    // (all of them when T cannot be compared).
    void takeChanges(const QList<T> &next, qsizetype from, qsizetype to) {
        if (from >= to)
            return;
        if constexpr (std::equality_comparable<T>) {
            qsizetype start = -1;
            for (qsizetype row = from; row <= to; ++row) {
                const bool differs = row < to && !(rows_.at(row) == next.at(row));
                if (differs) {
                    rows_[row] = next.at(row);
                    if (start < 0)
                        start = row;
                }
                if (!differs && start >= 0) {
                    forgetShapes(start, row);
                    emit dataChanged(index(static_cast<int>(start)), index(static_cast<int>(row - 1)));
                    start = -1;
                }
            }
        } else {
            std::copy(next.begin() + from, next.begin() + to, rows_.begin() + from);
            forgetShapes(from, to);
            emit dataChanged(index(static_cast<int>(from)), index(static_cast<int>(to - 1)));
        }
    }

    Present present_;
    IdOf idOf_;
    LineCount lineCount_;
    Badges badges_;
    Badge badge_;
    HasBadge hasBadge_;
    HeightKey heightKey_;
    mutable QHash<QString, int> heightsByKey_; // of heightKey_, at keyWidth_
    mutable int keyWidth_ = -1;
    QList<T> rows_;
    mutable QList<Shape> shapes_; // beside rows_, one per row
    quint64 revision_ = 0;        // of the list the rows were last taken from; 0: not known
};
