#pragma once

// Reaches the seeded demo's workflow controls over HTTP: plans the answers of the next deliveries of
// the workflow operations and reads back which operation ids arrived and were applied.
#include "fake_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <memory>

namespace testing {

inline fake::Json workflowDemoCall(fake::FakeService &service, const QByteArray &method, const QString &path,
                                   const fake::Json &body = nullptr) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.origin() + QStringLiteral("/api") + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = method == "POST" ? manager.post(request, QByteArray::fromStdString(body.dump()))
                                            : manager.get(request);
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        return nullptr;
    const QByteArray text = reply->readAll();
    const fake::Json decoded = fake::Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    return decoded.is_discarded() ? fake::Json() : decoded;
}

// How the next deliveries of "/workflow/orders" and "/workflow/production" are answered (see
// seeded_workflow.cpp): "ok", "reject", "reject_code", "fail", "drop" or "timeout", one a delivery.
inline bool planWorkflowFaults(fake::FakeService &service, const fake::Json &orders,
                               const fake::Json &production = fake::Json::array()) {
    return workflowDemoCall(service, "POST", QStringLiteral("/demo/workflow-faults"),
                            fake::Json{{"orders", orders}, {"production", production}})
        .is_object();
}

// How the next deliveries of "/workflow/stock" are answered, as planWorkflowFaults (also "not_json").
inline bool planStockFaults(fake::FakeService &service, const fake::Json &stock) {
    return workflowDemoCall(service, "POST", QStringLiteral("/demo/workflow-faults"),
                            fake::Json{{"stock", stock}})
        .is_object();
}

// Every operation id that arrived: "path", "operation_id", "deliveries", "applied".
inline fake::Json workflowOperations(fake::FakeService &service) {
    return workflowDemoCall(service, "GET", QStringLiteral("/demo/workflow-operations"));
}

} // namespace testing
