/*
 * Shows the marketplace provider's top tailors as cards under a band with their total.
 * VipTailorView::from() works out the plain values of one card, and present() adds the language,
 * icons and colours when the record model asks for a card. A change in the watched provider runs
 * redraw(), which hands the rows and the paging state to the model and the list. The list calls
 * back to load more, to retry or to open a row. The constructor builds the labels, the model and
 * the list before it watches the provider, because redraw() uses them all.
 */
#include "pages/marketplace/vip_tailors_screen.h"

#include "core/localization.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/marketplace_keys.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/list_body.h"
#include "ui/lists/record_list_view.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor gold() { return QColor(0xC9, 0x8A, 0x00); }

QIcon placeIcon() {
    return outlineIcon(
        R"(<path d="M12 21s-6-5.3-6-11a6 6 0 0 1 12 0c0 5.7-6 11-6 11z"/><circle cx="12" cy="10" r="2"/>)");
}

// A branch whose line the card shows: one with both coordinates.
bool placed(const TailorBranch &branch) {
    // Tests the texts as sent, not the parsed numbers: a branch whose latitude text is no number
    // still counts, and that coordinate then shows empty.
    return !branch.latitudeText.isEmpty() && !branch.longitudeText.isEmpty();
}

// Four fixed decimals: 2.04693 becomes "2.0469", and a missing value becomes an empty text.
QString coordinate(const std::optional<double> &value) {
    return value ? QString::number(*value, 'f', 4) : QString();
}

} // namespace

VipTailorView VipTailorView::from(const TopTailor &tailor) {
    VipTailorView view;
    const QString name = tailor.businessName;
    view.letter = name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
    view.name = name.isEmpty() ? QStringLiteral("Tailor") : name;
    // A missing count reads as 0 here and in isVip(), so the number on the card and the badge
    // agree.
    view.customers = tailor.customersCount.value_or(0);
    view.vip = isVip(tailor);
    // Both signs are needed: no parsed number and the text "0". A rating that did parse keeps its
    // text as sent, even when that text is "0".
    const bool noRating = !tailor.averageRating && tailor.averageRatingText == u"0";
    view.rating = noRating ? QStringLiteral("0.0") : tailor.averageRatingText;
    for (const TailorBranch &branch : tailor.branches) {
        if (!placed(branch))
            continue;
        // The loop stops at the first placed branch, so the order of the branches decides which
        // one the card shows.
        view.hasBranch = true;
        // Kept apart from the name so that present() can translate the fallback "Laan" and leave a
        // branch really called "Laan" as it is.
        view.branchNamed = !branch.name.isEmpty();
        view.branchName = branch.name.isEmpty() ? QStringLiteral("Laan") : branch.name;
        view.latitude = coordinate(branch.latitude);
        view.longitude = coordinate(branch.longitude);
        break;
    }
    return view;
}

bool VipTailorView::isVip(const TopTailor &tailor) { return tailor.customersCount.value_or(0) > 0; }

// Uses the same placed() test as from(). The line count given to the model and the lines present()
// adds must agree, or the height reserved for a card would not fit it.
bool VipTailorView::showsBranch(const TopTailor &tailor) {
    return std::any_of(tailor.branches.cbegin(), tailor.branches.cend(), placed);
}

// The name comes in from the caller because the fallback name is translated first: "Laan" with
// 2.0469 and 45.3182 gives "Laan: 2.0469, 45.3182".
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

    summary_ = new QWidget(this);
    summary_->setObjectName(QStringLiteral("vipTailorsSummary"));
    // Lets this plain widget paint the background that retranslate() gives it by style sheet.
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

    // The first callback builds a card, the second gives its id; a tailor without an integer id
    // reports -1.
    model_ = new RecordListModel<TopTailor>(
        [this](const TopTailor &tailor) { return present(tailor); },
        [](const TopTailor &tailor) { return tailor.id.integer().value_or(-1); }, this);
    // A card's height from the tailor itself: laying the list out builds no card.
    model_->setLineCount([](const TopTailor &tailor) { return VipTailorView::showsBranch(tailor) ? 2 : 1; });
    model_->setBadge(
        [](const TopTailor &) {
            return RecordCardBadge{QStringLiteral("VIP"), QIcon(), BusinessTone::gold};
        },
        VipTailorView::isVip);
    // The next page: near the end of the scroll, and while the cards do not fill the view.
    const auto more = [this] {
        // Without a provider nothing is launched, so the list may call this at any time.
        if (MarketplaceProvider *market = market_)
            scope_.launch(market->loadMoreTailors());
    };
    list_ = new ListBody({.emptyText = QStringLiteral("Weli xarqaanley lama diiwaangelin."),
                          .emptyIcon = kitIcon(KitIcon::store),
                          .loadMoreDistance = nextPageDistance,
                          .onRetry =
                              [this, more] {
                                  MarketplaceProvider *market = market_;
                                  if (market && market->topTailors().isEmpty())
                                      scope_.launch(market->fetchTailorsWithFilter(market->selectedGender()));
                                  else
                                      more();
                              },
                          .onLoadMore = more,
                          .onOpen = [this](int row) { open(row); }},
                         model_, this);
    list_->setObjectName(QStringLiteral("vipTailorsBody"));
    list_->view()->setObjectName(QStringLiteral("vipTailorsList"));
    list_->moreIndicator()->setObjectName(QStringLiteral("vipTailorsMore"));
    outer->addWidget(list_, 1);

    kit::bindTheme(this, [this] { retranslate(); });
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    // Fills texts, colours and rows for the first time; it ends in redraw(), so market_ has to be
    // assigned before it.
    retranslate();
}

