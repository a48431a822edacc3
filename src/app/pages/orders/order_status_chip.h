#pragma once

#include "ui/frames/business_controls.h"

#include <QString>

// The small badge of one order status, without icon: the status shown through appText, in the tone
// of the status (chipTone). The order list's cards draw their status badge with other tones
// (OrderListScreen::cardStatusTone).
class OrderStatusChip : public BusinessBadge {
    Q_OBJECT
public:
    explicit OrderStatusChip(QString status, QWidget *parent = nullptr);

    const QString &status() const { return status_; }
    // "Dhamaaday" and "Diyaar u ah Qaadasho" success, "Gacanta lagu hayaa" and "La Joojiyay" warning,
    // "Diyaar u ah Jarjarid" primary, anything else neutral.
    static BusinessTone chipTone(const QString &status);

private:
    QString status_;
};
