#pragma once

#include "data/account/branch.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class BranchProvider;
class BusinessEmptyState;
class FloatingActionButton;
class FormController;
class FormNotice;
class QLabel;
class QPushButton;
class QToolButton;
class PageAppBar;
class FormPage;
class CatalogueRecordCard;

// The owner's branches, one card each with edit and delete (a deletion asks first, takes the row off
// at once and brings it back when the service refuses): a list shell of widget rows without a search
// over what BranchProvider holds; reads the list after its first frame and on refresh (F5 or the
// refresh button) and on the retry of a failed read.
class BranchListScreen : public QWidget {
    Q_OBJECT
public:
    explicit BranchListScreen(QWidget *parent = nullptr);

    PageAppBar *appBar() const { return shell_->appBar(); }
    FloatingActionButton *addButton() const { return add_; }
    QToolButton *refreshButton() const { return shell_->refreshButton(); }
    // A failed read: in place of the list when no branch is held, else above the branches.
    BusinessEmptyState *errorState() const { return shell_->errorState(); }
    QWidget *errorRow() const { return shell_->errorRow(); }
    QLabel *errorLabel() const { return shell_->errorLabel(); }
    QPushButton *retryButton() const { return shell_->retryButton(); }
    // The branch cards built (those in view).
    QList<CatalogueRecordCard *> cards() const;
    bool isRefreshing() const { return refreshing_; }

    // Reads the list again; the refresh indicator stays until the reading ends.
    QCoro::Task<> reload();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void redraw();
    QCoro::Task<> deleteBranch(Branch branch);
    void openForm(std::optional<Branch> branch);

    Watched<BranchProvider> branches_;
    ListPageShell *shell_;
    FloatingActionButton *add_;
    bool refreshing_ = false;
    PageScope scope_; // last: the page's awaits end before its parts go
};

// The form that creates a branch (none given) or changes one: name, location and WhatsApp number, and
// the branch's GPS position taken from the machine's position source.
class AddEditBranchScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddEditBranchScreen(std::optional<Branch> branch = std::nullopt, QWidget *parent = nullptr);

    static constexpr int positionTimeoutMs = 25000;

    bool isEditing() const { return branch_.has_value(); }
    bool isBusy() const;
    bool isLocating() const { return locating_; }
    std::optional<double> latitude() const { return latitude_; }
    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }
    FormNotice *positionNotice() const { return notice_; }
    QPushButton *positionButton() const { return locate_; }

    QCoro::Task<> fetchLocation();
    void saveForm();

private:
    void refresh();

    std::optional<Branch> branch_;
    Watched<BranchProvider> branches_;
    FormPage *page_;
    FormController *form_;
    FormNotice *notice_;
    QPushButton *locate_;
    std::optional<double> latitude_;
    std::optional<double> longitude_;
    bool locating_ = false;
    PageScope scope_; // last: the page's awaits end before its parts go
};
