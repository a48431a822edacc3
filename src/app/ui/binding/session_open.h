#pragma once

#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QWidget>

// A session is open in the page's frame (false when signed out or outside a frame).
inline bool sessionOpenFor(const QWidget *page) {
    Registry *registry = Registry::of(page);
    const AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    return auth && auth->isSignedIn();
}
