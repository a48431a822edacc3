#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

// A country a phone number can belong to: its ISO region code, its dialling code and its English name.
struct PhoneCountry {
    QString iso;      // "SO"
    int dialCode = 0; // 252
    QString name;     // "Somalia"

    QString dialText() const { return QStringLiteral("+%1").arg(dialCode); }
    bool operator==(const PhoneCountry &other) const { return iso == other.iso; }
};

// Every region the phone-number library knows, with its dialling code and its English name (the
// region code where the locale data has none): Somalia first, the others by name.
const QList<PhoneCountry> &phoneCountries();
std::optional<PhoneCountry> phoneCountry(const QString &iso);
// The country's name in the interface language: for "so" the Somali name of the distribution's
// locale data (ICU), where it has one, else the English name.
QString countryName(const PhoneCountry &country, const QString &language);
// Whether a country matches what is typed in the country list's search field: a part of its name or
// its region code (any case), or of its dialling code with or without the plus sign.
bool countryMatches(const PhoneCountry &country, const QString &query);

// Roles of the country list's model besides the display text (the name).
namespace phone_roles {
inline constexpr int iso = Qt::UserRole + 1;
inline constexpr int dialCode = Qt::UserRole + 2;
} // namespace phone_roles

// The check of a number: a message when it is refused, nothing when it passes.
using PhoneValidator =
    std::function<std::optional<QString>(const PhoneCountry &country, const QString &number)>;

// A phone-number field with a country code: the label above, the country button (region code and
// dialling code) at the start of the field and the national number typed after it, the message
// under it. The country list opens as a dialog of the current navigator with a search field.
//
// The check runs after each edit of the number, and again when the country changes once the number
// has been edited; the field keeps and shows the message of the last check. The external error text
// (a service's message for the field) shows while there is no check message. There is no maximum
// length and no character filter.
class PhoneInput : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label{};
        QString hint{};
        PhoneValidator validator{};
        QString errorText{};
    };
    static constexpr const char *defaultCountry = "SO";
    // Its dialling code, for when the list of regions cannot be read.
    static constexpr int defaultDialCode = 252;
    static constexpr const char *searchHint = "Search country"; // shown as is in every language

    explicit PhoneInput(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }

    PhoneCountry country() const { return country_; }
    // Selects the country with the region code; false (and nothing changes) for an unknown one.
    bool setCountry(const QString &iso);
    QString number() const;
    // Replaces the number as a program change: no check runs.
    void setNumber(const QString &number);
    // The dialling code with its plus sign followed by the national number.
    QString completeNumber() const { return country_.dialText() + number(); }
    // Whether the user has edited the number since the field was made.
    bool isEdited() const { return edited_; }

    // Runs the check on the number as it is now and shows its message; true when it passes.
    bool validate();
    std::optional<QString> checkMessage() const { return checkMessage_; }
    // What shows under the field: the check's message, else the external error text.
    QString errorText() const;

    QLineEdit *numberEdit() const { return edit_; }
    QAbstractButton *countryButton() const { return countryButton_; }

    // Opens the country list and selects what the user picks there (nothing when dismissed).
    QCoro::Task<> chooseCountry();

signals:
    void numberChanged(const QString &number);
    void countryChanged(const QString &iso);

private:
    void runCheck();
    void refresh();
    void placeCountryButton();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Params params_;
    PhoneCountry country_;
    std::optional<QString> checkMessage_;
    bool edited_ = false;
    bool picking_ = false;
    QLabel *label_;
    QLineEdit *edit_;
    QAbstractButton *countryButton_;
    QLabel *error_;
};
