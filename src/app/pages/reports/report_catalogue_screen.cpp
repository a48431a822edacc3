/*
 * Shows the reports as a searchable grid of cards and opens the one clicked. The entries are a
 * fixed list; the search text and the chosen chip decide which of them pass. An edit, a chip click
 * or a call from bindTheme ends in redraw, which renews the texts, makes the cards anew and has
 * layTiles place them, while a resize only calls layTiles. A click on a card makes the page from
 * the entry's route and pushes it on the navigator.
 */
#include "pages/reports/report_catalogue_screen.h"

#include "core/localization.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/kit/tappable_card.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/reports/report_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSizePolicy>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double catalogueTextScale = 1.0; // the desktop's texts are not scaled

} // namespace

// Built on the first call and shared after it. The list order is the order of the cards. A title
// or group here is the key given to appText when drawn, and the route names both the page to make
// and the card's object.
const QList<ReportsMainScreen::Entry> &ReportsMainScreen::entries() {
    static const QList<Entry> list = [] {
        const QString finance = QStringLiteral("Maaliyadda");
        const QString work = QStringLiteral("Shaqooyinka");
        const QString stock = QStringLiteral("Bakhaarka");
        const QString customers = QStringLiteral("Macaamiisha");
        return QList<Entry>{
            {QStringLiteral("Dhaqdhaqaaqa Accounts-ka"), finance, kitIcon(KitIcon::wallet),
             QStringLiteral("AccountStatementScreen")},
            {QStringLiteral("Warbixinta Maalinlaha"), finance, reportIcon(ReportIcon::calendar),
             QStringLiteral("DailyStatementScreen")},
            {QStringLiteral("Faa'iido/Khasaaro"), finance,
             outlineIcon(R"(<path d="M3 17l6-6 4 4 8-8M15 7h6v6"/>)"),
             QStringLiteral("FinancialSummaryScreen")},
            {QStringLiteral("La-bixida Maamulaha"), finance, reportIcon(ReportIcon::person),
             QStringLiteral("WithdrawalReportScreen")},
            {QStringLiteral("Warbixinta Shaqaalaha"), work, kitIcon(KitIcon::money),
             QStringLiteral("StaffPayoutsReportScreen")},
            {QStringLiteral("Isticmaalka Agabka"), stock, reportIcon(ReportIcon::box),
             QStringLiteral("InventoryUsageReportScreen")},
            {QStringLiteral("Heerka Shaqada"), work,
             outlineIcon(R"(<path d="M3 20h18M5 20V10l7-5 7 5v10M9 20v-6h6v6"/>)"),
             QStringLiteral("ProductionStatusReportScreen")},
            {QStringLiteral("Lacagaha Dhiman"), finance, kitIcon(KitIcon::receipt),
             QStringLiteral("DuePaymentsReportScreen")},
            {QStringLiteral("Kharashyada Guud"), finance, reportIcon(ReportIcon::moneyOff),
             QStringLiteral("ExpensesByCategoryScreen")},
            {QStringLiteral("Iibka Alaabta (Stock)"), stock, reportIcon(ReportIcon::bag),
             QStringLiteral("StockExpensesReportScreen")},
            {QStringLiteral("Macaamiisha"), customers, kitIcon(KitIcon::people),
             QStringLiteral("BestCustomersReportScreen")},
            {QStringLiteral("Alaabta Socotay"), stock, reportIcon(ReportIcon::star),
             QStringLiteral("TopProductsReportScreen")},
            {QStringLiteral("Iibka Agabka (Qaybaha)"), stock, reportIcon(ReportIcon::categories),
             QStringLiteral("StockPurchasesByCategoryScreen")},
            {QStringLiteral("Dalabyada La Joojiyay"), work,
             outlineIcon(R"(<rect x="3" y="5" width="18" height="14" rx="2"/><path d="M4 18 20 6"/>)"),
             QStringLiteral("CancelledOrdersReportScreen")},
        };
    }();
    return list;
}

// The chips in their order. passes compares a group with entry.group exactly, so each text here
// must equal the one used in entries(), or its chip shows no cards.
const QStringList &ReportsMainScreen::groups() {
    static const QStringList list{QStringLiteral("Maaliyadda"), QStringLiteral("Shaqooyinka"),
                                  QStringLiteral("Bakhaarka"), QStringLiteral("Macaamiisha")};
    return list;
}

// Columns for the width inside the grid's margins, with both limits inclusive: 1000 gives 3, 999
// and 540 give 2, 539 gives 1. layTiles resets the stretch of three columns, so a larger result
// needs a change there too.
int ReportsMainScreen::columnsFor(int width) {
    if (width >= 1000)
        return 3;
    if (width >= 540)
        return 2;
    return 1;
}

