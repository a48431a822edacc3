#pragma once

#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QString>
#include <QWidget>

#include <optional>

// What the catalogue pages (item groups, products, labour rates) share.
namespace catalogue_pages {

// The session token of the page's frame, none when signed out or outside a frame.
inline std::optional<QString> sessionToken(const QWidget *page) {
    Registry *registry = Registry::of(page);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    return auth ? auth->token() : std::nullopt;
}

} // namespace catalogue_pages
