#pragma once

#include "core/api_errors.h"
#include "core/json.h"
#include "data/finance/wallet_service.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthProvider;
class AppLoading;
class AppTextField;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// Opens the staff picker as a bottom sheet (three quarters of the height) of the navigator holding
// `context`: the staff of `branchId` (none: every branch the user may see) who hold `role`, paged and
// searchable. Gives the chosen staff map as the service sent it ("id", "full_name", "role", ...), or
// none when the sheet closes without a choice, also when the signed-in user, the token or the
// current branch changes while it is open.
QCoro::Task<std::optional<Json>> showStaffPicker(QWidget *context, std::optional<qint64> branchId,
                                                 QString role);

// The sheet's content. Each load cancels the one before it and counts up the generation, so that a
// late answer is dropped; a typed search waits 350 ms before it is sent.
class StaffPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 350;

    StaffPicker(AuthProvider *auth, std::optional<qint64> branchId, QString role, QWidget *parent = nullptr);
    ~StaffPicker() override;

    const QList<Json> &staff() const { return staff_; }
    bool isLoading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    quint64 generation() const { return generation_; }

    AppTextField *searchField() const { return search_; }
    QListWidget *list() const { return list_; }
    QPushButton *loadMoreButton() const { return loadMore_; }
    QPushButton *retryButton() const { return retry_; }
    QToolButton *closeButton() const { return close_; }
    QLabel *emptyLabel() const { return empty_; }

signals:
    // The sheet closes with this staff map.
    void chosen(const Json &member);
    // The sheet closes without a choice.
    void dismissed();

private:
    QCoro::Task<> load(bool more = false);
    void searchChanged();
    void scopeChanged();
    void stopRunning();
    void refresh();
    void choose(int row);

    QPointer<AuthProvider> auth_;
    std::optional<qint64> branchId_;
    QString role_;
    WalletService wallet_;

    QList<Json> staff_;
    QTimer debounce_;
    std::shared_ptr<ApiCancellation> cancellation_;
    std::optional<QString> token_;
    std::optional<qint64> selectedBranchId_;
    QString userId_;
    quint64 generation_ = 0;
    int currentPage_ = 0;
    int lastPage_ = 1;
    bool loading_ = true;
    std::optional<QString> error_;

    QLabel *title_;
    QToolButton *close_;
    AppTextField *search_;
    QWidget *errorRow_;
    QLabel *errorText_;
    QPushButton *retry_;
    AppLoading *spinner_;
    QListWidget *list_;
    QLabel *empty_;
    AppLoading *moreSpinner_;
    QPushButton *loadMore_;
};
