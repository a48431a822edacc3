#pragma once

#include "core/api_client.h"
#include "core/json_fwd.h"
#include "data/request_session.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

// The client of the service's measurement paths: the business's measurement sets, the types of a
// set, a customer's values and the signed-in customer's own measurements. Stateless; one call per
// operation, the decoded reply returned as it came. Failures reach the caller unchanged
// (AuthException from the client), and a reply of another shape than the operation expects (a map
// where a list belongs, or the reverse) throws ReplyShapeError.
class MeasurementService {
public:
    // The reads and the deletions wait at most this long; the writes the client's default.
    static constexpr std::chrono::milliseconds readTimeout{15000};

    // GET "/measurement-sets": the list of set maps.
    QCoro::Task<Json> getMeasurementSets(RequestSession session);
    // POST "/measurement-sets" {"name"}: the created set's map.
    QCoro::Task<Json> createMeasurementSet(QString name, RequestSession session);
    // PUT "/measurement-sets/{id}" {"name"}: the updated set's map.
    QCoro::Task<Json> updateMeasurementSet(QString name, qint64 setId, RequestSession session);
    // DELETE "/measurement-sets/{id}".
    QCoro::Task<> deleteMeasurementSet(RequestSession session, qint64 setId);

    // GET "/measurement-sets/{id}/types": the list of type maps of the set.
    QCoro::Task<Json> getMeasurementTypes(RequestSession session, qint64 setId);
    // POST "/measurement-sets/{id}/types" {"name": data key, "display_name"}: the created type's map.
    QCoro::Task<Json> createMeasurementType(QString displayName, QString dataKey, qint64 setId,
                                            RequestSession session);
    // PUT "/measurement-types/{id}" {"name": data key, "display_name"}: the updated type's map.
    QCoro::Task<Json> updateMeasurementType(QString displayName, QString dataKey, RequestSession session,
                                            qint64 typeId);
    // DELETE "/measurement-types/{id}".
    QCoro::Task<> deleteMeasurementType(RequestSession session, qint64 typeId);

    // GET "/customers/{id}/measurements": the customer's value maps, every set together.
    QCoro::Task<Json> getCustomerMeasurements(RequestSession session, qint64 customerId);
    // POST "/customers/{id}/measurements" with the body as the caller built it; the reply map.
    QCoro::Task<Json> saveCustomerMeasurements(qint64 customerId, Json body, RequestSession session);

    // GET "/customer/measurements": the signed-in customer's own measurements, a map.
    QCoro::Task<Json> getMyMeasurements(RequestSession session);
};
