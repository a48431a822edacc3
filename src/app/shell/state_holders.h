#pragma once

class Registry;
class UpdateService;

// Registers the application's state holders in their fixed order, the start gate first. The report
// holder is made anew from the session holder whenever the session holder notifies.
void registerStateHolders(Registry &registry, UpdateService *updateService);
