/*
 * Builds the SMS centre: a strip of four tiles over a stack of pages, the first for sending with
 * the balance panel on top, the others lists fed by the SMS provider. The screen starts reads
 * through load() and refreshTab() but does not take their results from them; the provider's change
 * notice runs refreshPage(), which takes fresh snapshots. A list is rebuilt only when its snapshot
 * differs from the one in shownLists_. Tile index, page index and tab constant are the same number
 * throughout, so their order must stay aligned.
 */
#include "pages/sms/sms_dashboard_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/sms/sms_provider.h"
#include "pages/sms/sms_checkout_sheet.h"
#include "pages/sms/sms_icons.h"
#include "pages/sms/sms_send_messages.h"
#include "pages/sms/sms_sender_request_dialog.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/async/first_show.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// `key` becomes the tile's object name and `label` is a source text for appText. The icon is a
// function, so that no QIcon is made during static initialisation, before the application object
// exists.
struct TabSpec {
    const char *key;
    const char *label;
    QIcon (*icon)();
};

// The position in this table is the tab's index in the strip and in the page stack; moving a line
// means moving the page as well.
const TabSpec tabSpecs[] = {
    {"sms-send-tab", "Dir fariimo", sms_icons::send},
    {"sms-sender-tab", "Sender ID", sms_icons::badge},
    {"sms-packages-tab", "Xirmooyin", sms_icons::box},
    {"sms-history-tab", "Taariikhda SMS", sms_icons::history},
};

// Cuts a time stamp down to its date part: "abcT123" gives "abc". Without a T, indexOf() returns
// -1 and left(-1) keeps the whole text.
QString beforeT(const QString &text) { return text.left(text.indexOf(u'T')); }

// A row of badges that wraps onto a new line when the width runs out is more than these short rows
// need: they stand side by side and the row ends with a stretch.
QWidget *badgeRow(QWidget *parent, const QList<BusinessBadge::Params> &badges) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const BusinessBadge::Params &badge : badges)
        layout->addWidget(new BusinessBadge(badge, row));
    layout->addStretch(1);
    return row;
}

QLabel *boldLabel(QWidget *parent, const QString &text, TextStyle style) {
    QLabel *label = kit::plainLabel(text, parent);
    label->setFont(kit::font(style, 700));
    label->setWordWrap(true);
    return label;
}

// `good` names the status that counts as success for the caller. With "approved", the status
// "approved" is a success, "rejected" a warning and anything else neutral. The comparison is
// case-sensitive and works on the untranslated key.
BusinessTone statusTone(const QString &status, const char *good) {
    if (status == QLatin1String(good))
        return BusinessTone::success;
    return status == u"rejected" ? BusinessTone::warning : BusinessTone::neutral;
}

// A tile is announced as a button, selected while its tab is shown.
class SmsTabTileAccessible : public QAccessibleWidget {
public:
    explicit SmsTabTileAccessible(QWidget *tile) : QAccessibleWidget(tile, QAccessible::Button) {}
    QString text(QAccessible::Text kind) const override {
        // The name is read from the button at each request, so it follows a retranslated label.
        if (kind == QAccessible::Name)
            return static_cast<const QAbstractButton *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The checked state stands for selection here. The cast relies on smsTabTileAccessible()
        // making this interface for tiles alone.
        state.selected = static_cast<const QAbstractButton *>(widget())->isChecked();
        return state;
    }
};

