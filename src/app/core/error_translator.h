#pragma once

#include <QString>

// The service's English failure texts about orders, as Somali messages for the order form.
class ErrorTranslator {
public:
    static QString translate(const QString &text);
};

// Masks an e-mail address or phone number so a page can say where a code went without showing it.
class StringUtils {
public:
    static QString obfuscateEmail(const QString &text);
};
