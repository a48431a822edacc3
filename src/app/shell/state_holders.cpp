#include "shell/state_holders.h"

#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/customers/customer_provider.h"
#include "data/customers/measurement_provider.h"
#include "data/finance/commission_provider.h"
#include "data/finance/expense_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/salary_provider.h"
#include "data/finance/wallet_provider.h"
#include "data/home/dashboard_provider.h"
#include "data/inventory/fabric_sale_provider.h"
#include "data/inventory/inventory_category_provider.h"
#include "data/inventory/inventory_provider.h"
#include "data/inventory/product_provider.h"
#include "data/inventory/stock_purchase_provider.h"
#include "data/inventory/supplier_provider.h"
#include "data/marketplace/marketplace_provider.h"
#include "data/notifications/notification_channels.h"
#include "data/orders/create_order_provider.h"
#include "data/orders/order_provider.h"
#include "data/orders/tax_rate_provider.h"
#include "data/production/production_provider.h"
#include "data/reports/finance_report_provider.h"
#include "data/reports/report_provider.h"
#include "data/settings/theme_provider.h"
#include "data/settings/user_provider.h"
#include "data/sms/sms_provider.h"
#include "ui/media/network_image.h"

#include <platform/image_picker.h>

#include <QPointer>
#include <QTimer>

namespace {
// Keeps the notification channel in the interface language; a failure is only printed.
QCoro::Task<> syncNotificationLanguage(QString language) {
    try {
        co_await notificationChannels().synchronize(std::move(language));
    } catch (const std::exception &e) {
        qDebug("Could not update notification channel language: %s", e.what());
    } catch (...) {
        qDebug("Could not update notification channel language: unknown error");
    }
}
// Pictures seen and photos picked under an account do not outlive it: the image caches (memory and
// disk) and the picked copies go when the signed-in user signs out or another user's session
// replaces it. A session restored at start, or a renewed token of the same user, keeps them.
void forgetLocalFilesOnAccountChange(AuthProvider *auth) {
    auto lastUser = std::make_shared<QString>(auth->token() ? auth->userId() : QString());
    QObject::connect(auth, &AuthProvider::changed, auth, [auth, lastUser] {
        const QString user = auth->token() ? auth->userId() : QString();
        if (user == *lastUser)
            return;
        const bool someoneLeft = !lastUser->isEmpty();
        *lastUser = user;
        if (!someoneLeft)
            return;
        NetworkImageLoader::shared().clearAll();
        ImagePicker::removeAllCopies();
    });
}

// A holder of business data: made bound to the session holder, so that it empties with a change of
// account.
template <typename Holder>
void addAccountScoped(Registry &registry) {
    registry.add<Holder>([](Registry &r) {
        auto *holder = new Holder;
        holder->bindSession(r.read<AuthProvider>());
        return holder;
    });
}
} // namespace

void registerStateHolders(Registry &registry, UpdateService *updateService) {
    registry.addExisting<UpdateService>(updateService);
    registry.add<AuthProvider>([](Registry &r) {
        auto *auth = new AuthProvider;
        forgetLocalFilesOnAccountChange(auth);
        // The report holder follows the session: rebuilt in the next turn of the event loop after each
        // notice, several notices of one turn giving one rebuild.
        auto pending = std::make_shared<bool>(false);
        QPointer<Registry> owner(&r);
        QObject::connect(auth, &AuthProvider::changed, &r, [owner, pending] {
            if (*pending)
                return;
            *pending = true;
            QTimer::singleShot(0, owner, [owner, pending] {
                *pending = false;
                if (owner && owner->isMade<ReportProvider>())
                    owner->rebuild<ReportProvider>();
            });
        });
        return auth;
    });
    addAccountScoped<CustomerProvider>(registry);
    addAccountScoped<DashboardProvider>(registry);
    addAccountScoped<BranchProvider>(registry);
    addAccountScoped<UserProvider>(registry);
    addAccountScoped<InventoryProvider>(registry);
    addAccountScoped<InventoryCategoryProvider>(registry);
    addAccountScoped<StockPurchaseProvider>(registry);
    addAccountScoped<ProductProvider>(registry);
    addAccountScoped<MeasurementProvider>(registry);
    addAccountScoped<OrderProvider>(registry);
    addAccountScoped<CreateOrderProvider>(registry);
    addAccountScoped<TaxRateProvider>(registry);
    addAccountScoped<ExpenseProvider>(registry);
    registry.add<ThemeProvider>([](Registry &) {
        auto *theme = new ThemeProvider;
        QObject::connect(theme, &ThemeProvider::changed, theme,
                         [theme] { syncNotificationLanguage(theme->language()); });
        return theme;
    });
    addAccountScoped<CommissionProvider>(registry);
    addAccountScoped<ProductionProvider>(registry);
    addAccountScoped<WalletProvider>(registry);
    registry.add<ReportProvider>([](Registry &r) { return new ReportProvider(r.read<AuthProvider>()); });
    addAccountScoped<FinanceProvider>(registry);
    addAccountScoped<FinanceReportProvider>(registry);
    addAccountScoped<FabricSaleProvider>(registry);
    addAccountScoped<SupplierProvider>(registry);
    addAccountScoped<SalaryProvider>(registry);
    addAccountScoped<SmsProvider>(registry);
    addAccountScoped<MarketplaceProvider>(registry);
}
