#pragma once

#include "data/sms/single_sms_budget.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppChoiceField;
class AppMultilineField;
class AppTextField;
class AuthProvider;
class BranchProvider;
class FormNotice;
class FormSection;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class SmsProvider;

// The SMS centre's first tab: one message that must fit in one SMS (measured as GSM-7 or Unicode on
// every edit, trimmed), sent to the numbers chosen (picked customers, numbers typed by hand) or to
// every customer of the branch, and the debt reminders. Shows the balance panel it is given at its
// top; the service decides whether the balance suffices, and the profile is read again after a send
// so that the panel follows. While a send or a reminders run goes on, nothing starts another and the
// page cannot be left; closing the centre meanwhile drops the answer.
class SmsSendMessages : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxMessageLength = 320;
    static constexpr int minPhoneLength = 9;
    static constexpr int chipLimit = 5;       // more numbers show as a button that lists them
    static constexpr qint64 allBranches = -1; // the selector's entry "Dhammaan Laamaha"

    explicit SmsSendMessages(QWidget *header, QWidget *parent = nullptr);
    ~SmsSendMessages() override;

    const QStringList &numbers() const { return numbers_; }
    std::optional<qint64> branchId() const { return branchId_; }
    bool sendToAll() const { return sendToAll_; }
    bool isSending() const { return sending_; }
    bool isReminding() const { return reminding_; }
    bool isPicking() const { return picking_; }
    bool isBusy() const { return sending_ || reminding_ || confirming_; }
    const std::optional<QString> &error() const { return error_; }
    // The message as sent (trimmed) and its cost.
    QString messageText() const;
    SingleSmsBudget budget() const;

    AppChoiceField *branchField() const { return branchField_; }
    AppMultilineField *messageField() const { return message_; }
    QLabel *usageLabel() const { return usage_; }
    FormNotice *notice() const { return notice_; }
    QCheckBox *sendToAllSwitch() const { return sendToAllSwitch_; }
    QLabel *switchSubtitle() const { return switchSubtitle_; }
    QPushButton *pickButton() const { return pick_; }
    AppTextField *phoneField() const { return phone_; }
    QToolButton *addButton() const { return add_; }
    QPushButton *numbersButton() const { return numbersButton_; }
    QWidget *chips() const { return chips_; }
    QLabel *numbersCount() const { return numbersCount_; }
    QLabel *errorLabel() const { return errorLabel_; }
    AppButton *sendButton() const { return send_; }
    AppButton *remindButton() const { return remind_; }

    // The flows: the owner's branch choice, the switch, the number typed, a chip's removal, the
    // picker, "Dir Fariimaha", "Dir Xusuusin Deynta", the list of numbers, and the refresh (F5).
    void chooseBranch(std::optional<qint64> branchId);
    void setSendToAll(bool on);
    void addNumber();
    void removeNumber(const QString &number);
    QCoro::Task<> pickCustomers();
    QCoro::Task<> send();
    QCoro::Task<> remind();
    QCoro::Task<> showNumbers();
    QCoro::Task<> pull();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The send, then its toast and the account's balance read again, or the service's reason.
    QCoro::Task<> sendAndTell(SmsProvider *sms, QString text);
    QCoro::Task<> remindAndTell(SmsProvider *sms);
    QCoro::Task<> refreshBalance();
    QCoro::Task<> start();
    void refresh();
    void refreshChips();

    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    Watched<SmsProvider> sms_;
    PageScope scope_;

    QStringList numbers_;
    std::optional<qint64> branchId_;
    bool sendToAll_ = false;
    bool sending_ = false;
    bool reminding_ = false;
    bool confirming_ = false;
    bool picking_ = false;
    bool branchTouched_ = false;
    std::optional<QString> error_;

    AppChoiceField *branchField_;
    FormSection *sendSection_;
    AppMultilineField *message_;
    QLabel *usage_;
    FormNotice *notice_;
    QCheckBox *sendToAllSwitch_;
    QLabel *switchSubtitle_;
    QWidget *manualBox_;
    QPushButton *pick_;
    AppTextField *phone_;
    QToolButton *add_;
    QPushButton *numbersButton_;
    QWidget *chips_;
    QLabel *numbersCount_;
    QLabel *errorLabel_;
    AppButton *send_;
    FormSection *remindSection_;
    FormNotice *remindNotice_;
    AppButton *remind_;
};