// Scales below 1 count as 1 and those above 1.5 as 1.5, so the height stays within 140 to 210;
// 1.25 gives 175.
int ReportsMainScreen::tileHeightFor(double textScale) {
    return qRound(140 * std::clamp(textScale, 1.0, 1.5));
}

ReportsMainScreen::ReportsMainScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportsMainScreen"));
    kit::markAsPage(this);
    auto *layout = kit::column(this, 0);
    appBar_ = new PageAppBar({}, this);
    layout->addWidget(appBar_);

    const kit::ScrollColumn body = kit::scrollColumn(this, {0, 8, 0, 16}, 8);
    body.scroll->setObjectName(QStringLiteral("reports-scroll"));
    // With the bar always there, the width left for the grid does not change when a search
    // shortens the page, so the column count does not jump.
    body.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QWidget *content = body.body;
    QVBoxLayout *column = body.column;

    auto *header = new QWidget;
    auto *headerColumn = kit::column(header, 0);
    heading_ = kit::wrappedLabel(header, "reports-heading");
    headerColumn->addWidget(heading_);
    headerColumn->addSpacing(8);
    line_ = kit::wrappedLabel(header, "reports-line");
    headerColumn->addWidget(line_);
    headerColumn->addSpacing(16);
    search_ = new ReportSearchRow({.fieldName = "reports-search",
                                   .clearName = "reports-search-clear",
                                   .hint = QStringLiteral("Raadi warbixin...")},
                                  header);
    headerColumn->addWidget(search_);
    connect(search_->field(), &QLineEdit::textChanged, this, [this] { redraw(); });
    headerColumn->addSpacing(12);
    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    // Each chip keeps its group twice: in the lambda, for the filter set on a click, and as a
    // property, for redraw. The chip for all groups has none, held as an empty property text.
    const auto addChip = [this, header, chipRow](std::optional<QString> group) {
        auto *chip = kit::named(new QPushButton(header), "reports-chip");
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("group", group.value_or(QString()));
        connect(chip, &QPushButton::clicked, this, [this, group] {
            group_ = group;
            redraw();
        });
        chipRow->addWidget(chip);
        chips_.append(chip);
    };
    addChip(std::nullopt);
    for (const QString &group : groups())
        addChip(group);
    chipRow->addStretch(1);
    headerColumn->addLayout(chipRow);
    column->addWidget(new CollectionPanel(header, content));

    grid_ = kit::named(new QWidget(content), "reports-grid");
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(gridMargin, 0, gridMargin, 0);
    gridLayout_->setSpacing(tileSpacing);
    // The layout may resize the grid without a resize of the page, so the grid's own resize events
    // are watched as well.
    grid_->installEventFilter(this);
    // However few tiles pass, they stay under the panel: the space left below them goes to the
    // stretch after the empty state (the empty state's own stretch takes it while it shows).
    grid_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(grid_);
    empty_ = kit::named(new BusinessEmptyState({}, content), "reports-empty");
    column->addWidget(empty_, 1);
    column->addStretch(0);
    column->addWidget(new BelvantorFooter(content));
    layout->addWidget(body.scroll, 1);

    // Kept last: redraw uses the app bar, labels, chips, grid and empty state made above.
    kit::bindTheme(this, [this] { redraw(); });
    redraw();
}

// The group must match, and the query, trimmed and lowercased, must occur in the texts. Source and
// translated texts are both searched, joined by spaces, so a query may run from title into group:
// " Shaqada SHAQOOYINKA" becomes "shaqada shaqooyinka" and finds "Heerka Shaqada". A blank query
// passes every entry of the group.
bool ReportsMainScreen::passes(const Entry &entry, const QString &query,
                               const std::optional<QString> &group) const {
    if (group && *group != entry.group)
        return false;
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    const QString haystack = (entry.title + u' ' + entry.group + u' ' + appText(this, entry.title) + u' ' +
                              appText(this, entry.group))
                                 .toLower();
    return haystack.contains(needle);
}

int ReportsMainScreen::gridWidth() const { return grid_->width() - 2 * gridMargin; }

void ReportsMainScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layTiles();
}

bool ReportsMainScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == grid_ && event->type() == QEvent::Resize)
        layTiles();
    return QWidget::eventFilter(watched, event);
}