// Qt asks the installed factories by class name; returning null for other classes leaves them to
// the remaining factories. The name must match the class, or the tile falls back to the plain
// button interface.
QAccessibleInterface *smsTabTileAccessible(const QString &key, QObject *object) {
    if (key == u"SmsTabTile" && object && object->isWidgetType())
        return new SmsTabTileAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

SmsTabTile::SmsTabTile(const QIcon &icon, QString label, QWidget *parent)
    : QPushButton(parent), source_(std::move(label)) {
    setIcon(icon);
    // A function-local static runs its initialiser once per process, so the factory is installed
    // with the first tile and not again for later ones.
    static const bool announced = [] {
        QAccessible::installFactory(smsTabTileAccessible);
        return true;
    }();
    Q_UNUSED(announced);
    setCheckable(true);
    // The tiles don't exclude each other by themselves; SmsTabStrip::setCurrent() decides which
    // one is checked.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    retranslate();
}

// source_ keeps the untranslated label, because text() already holds a translation and could not
// be translated again into another language.
void SmsTabTile::retranslate() {
    setText(appText(this, source_));
    setAccessibleName(text());
    update();
}

// Only a hint: inside the strip, place() sets the real geometry.
QSize SmsTabTile::sizeHint() const { return {120, 62}; }

// Draws the whole tile itself, without the style's button: the box, then the icon over the label,
// then the focus ring.
void SmsTabTile::paintEvent(QPaintEvent *) {
    const ColorScheme &colors = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Half a pixel inwards, so the one-pixel border falls on whole pixels and is not cut at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, selected ? colors.primaryContainer : colors.surfaceContainerLow);
    QColor border = selected ? colors.primary : colors.outlineVariant;
    if (selected)
        border.setAlphaF(0.5);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
    const QColor ink = selected ? colors.onPrimaryContainer : colors.onSurfaceVariant;
    const QPixmap glyph = kit::tinted(icon(), 20, ink, devicePixelRatioF());
    const QFont font = kit::font(TextStyle::labelMedium, selected ? 700 : 500);
    const int textHeight = QFontMetrics(font).height();
    // Centres the icon (20), the gap (4) and the text line as one block: in a tile 62 high with a
    // text line of 16, top is (62 - 40) / 2 = 11 and the text starts at 35.
    const int top = (height() - 20 - 4 - textHeight) / 2;
    painter.drawPixmap(QRect((width() - 20) / 2, top, 20, 20), glyph);
    painter.setFont(font);
    painter.setPen(ink);
    const QRect textRect(4, top + 24, width() - 8, textHeight);
    painter.drawText(textRect, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - 8));
    // Drawn last and slightly inside the border, so that keyboard focus stays visible on a
    // selected tile too.
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 13, 13);
    }
}

// The tiles are placed by hand in place(), not by a layout, since both their number per row and
// the strip's height depend on the window.
SmsTabStrip::SmsTabStrip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sms-tab-strip"));
    for (int i = 0; i < 4; ++i) {
        auto *tile = new SmsTabTile(tabSpecs[i].icon(), QString::fromUtf8(tabSpecs[i].label), this);
        tile->setObjectName(QString::fromLatin1(tabSpecs[i].key));
        // A click has already toggled the checkable tile, so a click on the current one would
        // leave it unchecked. setCurrent() restores the state before the signal tells the screen.
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            setCurrent(i);
            emit chosen(i);
        });
        tiles_.append(tile);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    kit::bindTheme(this, [this] {
        for (SmsTabTile *tile : std::as_const(tiles_))
            tile->retranslate();
    });
}

// Measures the window, not the strip, so the arrangement switches with the window size. The result
// is 4 or 2, and both divide the four tiles into full rows.
int SmsTabStrip::tilesPerRow() const {
    const QWidget *top = window();
    return top && top->width() >= wideWindow ? 4 : 2;
}

// Takes off 16 at each side and 8 between tiles: a strip 400 wide with two per row gives (400 - 32
// - 8) / 2 = 180. The lower bound of 0 covers a strip not yet laid out or too narrow.
int SmsTabStrip::tileWidth() const {
    const int perRow = tilesPerRow();
    return std::max(0, (width() - 32 - 8 * (perRow - 1)) / perRow);
}

// Grows with the application font so that larger text still fits: 14 pixels give 3 * 14 + 20 = 62,
// 28 pixels give 104. Very small or large fonts are held between 56 and 110.
int SmsTabStrip::tileHeight() const {
    // 14 scaled by the user's text size.
    const double scale = QFontInfo(QApplication::font()).pixelSize() / 14.0;
    const int height = static_cast<int>(std::lround(3 * 14 * scale + 20));
    return std::clamp(height, 56, 110);
}

