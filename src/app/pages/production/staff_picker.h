#pragma once

#include "core/api_errors.h"
#include "core/json_fwd.h"
#include "core/paged_list.h"
#include "data/finance/staff_member.h"
#include "data/finance/wallet_service.h"
#include "data/production/production_history.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/async/page_scope.h"
#include "ui/lists/list_page_shell.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthProvider;
class AppTextField;
class QToolButton;

// Opens the staff picker as a bottom sheet (three quarters of the height) of the navigator holding
// `context`: the staff of `branchId` (none: every branch the user may see) who hold `role`, paged and
// searchable. Gives the chosen staff map as the service sent it ("id", "full_name", "role", ...), or
// none when the sheet closes without a choice, also when the signed-in user, the token or the
// current branch changes while it is open.
QCoro::Task<std::optional<Json>> showStaffPicker(QWidget *context, std::optional<qint64> branchId,
                                                 QString role);
// showStaffPicker for a production task: the chosen member as a worker, or none when the sheet closed
// without a choice or the choice holds no whole-number id.
QCoro::Task<std::optional<ProductionWorker>>
pickProductionWorker(QWidget *context, std::optional<qint64> branchId, QString role);

// The sheet: the list shell over a paged list of the sheet's own, whose newest load wins
// (a load abandons the one before it, whose late answer is dropped); a typed search empties the list
// at once and is sent 350 ms after the last key (Enter: at once). Further pages load only from the
// footer's "Soo rar kuwo kale"; a failed load says so with its retry (in place of the list when no
// row is held). A click on a row chooses it, not while a load runs.
class StaffPicker : public SheetFrame {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 350;

    StaffPicker(AuthProvider *auth, std::optional<qint64> branchId, QString role, QWidget *parent = nullptr);
    ~StaffPicker() override;

    const QList<StaffMember> &staff() const { return staff_.items(); }
    bool isLoading() const { return staff_.isLoading() || staff_.isLoadingMore(); }
    const std::optional<QString> &error() const { return staff_.error(); }
    // The page last read (0 before the first), and the last page there is.
    int currentPage() const;
    int lastPage() const { return staff_.lastPage(); }
    quint64 generation() const { return staff_.generation(); }

    ListPageShell *shell() const { return shell_; }
    RecordListModel<StaffMember> *model() const { return model_; }
    AppTextField *searchField() const { return shell_->searchField(); }
    QToolButton *closeButton() const { return close_; }

    // A member's card: the name, and the role under it.
    RecordCard cardOf(const StaffMember &member) const;

signals:
    // The sheet closes with this staff map.
    void chosen(const Json &member);
    // The sheet closes without a choice.
    void dismissed();

private:
    QCoro::Task<Page<StaffMember>> readPage(int page, std::shared_ptr<ApiCancellation> cancellation);
    void scopeChanged();
    void stopRunning();
    void choose(int row);

    QPointer<AuthProvider> auth_;
    std::optional<qint64> branchId_;
    QString role_;
    WalletService wallet_;

    QString session_; // the session's identity (its user and token) when the sheet opened
    std::optional<qint64> selectedBranchId_;

    QToolButton *close_;
    PagedList<StaffMember> staff_;
    RecordListModel<StaffMember> *model_;
    ListPageShell *shell_;
    PageScope scope_;
};
