#pragma once

#include "data/finance/operational_expense.h"

#include <QWidget>

class DetailPageFrame;

// One expense as it was passed in, read only: the amount over its id and category, the general
// details (dates as stored, with no shift of time zone), the description when there is one, and
// who recorded it in which branch. The column is at most 840 pixels wide; its values can be selected.
class ExpenseDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 840;

    explicit ExpenseDetailScreen(OperationalExpense expense, QWidget *parent = nullptr);

private:
    void rebuild();

    OperationalExpense expense_;
    DetailPageFrame *frame_;
    QWidget *column_;
};
