#pragma once

#include "data/account/branch.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class AuthProvider;
class FormSection;
class QComboBox;
class QLabel;
class QPushButton;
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

    // `searchField` and `children` are placed once; the section takes them over.
    explicit ReportFilters(QWidget *searchField = nullptr, QList<QWidget *> children = {},
                           QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    // Adds a control of the page after the others, before the date button; the section takes it over.
    void addControl(QWidget *control);

    QComboBox *branchField() const { return branch_; }
    QLabel *branchLabel() const { return branchLabel_; }
    QPushButton *dateButton() const { return date_; }
    QPushButton *clearDatesButton() const { return clear_; }
    // The date button's text: "Waqti Walba" without both ends, else "start — end".
    QString dateLabel() const;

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

// The shared steps of the statement pages.
namespace statement {
// A session is open.
bool signedIn(const AuthProvider *auth);
} // namespace statement

// One load of a page at a time. `run` starts the passes, or, while they run, marks one more: any
// number of asks during a load give exactly one more pass, which reads the filters of its own moment.
// Each pass returns the page's error text (none after a success); a pass that throws leaves the
// thrown value's text. A closed page sends nothing more.
class StatementLoad {
public:
    using Pass = std::function<QCoro::Task<std::optional<QString>>()>;

    // `canStart` is asked before a load starts (the token check); `redraw` runs when the flags change.
    StatementLoad(PageScope &scope, Pass pass, std::function<bool()> canStart, std::function<void()> redraw);

    void run();
    // As `run`, and waits until the passes it started end (at once when it only marked a pass).
    QCoro::Task<> runAndWait();

    bool isLoading() const { return loading_; }
    bool isPending() const { return pending_; }
    const std::optional<QString> &error() const { return error_; }
    void setError(std::optional<QString> error) { error_ = std::move(error); }

private:
    QCoro::Task<> passes();

    PageScope &scope_;
    Pass pass_;
    std::function<bool()> canStart_;
    std::function<void()> redraw_;
    bool loading_ = false;
    bool pending_ = false;
    std::optional<QString> error_;
};
