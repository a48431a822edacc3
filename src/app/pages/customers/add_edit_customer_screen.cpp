/*
 * Creates or edits one customer through a form of named fields. The constructor binds the fields
 * to members of Customer and sets the rules that differ between the two modes; a save lets the
 * form check itself, takes the record from it and hands it to the customer holder. What depends on
 * the session, such as the branch field and the current branch, is settled on the first show. When
 * editing, the balance and the branch are locked in the form, and the branch is put back from the
 * original record before sending.
 */
#include "pages/customers/add_edit_customer_screen.h"

#include "core/format.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "pages/customers/customer_icons.h"
#include "ui/binding/session_open.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_page.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"

#include <QRegularExpression>

namespace {
// The form finds a field by its name: the binding, the choices, the visibility and the chosen
// value must use the same one.
const QString nameField = QStringLiteral("name");
const QString phoneField = QStringLiteral("phone");
const QString addressField = QStringLiteral("address");
const QString balanceField = QStringLiteral("opening_balance");
const QString branchField = QStringLiteral("branch_id");
const QString chooseBranchText = QStringLiteral("Fadlan dooro laan.");
} // namespace

// When editing, this text is also read back through balanceOf when the form makes its record, so
// it has to stay a text that parses: 150 shows as "150.0" and comes back as 150.
QString AddEditCustomerScreen::balanceText(Money balance) {
    return format::decimalNumber(balance.toDouble());
}

// Text that does not parse becomes 0 without a word, so isBalanceText has to refuse it first; the
// form's rule does that when creating.
Money AddEditCustomerScreen::balanceOf(const QString &text) {
    return Money::parseExact(text).value_or(Money());
}

bool AddEditCustomerScreen::isBalanceText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    // The pattern settles the characters, parseExact the amount. "12", "12." and ".5" pass here,
    // "-5", "1,500" and "1e3" do not; "1.505" passes here and is refused below for its third
    // decimal.
    static const QRegularExpression digitsAndPoint(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (!digitsAndPoint.match(trimmed).hasMatch())
        return false;
    // An amount of whole cents: digits past the cent are refused rather than rounded.
    return Money::parseExact(trimmed).has_value();
}

