#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"
#include "data/account/account_scoped.h"
#include "data/customers/measurement.h"
#include "data/customers/measurement_service.h"
#include "data/marketplace/tailor_enquiry.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The failure a refused deletion of a set or type raises, its text prefixed with what could not be
// deleted ("Lama tirtiri karin qaybta: " and the cause).
class MeasurementDeleteFailure : public std::runtime_error {
public:
    explicit MeasurementDeleteFailure(const QString &message)
        : std::runtime_error(message.toStdString()), message(message) {}
    const QString message;
};

// The one holder of measurements, three slices side by side, each kept as the service's maps:
// - the business's measurement sets (no generation: the set load that ends last decides);
// - the types of the set loaded last, with a request generation;
// - one slot of customer data (a customer's values, or the signed-in customer's own measurements),
//   with a request generation shared by both kinds of load.
// Every load and every clearing of a slice with a generation counts it up, and an answer whose
// generation is no longer current is dropped whole (its busy flag is left to whoever moved the
// generation on). Writes change the lists in place; deletions remove the entry at once and put it
// back where it was when the service refuses. Like every holder of business data it empties with a
// change of account, and answers to the earlier account's requests are then dropped.
class MeasurementProvider : public AccountScopedHolder {
    Q_OBJECT
public:
    static const QString setDeleteFailedPrefix;     // "Lama tirtiri karin qaybta: "
    static const QString typeDeleteFailedPrefix;    // "Lama tirtiri karin nooca cabbirka: "
    static const QString ownMeasurementsFailedText; // "Cabbirrada lama soo rari karin. Dib u tijaabi."

    explicit MeasurementProvider(QObject *parent = nullptr);
    ~MeasurementProvider() override;

    // General busy flag: set list load, set create and update, value save, own-measurement load.
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    // The field errors of the last refused save (field name -> its messages), as the service sent them.
    const OptionalJson &fieldErrors() const { return fieldErrors_; }
    // Whether the last refused save named any field.
    bool hasFieldErrors() const;
    const Json &measurementSets() const;

    bool isLoadingTypes() const { return isLoadingTypes_; }
    const std::optional<QString> &typesError() const { return typesError_; }
    const Json &measurementTypes() const;
    int typesGeneration() const { return typesGeneration_; }

    int customerGeneration() const { return customerGeneration_; }
    bool isLoadingCustomerMeasurements() const { return isLoadingCustomerMeasurements_; }
    const Json &customerMeasurements() const;
    // The three slices as records, in order. An entry that does not read as its record (no usable id)
    // is left out: it cannot be shown, opened, edited or deleted.
    QList<MeasurementSet> sets() const;
    QList<MeasurementType> types() const;
    QList<CustomerMeasurement> values() const;
    // The last load of a customer's values failed (cleared by the next load or a clearing): the
    // customer page then keeps its save back, so that a partial set can never replace stored values.
    bool customerMeasurementsFailed() const { return customerMeasurementsFailed_; }

    MeasurementService &service() { return service_; }

    QCoro::Task<> fetchMeasurementSets();
    QCoro::Task<bool> addMeasurementSet(QString name);
    // true also when no listed set has the id (the list then stays as it was).
    QCoro::Task<bool> updateMeasurementSet(QString name, qint64 setId);
    // Throws MeasurementDeleteFailure when the service refuses (the set is back in its place).
    QCoro::Task<> deleteMeasurementSet(qint64 setId);

    QCoro::Task<> fetchMeasurementTypes(qint64 setId);
    QCoro::Task<bool> addMeasurementType(QString displayName, QString dataKey, qint64 setId);
    QCoro::Task<bool> updateMeasurementType(QString displayName, QString dataKey, qint64 typeId);
    // Throws MeasurementDeleteFailure when the service refuses (the type is back in its place).
    QCoro::Task<> deleteMeasurementType(qint64 typeId);
    // Drops the types and any types load still on its way. Does not notify.
    void clearTypes();

    // The customer's values of every set. A failure leaves the slot empty without an error text.
    QCoro::Task<> fetchCustomerMeasurements(qint64 customerId);
    // Sends the values ({"measurements": [{"type_id", "value"}, ...]}, in the order given); true when
    // saved. A save empties the customer slot and drops any load of it still on its way: they hold
    // the values from before.
    QCoro::Task<bool> saveMeasurements(qint64 customerId, QList<MeasurementValue> values);
    // Drops the customer slot and any load of it still on its way. Does not notify.
    void clearCustomerMeasurements();
    // Empties the field errors and the general error (the types error stays). Does not notify.
    void clearErrors();

    // The signed-in customer's own measurements, by shop, for the marketplace pages: the general busy
    // flag while it loads, ownMeasurementsFailedText as the error when it fails (an empty list then).
    // A slot of its own with its own generation: only the newest load lands.
    QCoro::Task<> fetchMyMeasurements();
    // The signed-in customer's own measurements as a message attaches them, read with a service of its
    // own: nothing here changes and nothing is notified. None without a session, after a change of
    // account, on any failure and when the reply holds no non-empty "measurements" list.
    QCoro::Task<std::optional<QList<SharedMeasurement>>> readSharedMeasurements();
    const QList<OwnMeasurementShop> &ownMeasurements() const { return ownMeasurements_; }

    // The shops of an own-measurements reply: "data" when "status" is "success" (an empty list when
    // "data" is absent or null); an empty list for a reply without "status". ReplyShapeError for any
    // other "status" (the service refused) and for a "data" that is no list. The flat "measurements"
    // list the same reply carries for the tailor sheet holds single values, not shops: not read here.
    static Json ownMeasurementEntries(const Json &reply);

protected:
    bool clearAccountData() override;

private:
    enum class Side { General, Types };
    void startLoading(Side side);
    void stopLoading(Side side);
    void setError(const QString &text, Side side, OptionalJson errors = {});
    Json &listOf(Side side);
    // A create or update of a set (General) or type (Types): `request` is sent once the side is busy,
    // `apply` puts its reply into the side's list.
    QCoro::Task<bool> write(Side side, std::function<QCoro::Task<Json>()> request,
                            std::function<void(Json)> apply);
    // A deletion: the entries with the id leave the side's list at once and come back on a refusal.
    QCoro::Task<> remove(Side side, std::function<QCoro::Task<>()> request, qint64 id, QString failedPrefix);

    MeasurementService service_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    OptionalJson fieldErrors_;
    // The three slices' lists as the service sent them (arrays).
    struct Lists;
    std::unique_ptr<Lists> lists_;
    bool isLoadingTypes_ = false;
    std::optional<QString> typesError_;
    int typesGeneration_ = 0;
    int customerGeneration_ = 0;
    bool isLoadingCustomerMeasurements_ = false;
    bool customerMeasurementsFailed_ = false;
    QList<OwnMeasurementShop> ownMeasurements_;
    int ownGeneration_ = 0;
};