// Adds 8 above and below, and 8 between two rows. With tiles 62 high, one row needs 78 and two
// rows need 148. place() uses the same distances, so the two must change together.
int SmsTabStrip::stripHeight() const {
    const int rows = 4 / tilesPerRow();
    return rows * tileHeight() + 16 + (rows == 2 ? 8 : 0);
}

// Does not emit chosen(), so the screen can call it from its own handler of that signal without a
// loop.
void SmsTabStrip::setCurrent(int index) {
    for (int i = 0; i < tiles_.size(); ++i)
        tiles_.at(i)->setChecked(i == index);
}

// Before the first layout the width is 0, and 400 stands in for it.
QSize SmsTabStrip::sizeHint() const { return {width() > 0 ? width() : 400, stripHeight()}; }

void SmsTabStrip::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

// A resize alone is not enough: the window is settled only when the strip is shown, and changes in
// the tiles can ask for a new layout without a new size.
bool SmsTabStrip::event(QEvent *event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

// Fills the rows from the left: with two per row, 180 wide and 62 high, tile 3 lands in row 1,
// column 1, at x = 16 + 188 = 204 and y = 8 + 70 = 78.
void SmsTabStrip::place() {
    const int perRow = tilesPerRow();
    const int w = tileWidth();
    const int h = tileHeight();
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        tiles_.at(i)->setGeometry(16 + column * (w + 8), 8 + row * (h + 8), w, h);
    }
    // Setting the height causes another resize and so another call of place(). Comparing first
    // ends that round once the height fits.
    if (height() != stripHeight())
        setFixedHeight(stripHeight());
}

