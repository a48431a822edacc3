#pragma once

#include "pages/account/signboard_photo.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthProvider;
class FormController;
class FormPage;

// Where the owner of a new workshop completes the business profile: the business and owner names,
// the clothes the workshop sews and a signboard photo, which the service checks at once. The page
// never navigates: the account router follows the account state of the reply, and the result is
// told in a dialog over the page.
class CompleteProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompleteProfileScreen(QWidget *parent = nullptr);

    // The pause between closing the checking dialog and opening the result: shorter than the account
    // gate's release delay, so that the result opens while the page is still shown.
    static constexpr int resultPauseMs = 300;
    static constexpr const char *checkingDialogName = "ocrCheckingDialog";
    static constexpr const char *resultDialogName = "profileResultDialog";

    FormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }
    QWidget *secondAttemptNotice() const { return notice_; }
    QAbstractButton *photoArea() const { return photoArea_; }
    std::optional<QString> chosenPhoto() const { return photoArea_->photo(); }
    QString genderFocus() const;

    QCoro::Task<> submitProfile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void showResultDialog(bool verified, QString message);

    Watched<AuthProvider> auth_;
    FormPage *page_;
    FormController *form_;
    QWidget *notice_;
    QWidget *header_;
    account::PhotoArea *photoArea_;
    bool prefilled_ = false;
    PageScope scope_; // last: closed first, before the members the page's coroutines use
};