RecordCard VipTailorsScreen::present(const TopTailor &tailor) const {
    const VipTailorView view = VipTailorView::from(tailor);
    const QString language = currentLanguage(this); // once for the card's texts
    RecordCard card;
    // The fallback "Tailor" is a source text and goes through translation; a real business name is
    // shown unchanged.
    card.title = tailor.businessName.isEmpty() ? appTextForLanguage(language, view.name) : view.name;
    card.avatarText = view.letter;
    card.avatarColor = view.vip ? gold() : marketHue(MarketHue::lightBlue, this);
    card.avatarRing = view.vip;
    const QString customers = appTextForLanguage(language, QStringLiteral("{v0} Macaamiil"),
                                                 {{QStringLiteral("v0"), QString::number(view.customers)}});
    // The first line joins customers and rating: 12 customers rated 4.5 read "12 Macaamiil   ★
    // 4.5" in the source language.
    card.lines.append({people_, customers + QStringLiteral("   \u2605 ") + view.rating});
    // This second line appears in the same cases in which the model's line count is 2.
    if (view.hasBranch) {
        const QString name =
            view.branchNamed ? view.branchName : appTextForLanguage(language, view.branchName);
        card.lines.append({place_, view.branchLine(name)});
    }
    return card;
}

void VipTailorsScreen::retranslate() {
    const ColorScheme &c = kit::colors(this);
    appBar_->setParams({.title = appText(this, QStringLiteral("Top Tailors (VIP)"))});
    summary_->setStyleSheet(
        QStringLiteral("#vipTailorsSummary { background: %1; }").arg(kit::css(c.primaryContainer)));
    summaryIcon_->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 22px;").arg(kit::css(c.surface)));
    summaryIcon_->setPixmap(
        kit::tinted(marketIcon(MarketIcon::storefront), 24, c.primary, devicePixelRatioF()));
    totalCaption_->setText(appText(this, QStringLiteral("Tirada Xarqaanleyda")));
    kit::styleLabel(totalCaption_, c.onPrimaryContainer, kit::font(TextStyle::labelMedium));
    kit::styleLabel(total_, c.onPrimaryContainer, kit::font(TextStyle::titleLarge, 800));
    // The cards hold translated texts and theme colours from present(), so they must be renewed
    // here even when the tailors are the same.
    model_->refreshCards();
    redraw();
}

RecordListView *VipTailorsScreen::view() const { return list_->view(); }

QLabel *VipTailorsScreen::emptyLabel() const { return list_->emptyState()->titleLabel(); }

QWidget *VipTailorsScreen::moreIndicator() const { return list_->moreIndicator(); }

// The page reads no first page of its own: the holder's tailors show as they are, never a spinner in
// their place.
void VipTailorsScreen::redraw() {
    const MarketplaceProvider *market = market_;
    const QList<TopTailor> tailors = market ? market->topTailors() : QList<TopTailor>();
    model_->setRows(tailors);
    // With no tailors the band is hidden, and the list's empty text stands alone.
    summary_->setVisible(!tailors.isEmpty());
    // The figure is the provider's own total, not the number of rows handed to the model.
    total_->setText(appText(this, QStringLiteral("{v0} Xarqaanle"),
                            {{QStringLiteral("v0"), QString::number(market ? market->totalTailors() : 0)}}));
    if (!market) {
        // Without a provider the default state clears any spinner, error or further page left from
        // before.
        list_->setState({});
        return;
    }
    // The list counts as confirmed once at least one page has been read and no tailor fetch is
    // running; the loading of a further page is reported separately.
    list_->setState({.loadingMore = market->isLoadingMoreTailors(),
                     .confirmed = market->tailorsPage() >= 1 && !market->isLoadingTailors(),
                     .hasMore = market->hasMoreTailors(),
                     .error = market->tailorList().error().value_or(QString())});
}

// Does nothing without a navigator or for a row outside the model, such as one that went away with
// a shorter list.
void VipTailorsScreen::open(int row) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator || row < 0 || row >= model_->rowCount())
        return;
    // A copy, so the profile page keeps its tailor whatever happens to the rows later.
    const TopTailor tailor = model_->at(row);
    const QString title = tailor.businessName.isEmpty() ? QStringLiteral("Xarqaanle") : tailor.businessName;
    navigator->push(PageCatalogue::make(pages::TailorProfile{tailor}, title));
}