SmsDashboardScreen::SmsDashboardScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("smsDashboardScreen"));
    setProperty("role", QStringLiteral("page"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    refresh_ = kit::iconButton(kitIcon(KitIcon::refresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("sms-refresh"));
    connect(refresh_, &QToolButton::clicked, this, [this] { scope_.launch(load()); });
    appBar_ = new PageAppBar({.actions = {refresh_}}, this);
    layout->addWidget(appBar_);

    strip_ = new SmsTabStrip(this);
    layout->addWidget(strip_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("sms-pages"));
    layout->addWidget(pages_, 1);
    // The send tab is a form and gets a scroll area around it; the other tabs are ListBody pages
    // put straight into the stack. tabContent() evens out that difference.
    auto *scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("sms-tab-content-0"));
    QVBoxLayout *sendColumn = kit::column(content, 0, {0, 8, 0, 8});
    scroll->setWidget(content);
    pages_->addWidget(scroll);
    // Indexed by tab; the first entry is empty because the send tab has no list.
    const std::array<QString, 4> emptyTexts = {QString(),
                                               QStringLiteral("Wali wax magac ah (Sender ID) maadan dalban."),
                                               QStringLiteral("Ma jiraan xirmooyin SMS ah oo diyaar ah."),
                                               QStringLiteral("Wali ma iibsan wax xirmo SMS ah.")};
    // The pages are added in tab order after the scroll area, which gives each its tab constant as
    // its stack index. The retry captures the index by value, since the loop variable is gone when
    // it is pressed.
    for (int index = senderTab; index <= historyTab; ++index) {
        auto *list = new ListBody({.emptyText = emptyTexts.at(index),
                                   .emptyIcon = sms_icons::sms(),
                                   .retryLabel = QStringLiteral("Isku day mar kale"),
                                   .errorTitle = QStringLiteral("Cilad ayaa dhacday"),
                                   .rows = ListBody::Rows::widgets,
                                   .errorAsGiven = true,
                                   .onRetry = [this, index] { scope_.launch(refreshTab(index)); }},
                                  nullptr, pages_);
        list->setObjectName(QStringLiteral("sms-tab-content-%1").arg(index));
        list->loadingIndicator()->setObjectName(QStringLiteral("sms-list-loading"));
        list->errorState()->setObjectName(QStringLiteral("sms-list-error"));
        list->emptyState()->setObjectName(QStringLiteral("sms-list-empty"));
        pages_->addWidget(list);
        lists_.at(index) = list;
    }
    connect(strip_, &SmsTabStrip::chosen, this, [this](int index) { setCurrentTab(index); });
    // Matches the stack, which shows its first page from the start; no tile is checked otherwise.
    strip_->setCurrent(0);

    // The balance panel, shown at the top of the send tab.
    auto *panelBody = new QWidget;
    auto *panelColumn = new QVBoxLayout(panelBody);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(10);
    auto *balanceRow = new QHBoxLayout;
    auto *balanceTexts = new QVBoxLayout;
    balanceCaption_ = kit::plainLabel(panelBody);
    balanceValue_ = kit::plainLabel(panelBody);
    balanceValue_->setObjectName(QStringLiteral("sms-balance"));
    balanceTexts->addWidget(balanceCaption_);
    balanceTexts->addWidget(balanceValue_);
    balanceRow->addLayout(balanceTexts, 1);
    auto *chat = kit::plainLabel(panelBody);
    chat->setObjectName(QStringLiteral("sms-balance-icon"));
    chat->setFixedSize(48, 48);
    chat->setAlignment(Qt::AlignCenter);
    balanceRow->addWidget(chat);
    panelColumn->addLayout(balanceRow);
    // This widget and its horizontal layout stay for the life of the panel, while refreshBalance()
    // replaces the badges within. The layout's type matters, because it is cast back there.
    badgeRow_ = new QWidget(panelBody);
    badgeRow_->setLayout(new QHBoxLayout);
    badgeRow_->layout()->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(badgeRow_);
    buyButton_ = kit::textButton(QString(), kitIcon(KitIcon::add), panelBody);
    buyButton_->setObjectName(QStringLiteral("sms-buy"));
    // Leads to the packages tab, where a bundle is picked; the checkout opens from a package's own
    // button.
    connect(buyButton_, &QPushButton::clicked, this, [this] { setCurrentTab(packagesTab); });
    panelColumn->addWidget(buyButton_, 0, Qt::AlignLeft);
    balancePanel_ = new CollectionPanel(panelBody, this);
    balancePanel_->setObjectName(QStringLiteral("sms-balance-panel"));
    // The send tab shows the balance panel at its top.
    sendTab_ = new SmsSendMessages(balancePanel_, tabContent(0));
    sendColumn->addWidget(sendTab_);

    // A change in the SMS provider may concern the balance as well as the lists, so the whole page
    // is looked at again; refreshList() keeps that cheap for unchanged lists. A change in the
    // account redraws the balance panel alone.
    sms_ = watch<SmsProvider>(this, [this] { refreshPage(); });
    auth_ = watch<AuthProvider>(this, [this] { refreshBalance(); });
    kit::bindTheme(this, [this, chat] {
        const ColorScheme &colors = kit::colors(this);
        chat->setPixmap(kit::tinted(sms_icons::chat(), 26, colors.onPrimaryContainer, devicePixelRatioF()));
        chat->setStyleSheet(
            QStringLiteral("background:%1;border-radius:24px;").arg(kit::css(colors.primaryContainer)));
        // refreshList() skips a list whose data is the same, and a new theme or language changes
        // no data. Without forgetting the snapshots, the rows would keep their old look.
        shownLists_.fill(std::nullopt); // their texts and colours follow
        refreshPage();
    });
    onFirstShow(this, [this] {
        // The centre is not left while a send or a reminders run goes on.
        if (Navigator *navigator = Navigator::of(this)) {
            // The guard may be asked after the tab is gone, hence the guarded pointer; a missing
            // tab does not hold the page.
            const QPointer<SmsSendMessages> tab(sendTab_);
            navigator->setPopGuard(this, [tab] { return !tab || !tab->isBusy(); });
        }
        scope_.launch(load());
    });
}

SmsDashboardScreen::~SmsDashboardScreen() = default;

int SmsDashboardScreen::currentTab() const { return pages_->currentIndex(); }

// Tile clicks and the buy button both come through here, which keeps the stack and the strip on
// the same index. An index outside 0 to 3 changes nothing.
void SmsDashboardScreen::setCurrentTab(int index) {
    if (index < 0 || index > 3)
        return;
    pages_->setCurrentIndex(index);
    strip_->setCurrent(index);
}

// For the send tab this gives the widget inside the scroll area, for the others the list itself,
// and null for an index without a page. The constructor uses it as the parent of the send tab, so
// the pages must be added by then.
QWidget *SmsDashboardScreen::tabContent(int index) const {
    if (const auto *scroll = qobject_cast<QScrollArea *>(pages_->widget(index)))
        return scroll->widget();
    return pages_->widget(index);
}

// The send tab has no list here and does its own refresh in pull(); refreshTab() would do nothing
// for it.
void SmsDashboardScreen::keyPressEvent(QKeyEvent *event) {
    // F5 stands for pulling the tab's list.
    if (event->key() == Qt::Key_F5) {
        if (currentTab() == sendTab)
            scope_.launch(sendTab_->pull());
        else
            scope_.launch(refreshTab(currentTab()));
        return;
    }
    QWidget::keyPressEvent(event);
}

// QCoro tasks start when they are called, so the three reads run side by side and the waits below
// merely collect them. Awaiting each call directly would run them one after another. The provider
// is not used again after the first wait.
QCoro::Task<> SmsDashboardScreen::load() {
    SmsProvider *sms = sms_;
    if (!sms || !sms->hasSession())
        co_return;
    QCoro::Task<> names = sms->fetchSenderNames();
    QCoro::Task<> packages = sms->fetchPackages();
    QCoro::Task<> history = sms->fetchPurchaseHistory();
    co_await scope_(std::move(names));
    co_await scope_(std::move(packages));
    co_await scope_(std::move(history));
}

// Reads the tab's list and then, except for the history, the profile. The send tab's index ends
// the task without a read.
QCoro::Task<> SmsDashboardScreen::refreshTab(int index) {
    SmsProvider *sms = sms_;
    if (!sms || !sms->hasSession())
        co_return;
    if (index == senderTab)
        co_await scope_(sms->fetchSenderNames());
    else if (index == packagesTab)
        co_await scope_(sms->fetchPackages());
    else if (index == historyTab)
        co_await scope_(sms->fetchPurchaseHistory());
    else
        co_return;
    if (index == historyTab)
        co_return;
    // Taken from sms_ again, because the provider held before the wait may have gone in the
    // meantime.
    SmsProvider *still = sms_;
    if (still)
        co_await scope_(still->refreshProfile());
}

void SmsDashboardScreen::refreshPage() {
    // The parameters are replaced as a whole, so the refresh button has to be given again along
    // with the new title.
    appBar_->setParams({.title = appText(this, QStringLiteral("Xarunta SMS")), .actions = {refresh_}});
    refresh_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    refresh_->setAccessibleName(refresh_->toolTip());
    refreshBalance();
    for (int index = senderTab; index <= historyTab; ++index)
        refreshList(index);
}

// Without a provider the panel shows 0 SMS, no approved names and no expiry.
void SmsDashboardScreen::refreshBalance() {
    const SmsProvider *sms = sms_;
    const qint64 balance = sms ? sms->smsBalance() : 0;
    const std::optional<QString> expiry = sms ? sms->smsExpiry() : std::nullopt;
    const ColorScheme &colors = kit::colors(this);
    balanceCaption_->setText(appText(this, QStringLiteral("Haraaga SMS")));
    balanceValue_->setText(QString::number(balance) + QStringLiteral(" SMS"));
    kit::styleLabel(balanceValue_, colors.primary, kit::font(TextStyle::headlineMedium, 700));
    buyButton_->setText(appText(this, QStringLiteral("Iibso SMS")));
    auto *row = static_cast<QHBoxLayout *>(badgeRow_->layout());
    // The badges are made anew each time, as their number varies. The closing stretch belongs to
    // this layout too and is added again at the end.
    kit::clearLayout(row);
    const QString approved =
        appText(this, QStringLiteral("Magacyo la ansixiyey: {count}"),
                {{QStringLiteral("count"), QString::number(sms ? sms->approvedSenderCount() : 0)}});
    auto *approvedBadge =
        new BusinessBadge({approved, sms_icons::verified(), BusinessTone::neutral}, badgeRow_);
    approvedBadge->setObjectName(QStringLiteral("sms-approved-badge"));
    row->addWidget(approvedBadge);
    // An expiry date says nothing once no messages are left: with a balance of 0 the badge is left
    // out even if a date is known.
    if (expiry && balance > 0) {
        const QString until =
            appText(this, QStringLiteral("Dhacaya: {date}"), {{QStringLiteral("date"), *expiry}});
        auto *expiryBadge =
            new BusinessBadge({until, sms_icons::calendar(), BusinessTone::neutral}, badgeRow_);
        expiryBadge->setObjectName(QStringLiteral("sms-expiry-badge"));
        row->addWidget(expiryBadge);
    }
    row->addStretch(1);
}

// Takes a snapshot of what one list shows and fills only the fields of that tab, so a change in
// the packages does not make the sender list look different. Without a provider the default state
// stands for an empty list. An index other than the sender or packages tab is read as the history.
SmsDashboardScreen::ShownList SmsDashboardScreen::listState(int index) const {
    ShownList state;
    const SmsProvider *sms = sms_;
    if (!sms)
        return state;
    if (index == senderTab) {
        state.loading = sms->isLoadingSenderNames();
        state.error = sms->senderNamesError();
        state.senders = sms->senderNames();
        // No request is offered while the names are loading, since the answer may change whether
        // one is allowed.
        state.canRequest = !state.loading && sms->canRequestSenderName();
    } else if (index == packagesTab) {
        state.loading = sms->isLoadingPackages();
        state.error = sms->packagesError();
        state.packages = sms->packages();
    } else {
        state.loading = sms->isLoadingHistory();
        state.error = sms->historyError();
        state.purchases = sms->purchaseHistory();
    }
    return state;
}

// Compares the new snapshot with the one last shown and returns when they are equal, which spares
// the row widgets from being rebuilt at each notice of the provider.
void SmsDashboardScreen::refreshList(int index) {
    ShownList state = listState(index);
    std::optional<ShownList> &shown = shownLists_.at(index);
    if (shown && *shown == state)
        return;
    shown = std::move(state);
    ++listBuilds_;
    // Set again below only when a request is allowed; otherwise it stays null and showWidgetRows()
    // gets no button.
    if (index == senderTab)
        requestButton_ = nullptr;
    ListBody *list = lists_.at(index);
    // A failed read shows its failure in place of the rows.
    ShownList now = *shown;
    // The rows are removed from a copy. Were they removed from the stored snapshot, it would
    // differ from the provider's state at the next notice, and the list would be rebuilt each time
    // while the failure lasts.
    if (now.error) {
        now.senders.clear();
        now.packages.clear();
        now.purchases.clear();
    }
    const ListBody::State bodyState{.loading = now.loading,
                                    .error = now.error ? appText(this, *now.error) : QString()};
    if (index == senderTab) {
        if (now.canRequest) {
            requestButton_ = new AppButton(
                {appText(this, QStringLiteral("Dalbo Sender ID")), [this] { openSenderRequest(); }});
            requestButton_->setObjectName(QStringLiteral("sms-request-sender"));
        }
        showWidgetRows(
            list, now.senders, [this](const SenderName &sender) { return senderPanel(sender); }, bodyState,
            requestButton_);
    } else if (index == packagesTab) {
        showWidgetRows(
            list, now.packages, [this](const SmsPackage &package) { return packagePanel(package); },
            bodyState);
    } else {
        showWidgetRows(
            list, now.purchases,
            [this](const SmsPurchaseHistory &purchase) { return purchasePanel(purchase); }, bodyState);
    }
}

QWidget *SmsDashboardScreen::senderPanel(const SenderName &sender) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(boldLabel(body, sender.senderName, TextStyle::titleLarge));
    // The key serves twice: translated as the badge's text, untranslated for the choice of its
    // tone.
    const QString status = sender.statusKey();
    auto *badges =
        badgeRow(body, {{appText(this, status), sms_icons::badge(), statusTone(status, "approved")}});
    badges->setObjectName(QStringLiteral("sms-sender-status"));
    column->addWidget(badges);
    // A reason is shown only for a rejected name that has one; a reason left on a name with
    // another status stays hidden.
    if (sender.isRejected() && sender.rejectionReason) {
        const QString reason = appText(this, QStringLiteral("Sababta: {reason}"),
                                       {{QStringLiteral("reason"), *sender.rejectionReason}});
        auto *notice = new FormNotice({reason, kitIcon(KitIcon::info)}, body);
        notice->setObjectName(QStringLiteral("sms-sender-reason"));
        column->addWidget(notice);
    }
    auto *panel = new CollectionPanel(body);
    panel->setObjectName(QStringLiteral("sms-sender-panel"));
    return panel;
}

