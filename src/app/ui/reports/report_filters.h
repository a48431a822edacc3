#pragma once

#include "data/account/branch.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AuthProvider;
class FormSection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The filter section of the statement pages ("Shaandhooyinka"): the page's search field when it has
// one, the branch drop-down "report-branch" for the owner only, the page's own controls, the date
// button "report-date" and, when the page offers it and a start is set, "Nadiifi taariikhda". The
// page sets every field on each redraw; choosing in the drop-down or pressing a button only signals.
class ReportFilters : public QWidget {
    Q_OBJECT
public:
    struct Params {
        std::optional<QDate> startDate{};
        std::optional<QDate> endDate{};
        QList<Branch> branches{};
        bool isOwner = false;
        std::optional<qint64> selectedBranchId{};
        bool canClearDates = false;
    };

    explicit ReportFilters(QWidget *parent = nullptr);

    void setParams(Params params);
    // Places the page's search field first in the section; the section takes it over.
    void setSearchField(QWidget *field);
    // Adds a control of the page after the others, before the date button; the section takes it over.
    void addControl(QWidget *control);

    QComboBox *branchField() const { return branch_; }
    QPushButton *dateButton() const { return date_; }
    QPushButton *clearDatesButton() const { return clear_; }

signals:
    void pickDates();
    void branchChanged(std::optional<qint64> branchId);
    void clearDates();

private:
    void refresh();

    Params params_;
    FormSection *section_;
    QVBoxLayout *column_;
    QLabel *branchLabel_;
    QComboBox *branch_;
    QWidget *branchBox_;
    QPushButton *date_;
    QPushButton *clear_;
};

// The search row of the report pages: the field with its glass and the clear button ("Nadiifi")
// beside it. Enter runs `onSearch`, and so does the clear button once it has emptied the field; a
// page without `onSearch` follows the field's edits itself.
class ReportSearchRow : public QWidget {
    Q_OBJECT
public:
    struct Params {
        const char *fieldName = "";
        const char *clearName = "";
        QString hint{}; // source text: the field's placeholder and accessible name; empty: none
        std::function<void()> onSearch{};
        int fieldHeight = 44; // the field's least height; 0: the style's
    };

    explicit ReportSearchRow(Params params, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }
    QToolButton *clearButton() const { return clear_; }

private:
    QLineEdit *field_;
    QToolButton *clear_;
};

// The shared steps of the statement pages.
namespace statement {
// A session is open.
bool signedIn(const AuthProvider *auth);
// Sets up a drop-down of the filters (a branch, an account): the wheel scrolls the page, and a long
// name is cut at the end, in the field and in its list.
void setUpChoice(QComboBox *field);
} // namespace statement
