#pragma once

#include "core/one_shot_clock.h"
#include "data/finance/wallet_service.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

struct AccountPayment;
struct AccountPaymentEnd;
class AuthProvider;
class BranchProvider;
class FinanceProvider;
class FormNotice;
class FormSection;
class ListPageShell;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class WalletProvider;

// The staff pay page: the staff of the business with their wallet balances, the total and the number
// of staff, searched (450 ms after the last key, at once when cleared) and, for the owner, filtered by
// branch. Each member has their statement; the owner also edits them and pays them from one of the
// business's accounts. Other roles see their own branch's staff. A list shell of widget rows over
// the wallet holder's staff balances; the rows are the holder's, drawn as they stand.
class StaffListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 450;
    static constexpr int maxContentWidth = 1000;
    // The payment categories, in order: the value sent (the Somali word in both languages), and the
    // Somali and English labels.
    struct Category {
        const char *value;
        const char *somali;
        const char *english;
    };
    static const QList<Category> &categories();

    explicit StaffListScreen(QWidget *parent = nullptr);
    ~StaffListScreen() override;

    ListPageShell *shell() const { return shell_; }
    QLabel *totalLabel() const { return total_; }
    QLabel *countLabel() const { return count_; }
    QComboBox *branchBox() const { return branchBox_; } // the owner's; null before the first draw
    QLabel *branchLine() const { return branchLine_; }
    QPushButton *quickWorkButton() const { return quickWork_; }
    QPushButton *payrollButton() const { return payroll_; }
    FormNotice *errorNotice() const { return notice_; }
    QPushButton *loadMoreButton() const { return loadMore_; }
    QToolButton *filterButton() const { return filter_; }
    // The sections of the staff built so far (those in view), in order.
    QList<FormSection *> rowSections() const;
    const std::optional<qint64> &branchFilter() const { return branchId_; }
    bool isLoading() const { return isLoading_; }
    // The clock the search pause runs on.
    void setClock(std::shared_ptr<OneShotClock> clock);

    // Loads the first page for the branch filter and the search shown.
    QCoro::Task<> loadData();
    // As the drop-down and the sheet do: the new filter, then a load.
    void setBranchFilter(std::optional<qint64> branchId);
    // The owner's branch sheet.
    QCoro::Task<> showBranchFilter();
    // Reads the row's member in full (GET "/users/{id}": the balance row holds no sign-in name and no
    // salary), then opens the staff form with that record; a failed read or a reply that is no staff
    // record says so in a toast and opens nothing. One read at a time.
    QCoro::Task<> editUser(StaffBalance row);
    // Opens the statement of the row's member; the list reloads when it closes.
    QCoro::Task<> openStatement(StaffBalance row);
    // The pay dialog for the row (the owner's).
    QCoro::Task<> showPaymentDialog(StaffBalance row);

private:
    QString pair(const char *somali, const char *english) const;
    void redraw();
    void rebuildBranchBox();
    QWidget *rowSection(const StaffBalance &row, bool owner);
    QCoro::Task<> openAndReload(QWidget *page);
    QCoro::Task<AccountPaymentEnd> payout(StaffBalance row, AccountPayment payment);

    Watched<WalletProvider> wallet_;
    Watched<BranchProvider> branches_;
    Watched<FinanceProvider> finance_;
    Watched<AuthProvider> auth_;
    ListPageShell *shell_;
    QLabel *heading_;
    QLabel *note_;
    QLabel *total_;
    QLabel *count_;
    QWidget *branchRow_;
    QLabel *branchLabel_;
    QComboBox *branchBox_ = nullptr;
    QLabel *branchLine_;
    QWidget *shortcuts_;
    QToolButton *filter_;
    QPushButton *quickWork_;
    QPushButton *payroll_;
    FormNotice *notice_;
    QWidget *footer_;
    QPushButton *loadMore_;
    std::optional<qint64> branchId_;
    std::optional<qint64> boxBranch_; // the filter the drop-down was built for
    bool boxBuilt_ = false;
    bool branchSet_ = false;
    bool isLoading_ = false;
    bool openingEdit_ = false;
    int loadGeneration_ = 0;
    PageScope scope_;
};
