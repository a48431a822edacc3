#pragma once

#include "core/json_fwd.h"
#include "data/account/account_scoped.h"
#include "data/customers/measurement.h"
#include "data/customers/measurement_service.h"
#include "data/marketplace/tailor_enquiry.h"
#include "data/write_outcome.h"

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

    // General busy flag: set list load, own-measurement load.
    bool isLoading() const { return isLoading_; }
    // The failure of the set list's or the own measurements' last load, or of a refused set deletion.
    const std::optional<QString> &errorMessage() const { return errorMessage_; }
    const Json &measurementSets() const;

    bool isLoadingTypes() const { return isLoadingTypes_; }
    const std::optional<QString> &typesError() const { return typesError_; }
    const Json &measurementTypes() const;
    quint64 typesGeneration() const { return typesGeneration_; }

    quint64 customerGeneration() const { return customerGeneration_; }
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
    // The writes return their outcome and leave the errors and busy flags of the loads alone.
    QCoro::Task<WriteOutcome> addMeasurementSet(QString name);
    // Saved also when no listed set has the id (the list then stays as it was).
    QCoro::Task<WriteOutcome> updateMeasurementSet(QString name, qint64 setId);
    // Throws MeasurementDeleteFailure when the service refuses (the set is back in its place).
    QCoro::Task<> deleteMeasurementSet(qint64 setId);

    QCoro::Task<> fetchMeasurementTypes(qint64 setId);
    QCoro::Task<WriteOutcome> addMeasurementType(QString displayName, QString dataKey, qint64 setId);
    QCoro::Task<WriteOutcome> updateMeasurementType(QString displayName, QString dataKey, qint64 typeId);
    // Throws MeasurementDeleteFailure when the service refuses (the type is back in its place).
    QCoro::Task<> deleteMeasurementType(qint64 typeId);
    // Drops the types and any types load still on its way. Does not notify.
    void clearTypes();

    // The customer's values of every set. A failure leaves the slot empty without an error text.
    QCoro::Task<> fetchCustomerMeasurements(qint64 customerId);
    // Sends the values ({"measurements": [{"type_id", "value"}, ...]}, in the order given). A save empties
    // the customer slot and drops any load of it still on its way: they hold the values from before.
    QCoro::Task<WriteOutcome> saveMeasurements(qint64 customerId, QList<MeasurementValue> values);
    // Drops the customer slot and any load of it still on its way. Does not notify.
    void clearCustomerMeasurements();
    // Empties the general error (the types error stays). Does not notify.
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
    void setError(const QString &text, Side side);
    Json &listOf(Side side);
    // A create or update of a set or type, or a save of values: `apply` puts its reply into the list.
    QCoro::Task<WriteOutcome> write(std::function<QCoro::Task<Json>(RequestSession)> request,
                                    std::function<void(Json)> apply);
    // How a failed write is told: the service's message, else the failure's text.
    static holder_call::Rules writeRules();
    // A deletion: the entries with the id leave the side's list at once and come back on a refusal.
    QCoro::Task<> remove(Side side, std::function<QCoro::Task<>(RequestSession)> request, qint64 id,
                         QString failedPrefix);

    MeasurementService service_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    // The three slices' lists as the service sent them (arrays).
    struct Lists;
    std::unique_ptr<Lists> lists_;
    bool isLoadingTypes_ = false;
    std::optional<QString> typesError_;
    quint64 typesGeneration_ = 0;
    quint64 customerGeneration_ = 0;
    bool isLoadingCustomerMeasurements_ = false;
    bool customerMeasurementsFailed_ = false;
    QList<OwnMeasurementShop> ownMeasurements_;
    quint64 ownGeneration_ = 0;
};
