#include "pages/marketplace/vip_tailors_screen.h"

#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/lists/market_item_grid.h"
#include "ui/lists/record_list_view.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor gold() { return QColor(0xC9, 0x8A, 0x00); }

QIcon placeIcon() {
    return outlineIcon(
        R"(<path d="M12 21s-6-5.3-6-11a6 6 0 0 1 12 0c0 5.7-6 11-6 11z"/><circle cx="12" cy="10" r="2"/>)");
}

QString coordinate(const std::optional<double> &value) {
    return value ? QString::number(*value, 'f', 4) : QString();
}

} // namespace

VipTailorView VipTailorView::from(const TopTailor &tailor) {
    VipTailorView view;
    const QString name = tailor.businessName;
    view.letter = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    view.name = name.isEmpty() ? QStringLiteral("Tailor") : name;
    view.customers = tailor.customersCount.value_or(0);
    view.vip = view.customers > 0;
    const bool noRating = !tailor.averageRating && tailor.averageRatingText == u"0";
    view.rating = noRating ? QStringLiteral("0.0") : tailor.averageRatingText;
    for (const TailorBranch &branch : tailor.branches) {
        if (branch.latitudeText.isEmpty() || branch.longitudeText.isEmpty())
            continue;
        view.hasBranch = true;
        view.branchNamed = !branch.name.isEmpty();
        view.branchName = branch.name.isEmpty() ? QStringLiteral("Laan") : branch.name;
        view.latitude = coordinate(branch.latitude);
        view.longitude = coordinate(branch.longitude);
        break;
    }
    return view;
}

QString VipTailorView::branchLine(const QString &shownName) const {
    return shownName + QStringLiteral(": ") + latitude + QStringLiteral(", ") + longitude;
}

VipTailorsScreen::VipTailorsScreen(QWidget *parent)
    : QWidget(parent), people_(kitIcon(KitIcon::people)), place_(placeIcon()) {
    setObjectName(QStringLiteral("vipTailors"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    appBar_ = new PageAppBar({}, this);
    outer->addWidget(appBar_);

    empty_ = kit::wrappedLabel(this, "vipTailorsEmpty");
    empty_->setAlignment(Qt::AlignCenter);
    outer->addWidget(empty_, 1);

    summary_ = new QWidget(this);
    summary_->setObjectName(QStringLiteral("vipTailorsSummary"));
    summary_->setAttribute(Qt::WA_StyledBackground, true);
    auto *band = new QHBoxLayout(summary_);
    band->setContentsMargins(16, 12, 16, 12);
    band->setSpacing(12);
    summaryIcon_ = new QLabel(summary_);
    summaryIcon_->setFixedSize(44, 44);
    summaryIcon_->setAlignment(Qt::AlignCenter);
    band->addWidget(summaryIcon_);
    auto *figures = new QVBoxLayout;
    figures->setSpacing(2);
    totalCaption_ = kit::plainLabel(summary_);
    figures->addWidget(totalCaption_);
    total_ = kit::plainLabel(summary_);
    total_->setObjectName(QStringLiteral("vipTailorsTotal"));
    figures->addWidget(total_);
    band->addLayout(figures, 1);
    outer->addWidget(summary_);

    model_ = new RecordListModel<TopTailor>(
        [this](const TopTailor &tailor) { return present(tailor); },
        [](const TopTailor &tailor) { return tailor.id.integer().value_or(-1); }, this);
    model_->setBadges([](const TopTailor &tailor) {
        QList<RecordCardBadge> badges;
        if (VipTailorView::from(tailor).vip)
            badges.append({QStringLiteral("VIP"), QIcon(), BusinessTone::gold});
        return badges;
    });
    view_ = new RecordListView(this);
    view_->setObjectName(QStringLiteral("vipTailorsList"));
    view_->setRecordModel(model_);
    connect(view_, &RecordListView::openRequested, this, &VipTailorsScreen::open);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &VipTailorsScreen::onScrolled);
    outer->addWidget(view_, 1);
    more_ = new AppLoading(28, this);
    more_->setObjectName(QStringLiteral("vipTailorsMore"));
    outer->addWidget(more_, 0, Qt::AlignHCenter);

    kit::bindTheme(this, [this] { retranslate(); });
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    retranslate();
}

RecordCard VipTailorsScreen::present(const TopTailor &tailor) const {
    const VipTailorView view = VipTailorView::from(tailor);
    RecordCard card;
    card.title = tailor.businessName.isEmpty() ? appText(this, view.name) : view.name;
    card.avatarText = view.letter;
    card.avatarColor = view.vip ? gold() : marketHue(MarketHue::lightBlue, this);
    card.avatarRing = view.vip;
    const QString customers = appText(this, QStringLiteral("{v0} Macaamiil"),
                                      {{QStringLiteral("v0"), QString::number(view.customers)}});
    card.lines.append({people_, customers + QStringLiteral("   \u2605 ") + view.rating});
    if (view.hasBranch) {
        const QString name = view.branchNamed ? view.branchName : appText(this, view.branchName);
        card.lines.append({place_, view.branchLine(name)});
    }
    return card;
}

void VipTailorsScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    appBar_->setParams({.title = appText(this, QStringLiteral("Top Tailors (VIP)"))});
    empty_->setText(appText(this, QStringLiteral("Weli xarqaanley lama diiwaangelin.")));
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    summary_->setStyleSheet(
        QStringLiteral("#vipTailorsSummary { background: %1; }").arg(kit::css(c.primaryContainer)));
    summaryIcon_->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 22px;").arg(kit::css(c.surface)));
    summaryIcon_->setPixmap(
        kit::tinted(marketIcon(MarketIcon::storefront), 24, c.primary, devicePixelRatioF()));
    totalCaption_->setText(appText(this, QStringLiteral("Tirada Xarqaanleyda")));
    kit::styleLabel(totalCaption_, c.onPrimaryContainer, kit::font(TextStyle::labelMedium));
    kit::styleLabel(total_, c.onPrimaryContainer, kit::font(TextStyle::titleLarge, 800));
    model_->refreshCards();
    redraw();
}

void VipTailorsScreen::redraw() {
    const MarketplaceProvider *market = market_;
    const QList<TopTailor> tailors = market ? market->topTailors() : QList<TopTailor>();
    model_->setRows(tailors);
    const bool none = tailors.isEmpty();
    empty_->setVisible(none);
    summary_->setVisible(!none);
    view_->setVisible(!none);
    more_->setVisible(!none && market && market->isLoadingMoreTailors());
    total_->setText(appText(this, QStringLiteral("{v0} Xarqaanle"),
                            {{QStringLiteral("v0"), QString::number(market ? market->totalTailors() : 0)}}));
}

void VipTailorsScreen::onScrolled() {
    MarketplaceProvider *market = market_;
    const QScrollBar *bar = view_->verticalScrollBar();
    if (!market || bar->maximum() <= 0 || bar->value() < bar->maximum() - nextPageDistance)
        return;
    if (market->isLoadingMoreTailors() || !market->hasMoreTailors())
        return;
    scope_.launch(market->loadMoreTailors());
}

void VipTailorsScreen::open(int row) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || row < 0 || row >= model_->rowCount())
        return;
    const TopTailor tailor = model_->at(row);
    const QString title = tailor.businessName.isEmpty() ? QStringLiteral("Xarqaanle") : tailor.businessName;
    navigator->push(PageCatalogue::make(pages::TailorProfile{tailor}, title));
}
