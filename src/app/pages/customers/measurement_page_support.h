#pragma once

#include "core/error_text.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

// What the measurement settings pages share.
namespace measurement_pages {

// The session token of the page's frame, none when signed out or outside a frame.
inline std::optional<QString> sessionToken(const QWidget *page) {
    Registry *registry = Registry::of(page);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    return auth ? auth->token() : std::nullopt;
}

// A failure's text as the pages show it: its text form with the first "Exception: " taken out.
inline QString failureText(std::exception_ptr failure) {
    QString text = errorTextOf(failure);
    const qsizetype at = text.indexOf(QStringLiteral("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

} // namespace measurement_pages
