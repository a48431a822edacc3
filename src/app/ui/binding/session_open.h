#pragma once

#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QWidget>

// The session holder of the page's frame; none outside a frame.
inline AuthProvider *authFor(const QWidget *page) {
    Registry *registry = Registry::of(page);
    return registry ? registry->read<AuthProvider>() : nullptr;
}

// A session is open in the page's frame (false when signed out or outside a frame).
inline bool sessionOpenFor(const QWidget *page) {
    const AuthProvider *auth = authFor(page);
    return auth && auth->isSignedIn();
}
