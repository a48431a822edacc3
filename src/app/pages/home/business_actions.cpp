/*
 * Turns the signed-in role into shortcut buttons and opens their pages. Two tables, one of tiles
 * and one of chips, say what each role gets; refresh() makes widgets from them, translating the
 * texts on the way. It runs from the constructor and the theme and session callbacks, and swaps in
 * a whole new body only when the role or language differs from the last build. A click makes its
 * page anew, then either pushes it and forgets it, or goes through openWork(), which waits for the
 * page to close and reloads the dashboard's figures.
 */
#include "pages/home/business_actions.h"

#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/home/dashboard_provider.h"
#include "pages/home/dashboard_frame.h"
#include "pages/home/home_icons.h"
#include "pages/home/main_drawer.h"
#include "ui/binding/watch.h"
#include "ui/forms/form_section.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A tile: its text (a source text), the icon and the route of the page it opens in the catalogue,
// made without arguments (the order wizard then takes a new order, the customer form a new customer).
struct Tile {
    QString text;
    MenuIcon icon;
    QString page;
};

// One row of the chip table: shownTo decides whether the button is built for a role, and reloads
// decides whether its click goes through openWork() or a plain push.
struct Chip {
    QString text; // a source text
    MenuIcon icon;
    QString viewKey;              // objectName; empty when the chip has none
    MainDrawer::Audience shownTo; // of the roles that see the quick work
    QString page;
    bool reloads; // the dashboard's figures are reloaded when the page closes
};

// The list order is the order on screen. A production worker gets the single tile for orders, and
// every other role except None gets the same four.
QList<Tile> tilesFor(Role role) {
    if (role == Role::None)
        return {};
    if (isProductionWorker(role))
        return {{QStringLiteral("Shaqooyinkeyga"), MenuIcon::assignment, QStringLiteral("OrderListScreen")}};
    return {
        {QStringLiteral("Dalab cusub"), MenuIcon::addTask, QStringLiteral("CreateOrderScreen")},
        {QStringLiteral("Macmiil cusub"), MenuIcon::addPerson, QStringLiteral("AddEditCustomerScreen")},
        {QStringLiteral("Alaab soo geli"), MenuIcon::inventory, QStringLiteral("StockIntakeScreen")},
        {QStringLiteral("Liiska deymaha"), MenuIcon::expense, QStringLiteral("DebtorsListScreen")},
    };
}

const QList<Chip> &allChips() {
    using S = MainDrawer::Audience;
    // Built once and shared, so it holds source texts; refresh() translates them, which lets a
    // change of language take effect without touching the table.
    static const QList<Chip> chips{
        {QStringLiteral("Lacag sii shaqaale"), MenuIcon::payments, QStringLiteral("quick-staff-pay"),
         S::owner, QStringLiteral("StaffListScreen"), true},
        {QStringLiteral("Xilsaar / dhammee shaqooyin"), MenuIcon::checklist, QString(), S::everyone,
         QStringLiteral("QuickWorkScreen"), true},
        {QStringLiteral("Bakhaarka"), MenuIcon::warehouse, QStringLiteral("quick-warehouse"), S::managers,
         QStringLiteral("InventoryHubScreen"), true},
        {QStringLiteral("Stock soo geli"), MenuIcon::addBox, QStringLiteral("quick-stock-intake"),
         S::managers, QStringLiteral("StockIntakeScreen"), true},
        {QStringLiteral("Dalabyo badan"), MenuIcon::groups, QString(), S::managers,
         QStringLiteral("BatchOrdersScreen"), true},
        {QStringLiteral("Rasiidyada kooxaha"), MenuIcon::expense, QString(), S::managers,
         QStringLiteral("ReceiptArchiveScreen"), false},
        {QStringLiteral("La soco dalabyada"), MenuIcon::garment, QString(), S::everyone,
         QStringLiteral("OrderListScreen"), false},
    };
    return chips;
}