AddEditCustomerScreen::AddEditCustomerScreen(std::optional<Customer> customer, QWidget *parent)
    : QWidget(parent), editing_(customer.has_value()) {
    setObjectName(QStringLiteral("addEditCustomerScreen"));
    const Customer record = customer.value_or(Customer{});
    page_ = FormPage::fillScreen(this, kitIcon(KitIcon::person));
    page_->setSourceTitles(editing_ ? QStringLiteral("Wax ka beddel Macmiilka")
                                    : QStringLiteral("Abuur Macmiil Cusub"),
                           editing_ ? QStringLiteral("Xogta macmiilka") : QStringLiteral("Macmiil cusub"),
                           QStringLiteral("Magaca, xiriirka iyo laanta macmiilka hal meel ku maamul."));

    form_ = new RecordForm<Customer>(page_, record);
    form_->bindText(nameField,
                    {.label = QStringLiteral("Magaca Macmiilka"),
                     .icon = kitIcon(KitIcon::person),
                     .required = QStringLiteral("Fadlan geli magaca.")},
                    &Customer::name);
    form_->bindText(phoneField,
                    {.label = QStringLiteral("Telefoonka"),
                     .icon = kitIcon(KitIcon::phone),
                     .required = QStringLiteral("Fadlan geli telefoonka."),
                     .inputHints = Qt::ImhDialableCharactersOnly},
                    &Customer::phone);
    form_->bindText(
        addressField,
        {.label = QStringLiteral("Goobta / Address-ka (Ikhtiyaari)"), .icon = customer_icons::location()},
        &Customer::address);
    FormController::TextSpec balance{.label = QStringLiteral("Lacagtii Hore (Opening Balance)"),
                                     .icon = kitIcon(KitIcon::money),
                                     .hint = QStringLiteral("0.00"),
                                     .inputHints = Qt::ImhFormattedNumbersOnly};
    if (editing_) {
        balance.readOnly = true;
        balance.helper = QStringLiteral("Lagama badali karo halkan. Isticmaal \"Bixinta Daynta\".");
    } else {
        // "1,500" or "$200" would otherwise go out as 0: what is not a number is refused here.
        balance.rule = [](const QString &text) -> std::optional<QString> {
            if (isBalanceText(text))
                return std::nullopt;
            return QStringLiteral("Fadlan geli lacag sax ah oo aan tabanayn.");
        };
    }
    // The setter turns the text into money when the record is made; when creating, the field
    // starts empty, which stands for 0.
    form_->bind(balanceField, balance, editing_ ? balanceText(record.openingBalance) : QString(),
                [](Customer &edited, const QString &text) { edited.openingBalance = balanceOf(text); });
    // Creating shows the field in any case; editing shows it for a balance above 0, so a customer
    // who owes 25 has it and one who owes 0 does not.
    form_->setFieldShown(balanceField, !editing_ || record.openingBalance > Money());
    // An update sends the contact data only: the branch of a customer being edited shows but does not
    // change.
    AppChoiceField *branch = form_->bindChoice(branchField,
                                               {.label = QStringLiteral("Laanta Macmiilka"),
                                                .icon = kitIcon(KitIcon::store),
                                                .required = editing_ ? QString() : chooseBranchText},
                                               {}, &Customer::branchId);
    if (editing_) {
        AppChoiceField::Params fixed = branch->params();
        fixed.enabled = false;
        branch->setParams(fixed);
    }
    form_->setFieldShown(branchField, false); // the owner's only; known once the page is in its frame
    form_->setSubmit(editing_ ? QStringLiteral("Cusbooneysii") : QStringLiteral("Keydi Macmiilka"),
                     [this] { save(); });
    // Typing in a field takes the service's message under it away.
    connect(form_, &FormController::edited, form_, &FormController::clearFieldError);

    customers_ = watch<CustomerProvider>(this, {});
    branches_ = watch<BranchProvider>(this, [this] { refresh(); });
    // The owner's branch field and the current branch are known once the page is in its frame.
    onFirstShow(
        this, [this] { readBranchesForOwner(authFor(this), branches_); },
        [this] {
            // The current branch is preset for a new customer alone: when editing, this would
            // replace the customer's own branch in the field.
            AuthProvider *auth = authFor(this);
            if (!editing_)
                form_->setChoice(branchField, auth ? auth->selectedBranchId() : std::nullopt);
            form_->setFieldShown(branchField, signedInUser(auth).isOwner());
            refresh();
        });
}

// Runs again when the branch holder changes, so choices that arrive after the form opened still
// reach the field.
void AddEditCustomerScreen::refresh() {
    if (BranchProvider *branches = branches_)
        form_->setChoices(branchField, branchChoices(branches), branches->isLoading());
}

// The form is busy while its own save runs, and tells that save's outcome only: the list behind it,
// loading or failing, is not the form's business.
void AddEditCustomerScreen::save() {
    // The lambda is no coroutine: it reads the form and the session at once and returns the
    // holder's task, or a ready outcome when nothing is to be sent.
    form_->submit(
        [this]() -> QCoro::Task<WriteOutcome> {
            CustomerProvider *provider = customers_;
            AuthProvider *auth = authFor(this);
            if (!provider || !auth || !auth->isSignedIn())
                return WriteOutcome::ready(WriteOutcome::dropped());
            const std::optional<qint64> chosen = form_->choice(branchField);
            // An owner has to name a branch: without this check the fallback below would choose
            // one from the user record, or 0.
            if (!editing_ && signedInUser(auth).isOwner() && !chosen) {
                showGlobalSnackBar(chooseBranchText, true);
                return WriteOutcome::ready(WriteOutcome::dropped());
            }
            const SessionUser user = auth->currentUser();
            Customer customer = form_->record();
            // An update keeps the customer's branch: the field shows it but cannot change it.
            if (editing_) {
                customer.branchId = form_->original().branchId;
                return provider->updateCustomer(customer);
            }
            // A chosen branch wins, then the user's own, then 0: with no choice made, a user of
            // branch 7 creates the customer in branch 7.
            const qint64 branchId = chosen ? *chosen : user.branchId.value_or(0);
            customer.branchId = branchId;
            customer.id = 0;
            customer.businessId = user.businessId.value_or(0);
            return provider->createCustomer(customer, branchId);
        },
        {.successText = editing_ ? QStringLiteral("Xogta macmiilka waa la cusbooneysiiyay.")
                                 : QStringLiteral("Macmiilka waa la diiwaangeliyay.")});
}
