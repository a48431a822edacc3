#pragma once

#include "core/one_shot_clock.h"
#include "data/customers/customer.h"
#include "data/sms/sms_customer_reader.h"
#include "ui/async/page_scope.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/lists/record_list_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppTextField;
class AuthProvider;
class ListBody;
class QLabel;
class QProgressBar;
class QPushButton;
class RecordListView;

// The in-window dialog in which the send tab chooses customers' numbers: the customers of a branch (or
// of every branch), searched by name or phone, ticked one by one, a page at a time or every result of
// the search across all pages. It works on numbers: a customer is ticked when its phone is chosen, and
// numbers typed by hand stay chosen unless cleared. Typing waits 350 ms after the last key and drops
// the read in flight; the results of the previous search stay, said to be the previous ones, until
// the new ones come. Only the newest read or collection lands. The rows are painted (a page appended
// costs its rows only), so thousands of customers stay cheap. Built on the one dialog frame: "Jooji"
// (or Esc, or a click outside) closes it without a result.
class SmsCustomerPickerDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 350;
    static constexpr int bodyWidth = 540;
    static constexpr int inset = 16;

    SmsCustomerPickerDialog(AuthProvider *auth, std::optional<qint64> branchId, QStringList initialSelection,
                            QWidget *parent = nullptr);
    ~SmsCustomerPickerDialog() override;

    // Shows the dialog over the navigator of `from`: the chosen numbers (in the order chosen) once
    // confirmed, none when closed in any other way.
    static QCoro::Task<std::optional<QStringList>> pick(QWidget *from, std::optional<qint64> branchId,
                                                        QStringList initialSelection);

    void setClock(std::shared_ptr<OneShotClock> clock) { clock_ = std::move(clock); }
    // 80 % of the window's height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    const QList<Customer> &results() const { return results_; }
    const QStringList &selected() const { return selected_; }
    bool isLoading() const { return loading_; }
    bool isLoaded() const { return loaded_; }
    bool isCollecting() const { return collecting_; }
    bool isIdle() const { return loaded_ && !loading_ && !collecting_; }
    int collectedCount() const { return collectedCount_; }
    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    const std::optional<QString> &error() const { return error_; }

    AppTextField *searchField() const { return search_; }
    QPushButton *selectPageButton() const { return selectPage_; }
    QPushButton *selectResultsButton() const { return selectResults_; }
    QPushButton *clearButton() const { return clear_; }
    QLabel *countLabel() const { return count_; }
    QWidget *previousNotice() const;
    QLabel *errorLabel() const;
    // The retry of the failure shown (in the list's place, or above the rows).
    QPushButton *retryButton() const;
    QLabel *emptyLabel() const;
    RecordListView *list() const;
    ListBody *body() const { return body_; }
    RecordListModel<Customer> *model() const { return model_; }
    QPushButton *moreButton() const { return more_; }
    QPushButton *confirmButton() const { return defaultButton(); }

    // A customer's card: the name, the phone under it, the check box of its number.
    RecordCard cardOf(const Customer &customer) const;

    // The flows: a change of the search text, the keyboard's search action, a page read (the first of
    // the search with `refresh`, else the next), "Dooro boggan", "Dooro natiijooyinka oo dhan",
    // "Nadiifi dhammaan", a tick of the customer in `row`, "Dib u tijaabi".
    void searchChanged();
    void submitSearch();
    QCoro::Task<> load(bool refresh = false);
    void selectPage();
    QCoro::Task<> selectAllResults();
    void clearAll();
    void toggle(int row);
    void retry();
    // "Xaqiiji doorashada": closes with the numbers chosen (not while collecting).
    void confirm();
    // Starts afresh for another session or branch: results and choices emptied, the first page read.
    void resetFor(std::optional<qint64> branchId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every page of the search, the phones not held yet added to `working` in order.
    QCoro::Task<QStringList> collectAllPhones(quint64 generation, QString search, QStringList working);
    void refresh();
    void refreshCount();
    void choose(const QString &phone);
    void stopReads();
    QString searchText() const;

    SmsCustomerReader reader_;
    std::optional<qint64> branchId_;
    QString session_;
    std::shared_ptr<OneShotClock> clock_ = OneShotClock::system();
    std::unique_ptr<OneShotClock::Timer> debounce_;

    QList<Customer> results_;
    QSet<qint64> resultIds_;
    QStringList selected_;
    quint64 generation_ = 0;
    int page_ = 0;
    int lastPage_ = 1;
    int collectedCount_ = 0;
    bool loading_ = true;
    bool loaded_ = false;
    bool collecting_ = false;
    bool selectAllFailed_ = false;
    std::optional<QString> error_;

    AppTextField *search_;
    QPushButton *selectPage_;
    QPushButton *selectResults_;
    QPushButton *clear_;
    QLabel *count_;
    QLabel *collectingLine_;
    QProgressBar *progress_;
    RecordListModel<Customer> *model_;
    ListBody *body_;
    QPushButton *more_;
    PageScope scope_;
};
