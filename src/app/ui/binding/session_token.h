#pragma once

#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QString>
#include <QWidget>

#include <optional>

// The session token of the page's frame, none when signed out or outside a frame.
inline std::optional<QString> sessionTokenOf(const QWidget *page) {
    Registry *registry = Registry::of(page);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    return auth ? auth->token() : std::nullopt;
}
