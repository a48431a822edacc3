#pragma once

#include "core/money.h"
#include "core/one_shot_clock.h"
#include "core/optional_json.h"
#include "data/inventory/fabric_sale.h"
#include "ui/binding/watch.h"
#include "ui/forms/button_form_host.h"
#include "ui/async/page_scope.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceField;
class AppLoading;
class AppTextField;
class AuthProvider;
class BranchProvider;
class BusinessEmptyState;
class FabricSaleProvider;
class FinanceProvider;
class FormController;
class FormNotice;
class QLabel;
class QProgressBar;
class QPushButton;
class RecordListView;
class ReportField;
class TabController;
template <typename T>
class RecordListModel;

// The page of fabric sales, in two tabs. The first sells yards of one material from the branch's
// stock to a walk-in customer or transfers them to another branch, paid into an account; the second
// shows the history of sales with its totals, its search, its dates and, for the owner, its branch.
//
// A sale is sent once: the button is busy while it runs, and the same sale repeated after a lost
// answer carries the same Idempotency-Key. A sale whose outcome is unknown reads the history and the
// accounts again and says it may have gone through, never inviting a plain retry.
class FabricSaleScreen : public QWidget, public ButtonFormHost {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 500;
    static constexpr int loadMoreDistance = 200;
    static constexpr int historyTab = 1;

    explicit FabricSaleScreen(QWidget *parent = nullptr);

    // FormHost: the sale card, its submit on the send button.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    void setErrorText(const QString &) override {}

    // The error text of a failed sale: none, "Cilad aan la garanayn."; "general", its text; else the
    // text form of the first entry's value (a list as "[a, b]").
    static QString parseError(const OptionalJson &errors, const QObject *context = nullptr);

    TabController *tabs() const { return tabs_; }
    FormController *form() const { return form_; }
    AppTextField *yardsField() const;
    AppTextField *priceField() const;
    AppTextField *customerField() const;
    AppChoiceField *accountField() const;
    AppChoiceField *buyerBranchField() const;
    QLabel *totalLabel() const { return total_; }
    AppButton *sendButton() const { return send_; }

    AppChoiceField *branchFilter() const { return branchFilter_; }
    AppTextField *searchField() const { return search_; }
    QPushButton *dateButton() const { return dateButton_; }
    RecordListView *historyView() const { return view_; }
    RecordListModel<FabricSale> *historyModel() const { return model_; }
    bool hasPendingSearch() const { return searchTimer_ && searchTimer_->isPending(); }
    // The clock the search delay runs on (the event loop's unless another is given).
    void setSearchClock(std::shared_ptr<OneShotClock> clock) { searchClock_ = std::move(clock); }

    std::optional<qint64> materialId() const { return materialId_; }
    bool isBranchTransfer() const { return transfer_; }
    std::optional<qint64> buyerBranchId() const { return buyerBranchId_; }
    std::optional<qint64> accountId() const { return accountId_; }
    Money total() const { return total_cents_; }

    // The material chosen from the picker's first entry (its quantity, when above 0, into the yards).
    void chooseMaterial(qint64 id, const QString &name, double onHandQuantity, double quantity);
    void setSaleType(bool transfer);
    void chooseBuyerBranch(std::optional<qint64> branchId);
    void chooseAccount(std::optional<qint64> accountId);
    // A range picked in the date-range picker: the history reloads without the search text.
    void applyDateRange(QDate start, QDate end);
    void chooseFilterBranch(std::optional<qint64> branchId);

    QCoro::Task<> pickMaterial();
    QCoro::Task<> submitSale();
    QCoro::Task<> pickDates();
    // Pull to refresh and "Isku day mar kale": the history afresh with every filter shown.
    QCoro::Task<> refreshHistory();
    // The next page when the list is near its end (see loadMoreDistance).
    void loadMoreIfNear();

private:
    QWidget *buildSaleTab();
    QWidget *buildHistoryTab();
    void refresh();
    void refreshHistoryView();
    void rebuildAccounts();
    void rebuildBranches();
    void retranslate();
    void updateTotal();
    void clearForm();
    // One history load (nothing without a session): with the dates and the branch shown, or
    // (`filtered` false) with neither.
    QCoro::Task<> historyLoad(bool isRefresh, QString search, bool filtered = true);

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    Watched<FinanceProvider> finance_;
    Watched<FabricSaleProvider> sales_;

    TabController *tabs_ = nullptr;

    // The sale card.
    QWidget *card_ = nullptr;
    FormController *form_ = nullptr;
    QList<QWidget *> inRow_;
    QPushButton *materialTile_ = nullptr;
    QLabel *materialName_ = nullptr;
    QLabel *materialStock_ = nullptr;
    QProgressBar *accountsProgress_ = nullptr;
    QLabel *noBranch_ = nullptr;
    QWidget *totalBox_ = nullptr;
    QLabel *totalCaption_ = nullptr;
    QLabel *total_ = nullptr;
    AppButton *send_ = nullptr;

    // The history tab.
    ReportField *revenue_ = nullptr;
    ReportField *yardsSold_ = nullptr;
    AppChoiceField *branchFilter_ = nullptr;
    AppTextField *search_ = nullptr;
    QPushButton *dateButton_ = nullptr;
    QProgressBar *historyProgress_ = nullptr;
    QWidget *errorPanel_ = nullptr;
    FormNotice *errorNotice_ = nullptr;
    QPushButton *retry_ = nullptr;
    BusinessEmptyState *empty_ = nullptr;
    RecordListView *view_ = nullptr;
    RecordListModel<FabricSale> *model_ = nullptr;
    AppLoading *moreSpinner_ = nullptr;
    std::shared_ptr<OneShotClock> searchClock_ = OneShotClock::system();
    std::unique_ptr<OneShotClock::Timer> searchTimer_;

    std::optional<qint64> materialId_;
    QString materialNameText_;
    double onHand_ = 0;
    std::optional<qint64> accountId_;
    Money total_cents_;
    bool transfer_ = false;
    std::optional<qint64> buyerBranchId_;
    std::optional<QString> startDate_;
    std::optional<QString> endDate_;
    std::optional<qint64> filterBranchId_;
    PageScope scope_;
};
