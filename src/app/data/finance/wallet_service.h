#pragma once

#include "core/api_client.h"
#include "core/json.h"
#include "core/service_reads.h"
#include "data/finance/staff_member.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The wallet service's calls that the production pages use: the paged list of staff who can be
// assigned work, behind a short-lived cache of first pages that every instance shares. An instance
// holds no state of its own.
class WalletService {
public:
    static constexpr std::chrono::milliseconds pickerTimeout{20000};
    static constexpr std::chrono::seconds pickerCacheLifetime{30};
    static constexpr int pickerCacheLimit = 24;
    static constexpr int pickerPageSize = 15;

    // GET "/wallet/balances" as the staff picker asks for it: "picker", "paginate", "page", "per_page",
    // "staff_role", then "branch_id" when given and "search" (trimmed) when not blank. The first page
    // of a blank search is answered from the cache while its entry (per branch and role, for the
    // token the cache belongs to) is younger than 30 seconds, and stored there when read. Fails with
    // ApiRequestCancelled when `cancellation` is cancelled before or during the read, with
    // ReplyShapeError when the reply is not a map; the caller and the cache never share a map.
    QCoro::Task<Json> getAssignableStaffPage(QString token, std::optional<qint64> branchId,
                                             std::shared_ptr<ApiCancellation> cancellation, int page,
                                             QString role, QString search);

    // The same page read into staff records (staffPageOf).
    QCoro::Task<Page<StaffMember>> getStaffPickerPage(QString token, std::optional<qint64> branchId,
                                                      std::shared_ptr<ApiCancellation> cancellation,
                                                      int page, QString role, QString search);

    // Empties the picker cache and forgets the token it belonged to.
    static void clearAssignableStaffCache();
    static int cachedPickerPages();
};
