#pragma once

#include "core/json_fwd.h"

#include <QList>
#include <QString>

#include <optional>

// The answer of a business profile completion: whether the service verified the business at once,
// and its message (empty when the reply has none).
struct ProfileCheck {
    bool autoVerified = false; // "auto_verified" read as a yes or no; false when it is neither
    QString message;

    static ProfileCheck fromReply(const Json &reply);
};

// What the profile completion form starts from: the user record's "business" map, its names only
// when the service sent them as texts, and its "gender_focus" as text (empty when absent).
struct BusinessProfileDraft {
    std::optional<QString> businessName;
    std::optional<QString> ownerName;
    QString genderFocus;

    // None when the user record holds no "business" map.
    static std::optional<BusinessProfileDraft> fromUser(const Json &user);
};

// The error map of an account operation, read for a form: its entries in the map's order, each with
// its message: the first element of a non-empty list, else the value's own text (a text, a number or
// a yes or no; empty for anything else).
struct AccountErrors {
    struct Entry {
        QString key;
        QString message;
        bool null = false; // the entry is null
        bool operator==(const Entry &other) const = default;
    };
    QList<Entry> entries;

    // The message under `key`; none when there is no entry there or a null one.
    std::optional<QString> message(const QString &key) const;
    // The same, empty when there is none.
    QString text(const QString &key) const { return message(key).value_or(QString()); }
    // Whether there is an entry under `key`, a null one included.
    bool contains(const QString &key) const;
    // The message of the first entry, whatever it holds; none when there are no entries.
    std::optional<QString> first() const;
    // The first message that is not empty among the entries that are no lockout data; empty when
    // there is none.
    QString firstFieldMessage() const;

    // Entries a refused sign-in or sign-up adds next to its field messages: the attempts left
    // ("attempts_left") and the retry times ("retry_after_minutes", "retry_after_hours").
    static bool isLockoutData(const QString &key);

    // No entries unless `errors` is a map.
    static AccountErrors fromJson(const std::optional<Json> &errors);
};