// A shortcut tile: a card with rounded corners holding the icon over the text.
class ActionTile : public QAbstractButton {
public:
    ActionTile(const QIcon &icon, const QString &text, QWidget *parent)
        : QAbstractButton(parent), icon_(icon) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        // As tall as the tallest tile of its row.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *column = kit::column(this, 12, {16, 16, 16, 16});
        iconLabel_ = kit::plainLabel(this);
        iconLabel_->setFixedSize(28, 28);
        // Mouse events pass through both labels to the button beneath, so the whole card is one
        // click target.
        iconLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(iconLabel_);
        label_ = kit::plainLabel(text, this);
        label_->setWordWrap(true);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label_);
        // When a taller neighbour stretches the tile, the spare height goes below the text and the
        // content stays at the top.
        column->addStretch(1);
        // The labels keep the pixmap and colours they were given, so a new theme has to be handed
        // to them here; the card itself reads its colours on each paint.
        kit::bindTheme(this, [this] {
            const ColorScheme &c = kit::colors(this);
            iconLabel_->setPixmap(kit::tinted(icon_, 28, c.primary, devicePixelRatioF()));
            kit::styleLabel(label_, c.onSurface, kit::font(TextStyle::titleSmall, 600));
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel of inset puts the 1-pixel outline on the pixel centres, so it stays sharp
        // and is not cut off at the edge.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(c.outlineVariant, 1));
        painter.setBrush(c.surfaceContainerLow);
        painter.drawRoundedRect(card, 20, 20);
        // Hover and focus tint the card at 6 percent and a press at 12. Focus also draws a 2-pixel
        // border, and the further half pixel of inset below keeps that border inside the widget.
        if (underMouse() || isDown() || hasFocus()) {
            QColor overlay = c.primary;
            overlay.setAlphaF(isDown() ? 0.12f : 0.06f);
            painter.setPen(hasFocus() ? QPen(c.primary, 2) : Qt::NoPen);
            painter.setBrush(overlay);
            painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        }
    }

private:
    QIcon icon_;
    QLabel *iconLabel_;
    QLabel *label_;
};

