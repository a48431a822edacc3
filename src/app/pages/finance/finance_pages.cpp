#include "pages/finance/finance_pages.h"

#include "pages/finance/financial_accounts_screen.h"
#include "pages/finance/money_movement_form.h"
#include "ui/navigation/navigator.h"
#include "pages/finance/payroll_screen.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QPointer>
#include <QTimer>

void registerFinancePages() {
    PageCatalogue::add<pages::FinancialAccounts>(
        [](const pages::FinancialAccounts &) { return new FinancialAccountsScreen; });
    PageCatalogue::add<pages::TransferMoney>(
        [](const pages::TransferMoney &) { return new TransferMoneyScreen; });
    PageCatalogue::add<pages::OwnerWithdrawal>(
        [](const pages::OwnerWithdrawal &) { return new OwnerWithdrawalScreen; });
    // The debt payment of a supplier, shown by the supplier page as an in-window dialog: the form pops
    // itself with true after a payment, with nothing when cancelled, and refuses back while it sends.
    PageCatalogue::add<pages::SupplierPayment>([](const pages::SupplierPayment &key) {
        auto *form = new MoneyMovementForm(MoneyMovement::supplier, std::nullopt, key.supplier);
        const QPointer<MoneyMovementForm> shown(form);
        const auto close = [shown](std::optional<QVariant> result) {
            Navigator *navigator = shown ? Navigator::of(shown) : nullptr;
            if (navigator && navigator->topPage() == shown.data())
                navigator->pop(std::move(result));
        };
        QObject::connect(form, &MoneyMovementForm::moved, form, [close] { close(QVariant(true)); });
        QObject::connect(form, &MoneyMovementForm::cancelled, form, [close] { close(std::nullopt); });
        QTimer::singleShot(0, form, [shown] {
            if (Navigator *navigator = shown ? Navigator::of(shown) : nullptr)
                navigator->setPopGuard(shown,
                                       PopGuard([shown] { return !shown || !shown->isSubmitting(); }));
        });
        return form;
    });
    PageCatalogue::add<pages::CreateAccount>(
        [](const pages::CreateAccount &) { return new CreateAccountScreen; });
    PageCatalogue::add<pages::Payroll>([](const pages::Payroll &) { return new PayrollScreen; });
    // Until the settings hub comes, its placeholder leads on to the payroll.
    PageCatalogue::addPlaceholderLink<pages::Settings, pages::Payroll>(
        QStringLiteral("Mushaarka Billaha ah"));
}
