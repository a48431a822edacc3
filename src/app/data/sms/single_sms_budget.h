#pragma once

#include <QString>

// What one message text costs under the rule of one SMS per customer: whether it travels in the GSM
// 03.38 seven-bit alphabet (the default alphabet and its extension table) or needs Unicode, how many
// units it takes, and whether it holds a character that may not be sent at all (a control character,
// DEL, a C1 control, a broken surrogate pair). One SMS holds 160 GSM-7 units or 70 Unicode units; a
// longer text would go in parts of 153 or 67 units.
class SingleSmsBudget {
public:
    static constexpr int gsmLimit = 160;
    static constexpr int unicodeLimit = 70;
    static constexpr int gsmPart = 153;
    static constexpr int unicodePart = 67;

    // Measures `text` as it stands (the caller trims what it does not send).
    static SingleSmsBudget analyze(const QString &text);

    bool isGsm() const { return isGsm_; }
    // GSM-7: 1 for each basic character and 2 for each extension character; Unicode: UTF-16 code units.
    int units() const { return units_; }
    bool valid() const { return valid_; }
    int limit() const { return isGsm_ ? gsmLimit : unicodeLimit; }
    // Valid and within one SMS.
    bool fits() const { return valid_ && units_ <= limit(); }
    // 0 for an empty text, 1 within the limit (valid or not), else the parts needed.
    int parts() const;

private:
    SingleSmsBudget(bool isGsm, int units, bool valid) : isGsm_(isGsm), units_(units), valid_(valid) {}

    bool isGsm_;
    int units_;
    bool valid_;
};
