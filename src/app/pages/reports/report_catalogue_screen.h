#pragma once

#include "ui/reports/report_filters.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class BusinessEmptyState;
class PageAppBar;
class QGridLayout;
class QLabel;
class QPushButton;

// The owner's entry to the reports: every report page of the program as a tile, found by a search
// over the titles and groups (in Somali and in the interface language) and filtered by group. The grid
// has 1, 2 or 3 columns by the width it is given.
class ReportsMainScreen : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString title; // Somali source text
        QString group; // Somali source text
        QIcon icon;
        QString route; // the class name of the page that it opens
    };
    static const QList<Entry> &entries();
    static const QStringList &groups();
    static constexpr int gridMargin = 16;
    static constexpr int tileSpacing = 12;

    // 1 below 540 pixels, 2 from 540 up to below 1000, 3 from 1000 up.
    static int columnsFor(int width);
    // 140 pixels times the text scale held between 1.0 and 1.5.
    static int tileHeightFor(double textScale);

    explicit ReportsMainScreen(QWidget *parent = nullptr);

    // Whether `entry` passes `query` (trimmed, any case) and `group` (none: every group).
    bool passes(const Entry &entry, const QString &query, const std::optional<QString> &group) const;

    const std::optional<QString> &group() const { return group_; }
    QLineEdit *searchField() const { return search_->field(); }
    QToolButton *clearButton() const { return search_->clearButton(); }
    QList<QPushButton *> chips() const { return chips_; }
    // The tiles shown, in order.
    QList<QWidget *> tiles() const { return tiles_; }
    BusinessEmptyState *emptyState() const { return empty_; }
    int columns() const { return columns_; }
    // The width the grid lays its tiles out in.
    int gridWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void layTiles();
    QWidget *tile(const Entry &entry);

    std::optional<QString> group_;
    int columns_ = 0;
    PageAppBar *appBar_;
    QLabel *heading_;
    QLabel *line_;
    ReportSearchRow *search_;
    QList<QPushButton *> chips_;
    QWidget *grid_;
    QGridLayout *gridLayout_;
    QList<QWidget *> tiles_;
    BusinessEmptyState *empty_;
};