// A chip of the quick work section: the icon and the text in a rounded outline.
class ActionChip : public QAbstractButton {
public:
    ActionChip(const QIcon &icon, const QString &text, QWidget *parent)
        : QAbstractButton(parent), icon_(icon) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The font is set first because sizeHint() measures the text with it; updateGeometry()
        // then makes the layout ask for the new size.
        kit::bindTheme(this, [this] {
            setFont(kit::font(TextStyle::labelLarge));
            updateGeometry();
            update();
        });
    }
    // A text 100 pixels wide gives 12 + 18 + 8 + 100 + 12 = 150. paintEvent() takes the same parts
    // off again, so a change to one sum must be made in the other or the text is cut.
    QSize sizeHint() const override {
        return {padding + iconSize + 8 + fontMetrics().horizontalAdvance(text()) + padding, 36};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = c.surfaceContainerLow;
        // A press wins over hover, as the pointer is normally over the chip in both cases.
        if (underMouse() || isDown())
            fill = isDown() ? c.secondaryContainer : c.surfaceContainerHigh;
        painter.setPen(QPen(hasFocus() ? c.primary : c.outlineVariant, hasFocus() ? 2 : 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 8, 8);
        const int iconTop = (height() - iconSize) / 2;
        painter.drawPixmap(QRect(padding, iconTop, iconSize, iconSize),
                           kit::tinted(icon_, iconSize, c.primary, devicePixelRatioF()));
        painter.setPen(c.onSurface);
        painter.setFont(font());
        painter.drawText(QRect(padding + iconSize + 8, 0, width() - padding * 2 - iconSize - 8, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int padding = 12;
    static constexpr int iconSize = 18;
    QIcon icon_;
};

} // namespace

// ---- BusinessActions ----

BusinessActions::BusinessActions(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("businessActions"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width, since the same tiles fill two columns or four.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    layout_ = kit::column(this, 0, {margin, margin, margin, margin});
    heading_ = kit::plainLabel(this, "quickActionsHeading");
    auto *headingRow = kit::named(new QWidget(this), "quickActionsHeadingRow");
    auto *row = kit::row(headingRow);
    row->addWidget(heading_, 1);
    // The heading row stays at index 0 for the life of the block; refresh() replaces what stands
    // at index 1.
    layout_->addWidget(headingRow);
    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    // Guarantees a body once the constructor ends. If a callback has already built it, the key
    // matches and this call returns early.
    refresh();
}

void BusinessActions::refresh() {
    const SessionUser user = signedInUser(auth_);
    const Role role = user.role;
    const bool worker = user.isProductionWorker();
    const ColorScheme &c = kit::colors(this);

    // The heading, and the hint below, are styled before the early return, so a change of theme
    // reaches them even when the body is kept. The hint's text needs no update here, because a new
    // language rebuilds it.
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::titleLarge),
                    appText(this, QStringLiteral("Hawl degdeg ah")));
    if (hint_)
        kit::styleLabel(hint_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));

    // The tiles, the chips and the settings button are built again only when what they show changes
    // (the role and the language): the session and the theme tell of many changes that leave them as
    // they are, several while the home is first built; each piece follows the theme by itself.
    const QString key = QString::number(static_cast<int>(role)) + u'|' + QString::number(worker) + u'|' +
                        currentLanguage(this);
    // For a role numbered 2 that is not a worker, with a language of "en", the key is "2|0|en".
    // Anything new that the body's content depends on must be added to the key, or the old body
    // stays on screen.
    if (!body_.isEmpty() && key == bodyKey_)
        return;
    bodyKey_ = key;

    // The settings button at the heading row's end.
    if (settings_) {
        // Hiding and unparenting take the old button out of the row at once, while deleteLater()
        // puts off its destruction until control is back in the event loop, so it is not destroyed
        // in the middle of one of its own signals.
        settings_->hide();
        settings_->setParent(nullptr);
        settings_->deleteLater();
    }
    if (role != Role::None && !worker) {
        const QString tip = appText(this, QStringLiteral("Dejinta"));
        settings_ = kit::named(kit::iconButton(menuIcon(MenuIcon::settings), tip, heading_->parentWidget()),
                               "quickActionsSettings");
        heading_->parentWidget()->layout()->addWidget(settings_);
        connect(settings_, &QToolButton::clicked, this, [this, tip] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->push(PageCatalogue::make(QStringLiteral("SettingsScreen"),
                                                    tip)); // nothing reloads when it closes
        });
    }

    // Everything under the heading is built anew.
    auto *body = kit::named(new QWidget(this), "quickActionsBody");
    auto *column = kit::column(body, 0);

    const QList<Tile> tiles = tilesFor(role);
    // Cleared by hand because the old grid still exists at this point; for a role without tiles,
    // tiles() could otherwise return the previous role's buttons. The hint and the quick work
    // section are reset below for the same reason.
    tileGrid_ = nullptr;
    if (!tiles.isEmpty()) {
        column->addSpacing(tileGap);
        auto *grid = kit::named(new QWidget(body), "quickActionTiles");
        // Four columns from 700 pixels of width on, two below; the tiles of a row share its height.
        auto *gridLayout = new dashboard_frame::CardColumnsLayout(tileGap, &columnsFor, grid);
        for (const Tile &tile : tiles) {
            const QString text = appText(this, tile.text);
            auto *button = new ActionTile(menuIcon(tile.icon), text, grid);
            gridLayout->addWidget(button);
            const QString page = tile.page;
            // The page is made at the click, so each click opens a fresh one. The returned task is
            // dropped on purpose: the coroutine runs on by itself and watches whether this block
            // still exists.
            connect(button, &QAbstractButton::clicked, this,
                    [this, page, text] { openWork(this, PageCatalogue::make(page, text)); });
        }
        column->addWidget(grid);
        tileGrid_ = grid;
    }

    hint_ = nullptr;
    if (!worker) {
        column->addSpacing(10);
        auto *hint = kit::wrappedLabel(
            appText(this, QStringLiteral("Liiska deymaha: eeg macaamiisha deynta lagu leeyahay.")), body,
            "quickActionsHint");
        kit::styleLabel(hint, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        column->addWidget(hint);
        hint_ = hint;
    }

    quickWork_ = nullptr;
    // Workers get this section too, cut down by the audience test to the chips meant for them.
    if (role != Role::None) {
        column->addSpacing(20);
        QList<QWidget *> chips;
        for (const Chip &chip : allChips()) {
            // Uses the main drawer's own audience rule, so a change there also changes which chips
            // a role sees.
            if (!MainDrawer::shows(chip.shownTo, role))
                continue;
            const QString text = appText(this, chip.text);
            // Made without a parent; wrapRow() takes them in below, and chips() expects to find
            // them as its direct children.
            auto *button = new ActionChip(menuIcon(chip.icon), text, nullptr);
            if (!chip.viewKey.isEmpty())
                button->setObjectName(chip.viewKey);
            const QString page = chip.page;
            const bool reloads = chip.reloads;
            connect(button, &QAbstractButton::clicked, this, [this, page, text, reloads] {
                // A page that leaves the figures alone is pushed without waiting for it to close.
                // On that path the page is made only once a navigator is found, so none is left
                // without an owner.
                if (reloads) {
                    openWork(this, PageCatalogue::make(page, text));
                } else if (Navigator *navigator = Navigator::of(this)) {
                    navigator->push(PageCatalogue::make(page, text));
                }
            });
            chips << button;
        }
        // chips() finds the row by this name and returns an empty list if the name is changed in
        // one place only.
        auto *wrap = kit::named(wrapRow(chips, chipGap, chipGap), "quickWorkChips");
        auto *section = new FormSection(
            {.title = appText(this, QStringLiteral("Hawl maalmeedka")),
             .subtitle = appText(this, QStringLiteral("Hawlaha maalinlaha ah hal meel ka maamul.")),
             .icon = menuIcon(MenuIcon::bolt),
             .child = wrap},
            body);
        section->setObjectName(QStringLiteral("quickWorkSection"));
        column->addWidget(section);
        quickWork_ = section;
    }

    // body_ names the widget to take out and then holds the new one, ready for the next rebuild.
    kit::replaceWidgets(layout_, 1, body_, {body}); // under the heading row
    updateGeometry();
}

