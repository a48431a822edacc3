#include "shell/state_holders.h"

#include "core/registry.h"
#include "core/update_service.h"
#include "data/account/auth_provider.h"
#include "data/holder_tables.h"
#include "data/reports/report_provider.h"
#include "ui/media/network_image.h"

#include <platform/image_picker.h>

#include <QPointer>
#include <QTimer>

namespace {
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
    // Then each subsystem's holders, from its own folder (data/<subsystem>/<subsystem>_holders.cpp).
    addCustomerHolders(registry);
    addHomeHolders(registry);
    addAccountHolders(registry);
    addSettingsHolders(registry);
    addInventoryHolders(registry);
    addOrderHolders(registry);
    addFinanceHolders(registry);
    addProductionHolders(registry);
    addReportHolders(registry);
    addSmsHolders(registry);
    addMarketplaceHolders(registry);
}