QWidget *SmsDashboardScreen::packagePanel(const SmsPackage &package) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(boldLabel(body, package.name, TextStyle::titleLarge));
    column->addWidget(badgeRow(body, {{QString::number(package.smsCount) + QStringLiteral(" SMS"),
                                       sms_icons::sms(), BusinessTone::neutral},
                                      {format::money(package.price), QIcon(), BusinessTone::primary}}));
    QPushButton *buy = kit::outlinedButton(appText(this, QStringLiteral("Iibso")), sms_icons::bag(), body);
    buy->setObjectName(QStringLiteral("sms-buy-package"));
    // The package is captured by value: the reference points into a local copy in refreshList()
    // that is gone long before the button is pressed.
    connect(buy, &QPushButton::clicked, this, [this, package] { openCheckout(package); });
    column->addWidget(buy, 0, Qt::AlignLeft);
    auto *panel = new CollectionPanel(body);
    panel->setObjectName(QStringLiteral("sms-package-panel"));
    return panel;
}

QWidget *SmsDashboardScreen::purchasePanel(const SmsPurchaseHistory &purchase) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(boldLabel(body, purchase.packageName, TextStyle::titleMedium));
    // Lowered first, so "Completed" and "completed" share one translation and one tone. Unlike
    // with sender names, any other status is neutral, "rejected" included.
    const QString status = purchase.status.toLower();
    column->addWidget(badgeRow(
        body, {{QString::number(purchase.smsCount) + QStringLiteral(" SMS"), QIcon(), BusinessTone::neutral},
               {QStringLiteral("$") + purchase.amount, QIcon(), BusinessTone::primary},
               {appText(this, status), QIcon(),
                status == u"completed" ? BusinessTone::success : BusinessTone::neutral}}));
    column->addWidget(kit::plainLabel(appText(this, QStringLiteral("Taariikhda: {date}"),
                                              {{QStringLiteral("date"), beforeT(purchase.createdAt)}}),
                                      body));
    column->addWidget(
        kit::plainLabel(appText(this, QStringLiteral("Canshuurta: {amount}"),
                                {{QStringLiteral("amount"), QStringLiteral("$") + purchase.taxAmount}}),
                        body));
    // A purchase without a reference gets no line for it. Where there is one, it can be selected
    // with mouse or keyboard, so that it can be copied.
    if (!purchase.transactionId.isEmpty()) {
        QLabel *reference = kit::plainLabel(appText(this, QStringLiteral("Tixraaca: {ref}"),
                                                    {{QStringLiteral("ref"), purchase.transactionId}}),
                                            body);
        reference->setObjectName(QStringLiteral("sms-purchase-reference"));
        reference->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(reference);
    }
    auto *panel = new CollectionPanel(body);
    panel->setObjectName(QStringLiteral("sms-purchase-panel"));
    return panel;
}

void SmsDashboardScreen::openCheckout(const SmsPackage &package) { SmsCheckoutSheet::open(this, package); }

namespace {

// Turns the dialog's yes-or-no task into one without a result, the kind this screen launches in
// its scope. The answer itself is not used here.
QCoro::Task<> showSenderRequest(QWidget *from) {
    QCoro::Task<bool> shown = SmsSenderRequestDialog::open(from);
    co_await std::move(shown);
}

} // namespace

void SmsDashboardScreen::openSenderRequest() { scope_.launch(showSenderRequest(this)); }
