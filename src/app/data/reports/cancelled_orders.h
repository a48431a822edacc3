#pragma once

#include "core/json_fwd.h"
#include "core/money.h"
#include "core/paged_list.h"
#include "data/reports/report_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

// One cancelled order of the cancelled-orders report, with the revenue it lost.
struct CancelledOrder {
    qint64 id = 0;
    std::optional<QString> orderNumber;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    // The sum over its lines of price × quantity, both read as decimal numbers ("12.5", "2.00"), each
    // line rounded once to the cent (Money::product); a line with a value that is no number counts 0.
    Money lostValue;
    QString day; // of "updated_at", else "created_at": yyyy-MM-dd or "—"
    std::optional<QString> branchName;

    static CancelledOrder fromJson(const Json &order);
};

// The summary of the last page read.
struct CancelledSummary {
    QString totalCancelled = QStringLiteral("0");
    Money totalLostRevenue;
};

// The pages of the cancelled orders for a branch (none: all), a range (none: all time) and a search,
// as the report reads them: a refresh starts again at page 1, a next page is appended. Only the
// newest load lands.
class AuthProvider;

class CancelledOrdersPager : public QObject {
    Q_OBJECT
public:
    struct Query {
        QPointer<AuthProvider> session; // whose token the reads carry
        std::optional<qint64> branchId;
        std::optional<QString> startDate; // yyyy-MM-dd
        std::optional<QString> endDate;
        QString search; // sent as typed when not empty
    };

    explicit CancelledOrdersPager(QObject *parent = nullptr);

    const QList<CancelledOrder> &orders() const { return list_.items(); }
    const std::optional<CancelledSummary> &summary() const { return summary_; }
    // The page of the last answer and its last page; 0 before any answer.
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    // Whether the last answer's page is below its last page.
    bool hasMore() const { return currentPage_ > 0 && currentPage_ < lastPage_; }
    bool isLoading() const { return list_.isLoading() || list_.isLoadingMore(); }
    const std::optional<QString> &error() const { return list_.error(); }

    // A refresh: page 1 of `query`, replacing the rows when it comes.
    QCoro::Task<> refresh(Query query);
    // The next page of the same query, appended; nothing while a load runs or without a next page.
    QCoro::Task<> loadMore();

signals:
    void changed();

private:
    static QCoro::Task<Page<CancelledOrder>> readPage(ReportService *service, const AuthProvider *session,
                                                      ReportService::Filter filter, int page, QString search,
                                                      std::shared_ptr<ApiCancellation> cancel);

    ReportService service_;
    PagedList<CancelledOrder> list_;
    Query query_;
    std::optional<CancelledSummary> summary_;
    int currentPage_ = 0;
    int lastPage_ = 0;
};
