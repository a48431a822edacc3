#pragma once

#include <platform/platform_registry.h>

#include <functional>
#include <memory>
#include <typeinfo>

// The platform facilities the host gives the application, one plug-in after the other in a fixed
// order. A plug-in with no counterpart on this desktop keeps its place and registers nothing.
class FacilityRegistrar {
public:
    virtual ~FacilityRegistrar() = default;

    // The facilities added from now on belong to the plug-in `plugin`.
    virtual void beginPlugin(const char *plugin) = 0;

    template <typename Facility>
    void add(std::shared_ptr<Facility> implementation) {
        const Facility &made = *implementation;
        added(Facility::facilityName(), typeid(made),
              [implementation] { PlatformRegistry::registerFacility<Facility>(implementation); });
    }

protected:
    // `implementation` is the dynamic type of what is added; `install` puts it into the registry.
    virtual void added(const char *facility, const std::type_info &implementation,
                       std::function<void()> install) = 0;
};

// Registers what is added into the program's PlatformRegistry.
class PlatformRegistrar : public FacilityRegistrar {
public:
    void beginPlugin(const char *) override {}

protected:
    void added(const char *, const std::type_info &, std::function<void()> install) override { install(); }
};

// The plug-ins in their order: network connectivity, file selector (the image and document pickers),
// cloud services core, cloud services remote configuration, web view, secure storage, location,
// local authentication, permissions (notifications), share and URL launcher. The two cloud-services
// plug-ins (nothing in the program calls them) and the web view (videos open in the browser) have no
// counterpart here.
void registerPlugins(FacilityRegistrar &registrar);