QToolButton *BusinessActions::settingsButton() const { return settings_; }
QLabel *BusinessActions::hint() const { return hint_; }
FormSection *BusinessActions::quickWork() const { return quickWork_; }

QList<QAbstractButton *> BusinessActions::tiles() const {
    // The grid's direct children are the tiles, in the order of the table.
    return tileGrid_ ? tileGrid_->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)
                     : QList<QAbstractButton *>{};
}

QList<QAbstractButton *> BusinessActions::chips() const {
    if (!quickWork_)
        return {};
    // This search goes through all levels, because the section decides how deep its child sits;
    // the buttons are then taken from the row alone.
    QWidget *wrap = quickWork_->findChild<QWidget *>(QStringLiteral("quickWorkChips"));
    return wrap ? wrap->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)
                : QList<QAbstractButton *>{};
}

int BusinessActions::tileColumns() const {
    if (!tileGrid_)
        return 0;
    // Worked out from the grid's present width, so the answer follows a resize without a refresh.
    return columnsFor(tileGrid_->width());
}

QCoro::Task<> BusinessActions::openWork(QWidget *context, QWidget *page) {
    // The wait below can outlast the widget, so it is held by a guarded pointer. The function is
    // static and touches no member, which lets it finish after the block is gone.
    QPointer<QWidget> owner(context);
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        // The caller hands over the page, so it is deleted here when there is no navigator to take
        // it.
        delete page;
        co_return;
    }
    QCoro::Task<Navigator::Result> closed = navigator->push(page);
    co_await std::move(closed);
    // The home may have been torn down while the page was open; nothing may use the context before
    // this test.
    if (!owner)
        co_return;
    // Looked up after the page closes, not before, so the holders are those in place now. If the
    // registry or either holder is missing, the reload is quietly left out.
    Registry *registry = Registry::of(owner);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    if (!auth)
        co_return;
    DashboardProvider *figures = registry->read<DashboardProvider>();
    if (!figures)
        co_return;
    // The branch is read at this moment, so one chosen while the page was open is the one whose
    // figures are loaded.
    co_await figures->fetchDashboardData(auth->selectedBranchId());
}
