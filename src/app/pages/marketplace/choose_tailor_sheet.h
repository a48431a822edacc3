#pragma once

#include "data/marketplace/market_cart.h"
#include "data/marketplace/tailor_enquiry.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class MarketplaceProvider;
class MeasurementProvider;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sheet where the customer picks the branch of a top tailor, nearest first, that gets a WhatsApp
// message: a price enquiry for one design (with a link to it on the product site), or the cart's
// designs as an order. The customer's own measurements may go with it. The tailors are those the
// market holder already has; the position comes from the position facility and the measurements from
// a read of their own, both started when the sheet opens. Nothing is sent to the service and the cart
// stays as it is.
class ChooseTailorBottomSheet : public SheetFrame {
    Q_OBJECT
public:
    static constexpr double heightFactor = 0.85;
    static constexpr int positionTimeoutMs = 10000;

    ChooseTailorBottomSheet(std::optional<QList<CartItem>> cartItems, bool isTemplate,
                            std::optional<QString> imageUrl, std::optional<QString> title,
                            QWidget *parent = nullptr);

    // Shows a sheet over the navigator of `from` and waits until it has closed (at once without one).
    static QCoro::Task<> show(QWidget *from, ChooseTailorBottomSheet *sheet);

    const TailorEnquiry &enquiry() const { return enquiry_; }
    bool isLoading() const { return loading_; }
    bool isLoadingMeasurement() const { return loadingMeasurement_; }
    const QList<TailorBranchEntry> &entries() const { return entries_; }
    bool hasMeasurements() const { return myMeasurement_.has_value(); }
    QCheckBox *measurementBox() const { return includeBox_; }
    // The "Dooro" buttons, one per entry in the order shown.
    QList<QPushButton *> chooseButtons() const { return chooseButtons_; }

    // Writes the message for the entry and opens WhatsApp with it; the sheet closes when it opened.
    QCoro::Task<> sendOrderToTailor(TailorBranchEntry entry);

private:
    QCoro::Task<> fetchTailorsAndLocation();
    QCoro::Task<> fetchMyMeasurement();
    QCoro::Task<std::optional<Position>> readPosition();
    QWidget *entryRow(const TailorBranchEntry &entry, QWidget *parent);
    void redraw();

    TailorEnquiry enquiry_;
    Watched<MarketplaceProvider> market_;
    Watched<MeasurementProvider> measurements_;
    PageScope scope_;

    bool loading_ = true;
    bool loadingMeasurement_ = true;
    bool includeMeasurement_ = true;
    QList<TailorBranchEntry> entries_;
    std::optional<QList<SharedMeasurement>> myMeasurement_;

    QLabel *title_ = nullptr;
    QCheckBox *includeBox_ = nullptr;
    QLabel *includeHint_ = nullptr;
    QWidget *includeHost_ = nullptr;
    QVBoxLayout *list_ = nullptr;
    QWidget *listBody_ = nullptr;
    QList<QPushButton *> chooseButtons_;
};