void ReportsMainScreen::redraw() {
    const ColorScheme &c = kit::colors(this);
    appBar_->setParams({.title = appText(this, QStringLiteral("Warbixinnada & Xisaabta"))});
    kit::styleLabel(heading_, c.onSurface, kit::fontOfSize(22, 800),
                    appText(this, QStringLiteral("Xogta ganacsigaaga hal meel")));
    kit::styleLabel(
        line_, c.onSurfaceVariant, kit::fontOfSize(14),
        appText(this, QStringLiteral("Dooro warbixin, kadibna shaandhee taariikhda iyo xogta aad rabto.")));
    search_->clearButton()->setVisible(!search_->field()->text().isEmpty());
    for (QPushButton *chip : std::as_const(chips_)) {
        const QString group = chip->property("group").toString();
        chip->setText(appText(this, group.isEmpty() ? QStringLiteral("Dhammaan") : group));
        // A click toggles a checkable button by itself, so clicking the chosen chip would uncheck
        // it; this sets it from group_ again. setChecked does not emit clicked, so it does not
        // lead back here.
        chip->setChecked(group.isEmpty() ? !group_ : group_ == group);
        kit::styleChoiceChip(chip);
    }

    // deleteLater leaves the old cards alive until control returns to the event loop, so code of a
    // card still running can finish; layTiles drops their layout items below.
    for (QWidget *old : std::as_const(tiles_))
        old->deleteLater();
    tiles_.clear();
    for (const Entry &entry : entries())
        if (passes(entry, search_->field()->text(), group_))
            tiles_.append(tile(entry));
    grid_->setVisible(!tiles_.isEmpty());
    empty_->setVisible(tiles_.isEmpty());
    if (tiles_.isEmpty())
        empty_->setParams({.title = appText(this, QStringLiteral("Lama helin warbixin.")),
                           .icon = reportIcon(ReportIcon::clear)});
    // columnsFor never returns 0, so this forces layTiles past its early return. Without it, three
    // cards replaced by three others at the same column count would look already placed, and the
    // new ones would not enter the grid.
    columns_ = 0;
    layTiles();
}

void ReportsMainScreen::layTiles() {
    const int columns = columnsFor(gridWidth());
    if (columns == columns_ && gridLayout_->count() == tiles_.size())
        return;
    columns_ = columns;
    // takeAt hands over the item, which must be deleted here; the card itself belongs to grid_ and
    // lives on.
    while (QLayoutItem *item = gridLayout_->takeAt(0))
        delete item;
    // Columns no longer used go back to stretch 0; otherwise, after going from 3 columns to 1, the
    // two empty ones would keep a share of the width.
    for (int c = 0; c < 3; ++c)
        gridLayout_->setColumnStretch(c, c < columns ? 1 : 0);
    // Row by row, counted from 0: with 3 columns, card 4 lands in row 1, column 1.
    for (qsizetype i = 0; i < tiles_.size(); ++i)
        gridLayout_->addWidget(tiles_.at(i), static_cast<int>(i / columns), static_cast<int>(i % columns));
}

// Colours, icon and texts are fixed when the card is made, so redraw makes new cards rather than
// updating them.
QWidget *ReportsMainScreen::tile(const Entry &entry) {
    const ColorScheme &c = kit::colors(this);
    // A card that opens its report when clicked (or on Enter / Space when focused).
    const auto open = [this, entry] {
        // Looked up on the click, not when the card is made; without a navigator the click does
        // nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(PageCatalogue::make(entry.route, entry.title));
    };
    auto *card = kit::named(new TappableCard(open, grid_), QStringLiteral("report-") + entry.route);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedHeight(tileHeightFor(catalogueTextScale));
    card->setAccessibleName(appText(this, entry.title));
    // The id selector keeps the background and border to the card; without it the labels inside
    // would take them too.
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
            .arg(card->objectName(), c.surfaceContainerLowest.name(), c.outlineVariant.name()));
    auto *row = kit::row(card, 12, {16, 12, 12, 12});
    auto *icon = new QLabel(card);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(kit::tinted(entry.icon, 24, c.onPrimaryContainer, devicePixelRatioF()));
    icon->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 14px; }").arg(c.primaryContainer.name()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch(1);
    auto *title = kit::wrappedLabel(appText(this, entry.title), card, "report-tile-title");
    // At most three lines, measured in the same font the title gets below, so that a long title
    // leaves room for the group in the fixed card height.
    title->setMaximumHeight(QFontMetrics(kit::fontOfSize(15, 700)).lineSpacing() * 3);
    kit::styleLabel(title, c.onSurface, kit::fontOfSize(15, 700));
    texts->addWidget(title);
    auto *group = kit::named(kit::plainLabel(appText(this, entry.group), card), "report-tile-group");
    kit::styleLabel(group, c.onSurfaceVariant, kit::fontOfSize(12));
    texts->addWidget(group);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(card);
    chevron->setPixmap(
        kit::tinted(kitIcon(KitIcon::chevronRight), 20, c.onSurfaceVariant, devicePixelRatioF()));
    row->addWidget(chevron);
    return card;
}
