#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// Promotion pictures (application assets), one page at a time, advancing every 5 seconds while it can
// be seen.
class MarketPromoCarousel : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QStringList images{};               // asset paths, e.g. "assets/images/promo/1.png"
        bool autoplay = true;
        std::optional<double> height{};     // none: automatic
        bool showIndicators = true;
    };
    explicit MarketPromoCarousel(Params params, QWidget *parent = nullptr);
    const Params &params() const { return params_; }

private:
    Params params_;
};
