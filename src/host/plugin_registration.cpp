/*
 * Holds a constant table of plug-ins and walks it from top to bottom, handing each one's
 * facilities to the registrar. The table's order is the registration order. Implementations are
 * made inside the table's functions, so none exists before registerPlugins runs, and a second run
 * makes new ones.
 */
#include "plugin_registration.h"

#include <platform/connectivity.h>
#include <platform/document_picker.h>
#include <platform/image_picker.h>
#include <platform/local_auth.h>
#include <platform/notification_permission.h>
#include <platform/position_source.h>
#include <platform/secure_store.h>
#include <platform/share_sheet.h>
#include <platform/url_launcher.h>

#include <array>

namespace {

// The functions are plain pointers, so a table entry's lambda cannot capture anything; all it
// needs must come through `registrar`.
struct Plugin {
    const char *name;
    void (*registerFacilities)(FacilityRegistrar &registrar); // null: nothing on this desktop
};

// The count must match the entries: with too few, the rest would be filled with null names and
// still be walked.
const std::array<Plugin, 11> plugins{{
    {"network connectivity",
     [](FacilityRegistrar &r) { r.add<Connectivity>(std::make_shared<NetworkInformationConnectivity>()); }},
    {"file selector",
     [](FacilityRegistrar &r) {
         r.add<ImagePicker>(std::make_shared<DialogImagePicker>());
         r.add<DocumentPicker>(std::make_shared<DialogDocumentPicker>());
     }},
    {"cloud services core", nullptr},
    {"cloud services remote configuration", nullptr},
    {"web view", nullptr},
    {"secure storage",
     [](FacilityRegistrar &r) { r.add<SecureStore>(std::make_shared<KeychainSecureStore>()); }},
    {"location", [](FacilityRegistrar &r) { r.add<PositionSource>(std::make_shared<QtPositionSource>()); }},
    {"local authentication",
     [](FacilityRegistrar &r) {
         r.add<LocalAuthentication>(std::make_shared<UnsupportedLocalAuthentication>());
     }},
    {"permissions",
     [](FacilityRegistrar &r) {
         r.add<NotificationPermission>(std::make_shared<DesktopNotificationPermission>());
     }},
    {"share", [](FacilityRegistrar &r) { r.add<ShareSheet>(std::make_shared<ClipboardShareSheet>()); }},
    {"URL launcher",
     [](FacilityRegistrar &r) { r.add<UrlLauncher>(std::make_shared<DesktopUrlLauncher>()); }},
}};

} // namespace

void registerPlugins(FacilityRegistrar &registrar) {
    for (const Plugin &plugin : plugins) {
        // Announced before the null check, so a registrar also hears of plug-ins that add nothing,
        // and what follows is credited to the right one.
        registrar.beginPlugin(plugin.name);
        if (plugin.registerFacilities)
            plugin.registerFacilities(registrar);
    }
}
