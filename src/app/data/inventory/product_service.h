#pragma once

#include "core/json_fwd.h"
#include "core/money.h"

#include "data/request_session.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The calls on "/products", the product (garment type) catalogue. Stateless.
class ProductService {
public:
    static constexpr std::chrono::milliseconds readTimeout{15000};

    // GET "/products": the catalogue, which must be a JSON list.
    static QCoro::Task<Json> getProducts(RequestSession session);
    // POST "/products" with {"name", "consumables_cost"}; the stored product's map: the reply's "data",
    // else its "product", else the reply itself. None when the service stored it (2xx) but the reply
    // holds no product map: the caller reads the catalogue again.
    static QCoro::Task<std::optional<Json>> createProduct(RequestSession session, QString name,
                                                          Money consumablesCost);
    // PUT "/products/{id}" with {"name", "is_active", "consumables_cost"}; as createProduct.
    static QCoro::Task<std::optional<Json>> updateProduct(RequestSession session, qint64 id, QString name,
                                                          bool isActive, Money consumablesCost);
    // DELETE "/products/{id}" (the service hides the product); the reply is ignored.
    static QCoro::Task<> deleteProduct(RequestSession session, qint64 id);

    // The product map of a create or update reply (see createProduct); none when there is none.
    static std::optional<Json> productMapOf(const Json &reply);
};
