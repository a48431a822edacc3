/*
 * Builds the drawer's profile header, search field, row list and version line, and carries out
 * what a click on a row asks for. A static table describes the rows; rebuildRows() filters it by
 * the user's role and the search text and turns what is left into widgets. Theme and session
 * changes arrive through refresh(), which renews the header each time but the rows only when
 * rowsKey() differs from the key of the last build. Clicks go through activate() and openPage(),
 * which act on the content navigator when the drawer is embedded and otherwise ask the host to
 * close the drawer first. Since closing may delete the drawer, whatever is needed afterwards has
 * to be copied out beforehand.
 */
#include "pages/home/main_drawer.h"

#include "core/app_config.h"
#include "core/localization.h"
#include "core/localization_tables.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/settings/theme_provider.h"
#include "pages/home/home_icons.h"
#include "ui/binding/watch.h"
#include "ui/feedback/app_toast.h"
#include "ui/feedback/share_text.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/kit/scroll_column.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/session_exit.h"
#include <platform/url_launcher.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// One row of the drawer's table.
struct MainDrawer::Row {
    // rebuildRows() has one case for each kind. A search filters rows of kind entry alone, so
    // headings, groups, the switch and the footer stay while the user types.
    enum class Kind { entry, section, divider, group, darkSwitch, footer };
    enum class Action { none, page, dashboard, privacy, share, signOut };

    Kind kind;
    // For an entry this is the lookup key in entries_ and the end of the tile's object name, so it
    // must be unique among entries. For a group it is the prefix that its entries repeat in their
    // group field.
    QString key;
    Audience audience;
    QString title{};    // Somali source text
    QString subtitle{}; // Somali source text
    MenuIcon icon = MenuIcon::dashboard;
    QString group{}; // the prefix of the group the entry sits in; empty at the top level
    Action action = Action::none;
    QString page{}; // the catalogue key of the page a page entry opens
    // The drawer hands most texts over already translated; these go over as source texts, so that
    // in English a Somali search word still finds them.
    bool titleAsSource = false;
    // Separate from the title's flag because a row may need only one of them: "reports" hands its
    // title over translated and its subtitle as source text.
    bool subtitleAsSource = false;
    // Draws the icon, title and subtitle in the theme's error colour; the action itself is not
    // changed by it.
    bool destructive = false;
};

namespace {

using Row = MainDrawer::Row;
using Kind = Row::Kind;
using Action = Row::Action;
using Audience = MainDrawer::Audience;

// Each prefix serves both as the key of a group row and as the group of its entries, and the two
// must match exactly. The closing dash is cut off for object names: "finance-" gives
// "drawer-group-finance".
const QString financeGroup = QStringLiteral("finance-");
const QString inventoryGroup = QStringLiteral("inventory-");

// A page entry opens the catalogue's page `page`; any other entry does its `action`.
Row entry(const char *key, Audience audience, const char *title, const char *subtitle, MenuIcon icon,
          const char *page, Action action = Action::page) {
    return Row{.kind = Kind::entry,
               .key = QString::fromLatin1(key),
               .audience = audience,
               .title = QString::fromUtf8(title),
               .subtitle = QString::fromUtf8(subtitle),
               .icon = icon,
               .action = action,
               .page = QString::fromLatin1(page)};
}
// Takes and returns a Row by value, as asSource() does, so that the helpers can be nested around
// entry() inside the table's initialiser.
Row inGroup(Row row, const QString &group) {
    row.group = group;
    return row;
}
Row asSource(Row row, bool title, bool subtitle) {
    row.titleAsSource = title;
    row.subtitleAsSource = subtitle;
    return row;
}
Row section(const char *key, Audience audience, const char *title) {
    return Row{.kind = Kind::section,
               .key = QString::fromLatin1(key),
               .audience = audience,
               .title = QString::fromUtf8(title)};
}
// A group row has no action: its click is connected in rebuildRows() to open or close the body,
// and never reaches activate().
Row group(const QString &prefix, Audience audience, const char *title, const char *subtitle, MenuIcon icon) {
    return Row{.kind = Kind::group,
               .key = prefix,
               .audience = audience,
               .title = QString::fromUtf8(title),
               .subtitle = QString::fromUtf8(subtitle),
               .icon = icon};
}

// The drawer, top to bottom.
const QList<Row> &drawerRows() {
    using A = Audience;
    // The order here is the order on screen, and a group row must stand before its entries,
    // because rebuildRows() goes through the table once and skips an entry whose group has no body
    // yet. "orders" and "my-work" open the same page, but their audiences are opposites, so a user
    // sees just one of them.
    static const QList<Row> rows{
        entry("dashboard", A::everyone, "Dashboard", "Aragti guud ee ganacsigaaga", MenuIcon::dashboard, "",
              Action::dashboard),
        section("daily-work", A::everyone, "Hawl-maalmeedka"),
        entry("customers", A::notProductionWorkers, "Macaamiisha", "Maaree dadka iyo cabbiradooda",
              MenuIcon::people, "CustomerListScreen"),
        asSource(entry("orders", A::notProductionWorkers, "Dalabyada (Orders)",
                       "Abuur dalab cusub, La soco dalabyada", MenuIcon::orders, "OrderListScreen"),
                 true, true),
        asSource(entry("my-work", A::productionWorkers, "Shaqooyinkeyga", "Arag shaqooyinka laguu xilsaaray",
                       MenuIcon::assignment, "OrderListScreen"),
                 true, true),
        entry("debtors", A::notProductionWorkers, "Liiska Deymaha", "Maamul dadka lacagaha lagu leeyahay",
              MenuIcon::debts, "DebtorsListScreen"),
        entry("fabric-sales", A::notProductionWorkers, "Iibka Dharka (Fabric)",
              "Iibi dhar (Yard) & Warbixinta Iibka", MenuIcon::scissors, "FabricSaleScreen"),
        asSource(entry("material-usage", A::notProductionWorkers, "Warbixinta Dharka",
                       "Arag inta yardi la isticmaalay", MenuIcon::ruler, "InventoryUsageReportScreen"),
                 true, true),
        section("finance-stock", A::notProductionWorkers, "Maaliyadda & Stokada"),
        group(financeGroup, A::notProductionWorkers, "Maaliyadda", "Kharashaadka & Warbixinnada",
              MenuIcon::wallet),
        inGroup(entry("accounts", A::ownerAndBranchManager, "Akoonada (Accounts)", "Maaree EVC, Cash & Bank",
                      MenuIcon::bank, "FinancialAccountsScreen"),
                financeGroup),
        inGroup(entry("expenses", A::notProductionWorkers, "Kharashaadka",
                      "Diiwaangeli biilasha maalinlaha ah", MenuIcon::expense, "ExpenseListScreen"),
                financeGroup),
        inGroup(asSource(entry("reports", A::owner, "Warbixinnada", "Faa'iidada, khasaaraha, iyo deymaha",
                               MenuIcon::reports, "ReportsMainScreen"),
                         false, true),
                financeGroup),
        group(inventoryGroup, A::notProductionWorkers, "Bakhaarka (Inventory)", "Maaree alaabta cayriin",
              MenuIcon::inventory),
        inGroup(entry("warehouse", A::notProductionWorkers, "Maareynta bakhaarka",
                      "Alaabta, stock-ga iyo iibka hal meel", MenuIcon::warehouse, "InventoryHubScreen"),
                inventoryGroup),
        inGroup(entry("suppliers", A::notProductionWorkers, "Iibiyeyaasha (Suppliers)",
                      "Maamul deynta & dadka alaabta keena", MenuIcon::truck, "SupplierListScreen"),
                inventoryGroup),
        section("market", A::owner, "Suuqa App-ka (Market)"),
        entry("marketplace-items", A::owner, "Soo geli Dhar", "Ku iibi dharka aad tosho suuqa app-ka",
              MenuIcon::storefront, "TailorItemsListScreen"),
        section("help", A::everyone, "Caawimaad & Settings"),
        entry("tutorials", A::everyone, "Casharrada (Tutorials)", "Baro sida loo isticmaalo app-ka",
              MenuIcon::tutorials, "TutorialsScreen"),
        entry("sms", A::notProductionWorkers, "Xirmooyinka SMS", "Iibso xirmo oona dir fariimo",
              MenuIcon::sms, "SmsDashboardScreen"),
        entry("settings", A::notProductionWorkers, "Settings", "Nidaami ganacsigaaga", MenuIcon::settings,
              "SettingsScreen"),
        entry("privacy", A::everyone, "Privacy Policy", "Akhri siyaasadda sirta", MenuIcon::privacy, "",
              Action::privacy),
        entry("share", A::everyone, "La Wadaag App-ka", "U dir asxaabtaada link-ga", MenuIcon::share, "",
              Action::share),
        Row{.kind = Kind::darkSwitch, .key = QStringLiteral("dark-mode"), .audience = A::everyone},
        Row{.kind = Kind::divider, .key = QStringLiteral("end"), .audience = A::everyone},
        [] {
            // Built in a lambda because entry() has no parameter for the destructive mark, which
            // must be set before the row goes into the constant list.
            Row row = entry("sign-out", A::everyone, "Ka Bax", "Si nabadgelyo ah uga bax", MenuIcon::logout,
                            "", Action::signOut);
            row.destructive = true;
            return row;
        }(),
        Row{.kind = Kind::footer, .key = QStringLiteral("footer"), .audience = A::everyone},
    };
    return rows;
}

const QString profileTitle = QStringLiteral("Beddel Profile-kaaga");
const QString fallbackName = QStringLiteral("Quorvane User");
const QString linkFailure = QStringLiteral("Kama furi karno link-ga. Fadlan mar kale isku day.");

// A list row of the drawer: the icon, the title over the subtitle, an optional trailing control.
class DrawerTile : public QAbstractButton {
public:
    // The accent also colours the hover fill and the focus ring, so a destructive row lights up in
    // the error colour too.
    struct Look {
        QColor accent; // icon and title
        QColor muted;  // subtitle
    };

    // An indented tile is one inside a group: its left margin is 32 instead of 16, its least
    // height 44 instead of 56 and its icon 20 instead of 24. Colours, fonts and the icon's pixmap
    // are missing until setLook() is called, so every new tile needs that call.
    DrawerTile(const QIcon &icon, const QString &title, const QString &subtitle, bool indented,
               QWidget *parent)
        : QAbstractButton(parent), icon_(icon), indented_(indented) {
        // The button's own text is never painted, since paintEvent() draws the background only and
        // child widgets show the words. It is kept so that text() can be read back, as the dark
        // mode row does to name its switch.
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the tile when the pointer enters or leaves, which paintEvent() relies
        // on when it asks underMouse().
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        setMinimumHeight(indented ? 44 : 56);
        auto *row = kit::row(this, indented ? 14 : 16,
                             {indented ? 32 : 16, indented ? 6 : 10, 16, indented ? 6 : 10});
        iconLabel_ = kit::plainLabel(this);
        iconLabel_->setFixedSize(iconSize(), iconSize());
        iconLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(iconLabel_, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        title_ = new ClampedText(2, this);
        title_->setText(title);
        texts->addWidget(title_);
        subtitle_ = new ClampedText(1, this);
        subtitle_->setText(subtitle);
        // A hidden widget takes no place in the layout, so a row without a subtitle keeps its
        // title centred and leaves no blank line.
        subtitle_->setVisible(!subtitle.isEmpty());
        texts->addWidget(subtitle_);
        row->addLayout(texts, 1);
        row_ = row;
    }

    // Takes over the widget as a child and appends it to the row. The texts before it have the
    // stretch, so it ends up at the right edge.
    void setTrailing(QWidget *trailing) {
        trailing->setParent(this);
        row_->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    void setLook(const Look &look) {
        // The pixmap is made for the present pixel ratio and colour and does not follow later
        // changes. That is why rowsKey() contains both: a change there builds new tiles.
        iconLabel_->setPixmap(kit::tinted(icon_, iconSize(), look.accent, devicePixelRatioF()));
        title_->setLook(look.accent, kit::font(indented_ ? TextStyle::bodyMedium : TextStyle::bodyLarge,
                                               indented_ ? 400 : 500));
        subtitle_->setLook(look.muted, kit::font(TextStyle::bodySmall));
        hoverColor_ = look.accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // An idle tile paints nothing and lets the drawer's own background show through.
        if (!underMouse() && !isDown() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = hoverColor_;
        fill.setAlphaF(isDown() ? 0.14f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(8, 1, -8, -1), 12, 12);
        if (hasFocus()) {
            QColor ring = hoverColor_;
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // The pen is 2 pixels wide and reaches 1 pixel to either side of its path, so an inset
            // one pixel larger than the fill's puts the ring's outer edge on the fill's edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(9, 2, -9, -2), 12, 12);
        }
    }

private:
    // Hides QAbstractButton::iconSize(), which returns a QSize; within this class the name means
    // the side of the square icon in pixels. It reads indented_, which the constructor therefore
    // sets in its initialiser list, before the first use.
    int iconSize() const { return indented_ ? 20 : 24; }

    QIcon icon_;
    bool indented_;
    // Invalid until setLook() has run, as it has no colour of its own.
    QColor hoverColor_;
    QLabel *iconLabel_;
    ClampedText *title_;
    ClampedText *subtitle_;
    QHBoxLayout *row_;
};

// An on/off switch in the theme's colours.
class DrawerSwitch : public QAbstractButton {
public:
    // Being checkable, the button flips its state by itself before it emits clicked(bool), so the
    // receiver gets the new state and not the old one.
    explicit DrawerSwitch(QWidget *parent) : QAbstractButton(parent) {
        setCheckable(true);
        setFixedSize(52, 32);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
        } else {
            painter.setPen(QPen(c.outline, 2));
            painter.setBrush(c.surfaceContainerHighest);
        }
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal radius = isChecked() ? 12 : 8;
        // The knob's centre lies 16 pixels from the end it rests at. In the 52 pixel width that is
        // x = 36 when on, where radius 12 covers 24 to 48, and x = 16 when off, where radius 8
        // covers 8 to 24.
        const QPointF centre(isChecked() ? width() - 16 : 16, height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? c.onPrimary : c.outline);
        painter.drawEllipse(centre, radius, radius);
    }
};

// A thin rule across the list with 8 pixels above and below.
class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("drawerDivider"));
        // 8 pixels above, 1 for the line and 8 below make 17; paintEvent() draws the line at y =
        // 8, so the two numbers must change together.
        setFixedHeight(17);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(QRect(0, 8, width(), 1), kit::colors(this).outlineVariant);
    }
};

} // namespace

// ---- MainDrawer ----

bool MainDrawer::shows(Audience audience, Role role) {
    // There is no default case, so each audience is decided by name. The two worker audiences ask
    // the same question with opposite answers, which makes them exclude each other for any role.
    switch (audience) {
    case Audience::everyone:
        return true;
    case Audience::notProductionWorkers:
        return !isProductionWorker(role);
    case Audience::productionWorkers:
        return isProductionWorker(role);
    case Audience::owner:
        return role == Role::Owner;
    case Audience::ownerAndBranchManager:
        return role == Role::Owner || role == Role::BranchManager;
    case Audience::managers:
        return role == Role::Owner || role == Role::BranchManager || role == Role::Admin;
    }
    // Reached only with a value outside the enumeration; such a row stays hidden.
    return false;
}

// The widgets that refresh() touches are all made before the theme and the session are bound, and
// auth_ is set before the closing call to refresh(), which reads the role from it. A new widget
// that refresh() uses belongs above those bindings.
MainDrawer::MainDrawer(bool embedded, QWidget *parent) : QWidget(parent), embedded_(embedded) {
    setObjectName(QStringLiteral("mainDrawer"));
    setMinimumWidth(200);
    // The permanent drawer has one width whatever its contents; the other kind only has the lower
    // limit of 200 and takes its width from its host.
    if (embedded_)
        setFixedWidth(permanentWidth);
    // The permanent drawer's border line on the right.
    auto *layout = kit::column(this, 0, {0, 0, embedded_ ? 1 : 0, 0});

    header_ = kit::named(new QWidget(this), "drawer-profile-header");
    // Lets this plain widget paint the background that refreshHeader() gives it through a style
    // sheet.
    header_->setAttribute(Qt::WA_StyledBackground, true);
    auto *headerLayout = kit::column(header_, 0, {16, 20, 16, 16});
    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    avatar_ = kit::plainLabel(header_, "drawerAvatar");
    avatar_->setFixedSize(60, 60);
    avatar_->setAlignment(Qt::AlignCenter);
    topRow->addWidget(avatar_);
    topRow->addStretch(1);
    edit_ = kit::named(kit::iconButton(kitIcon(KitIcon::edit), QString(), header_), "drawerEditProfile");
    connect(edit_, &QToolButton::clicked, this, [this] {
        openPage([] { return PageCatalogue::make(QStringLiteral("ProfileScreen"), profileTitle); });
    });
    topRow->addWidget(edit_, 0, Qt::AlignTop);
    headerLayout->addLayout(topRow);
    headerLayout->addSpacing(12);
    name_ = kit::named(new ClampedText(2, header_), "drawerName");
    headerLayout->addWidget(name_);
    headerLayout->addSpacing(4);
    email_ = kit::named(new ClampedText(2, header_), "drawerEmail");
    headerLayout->addWidget(email_);
    layout->addWidget(header_);

    const kit::ScrollColumn body = kit::seeThroughColumn(this, {0, 12, 0, 0}, 0);
    layout->addWidget(kit::named(body.scroll, "drawerList"), 1);
    QWidget *list = kit::named(body.body, "drawerListContent");
    listLayout_ = body.column;
    searchController_ = new TextController(this);
    search_ = kit::named(new AppTextField({.controller = searchController_}, list), "drawerSearch");
    auto *searchBox = new QWidget(list);
    auto *searchLayout = kit::column(searchBox, -1, {16, 0, 16, 8});
    searchLayout->addWidget(search_);
    // The search box holds index 0 of the list and the stretch comes last; rebuildRows() puts the
    // rows at index 1, between them. Because the field lies outside the rows, it is not made anew
    // while the user types into it. Anything added above the rows here shifts that index.
    listLayout_->addWidget(searchBox);
    listLayout_->addStretch(1);
    connect(searchController_, &TextController::textChanged, this, &MainDrawer::onSearchChanged);

    version_ = kit::plainLabel(this, "drawerVersion");
    version_->setAlignment(Qt::AlignCenter);
    layout->addWidget(version_);

    // The version is read once, when the drawer is made; an empty one is left out.
    const QString version = AppConfig::version().trimmed();
    if (!version.isEmpty())
        versionLabel_ = QStringLiteral("V ") + version;

    kit::bindTheme(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { refresh(); });
    refresh();
}

Role MainDrawer::role() const { return signedInUser(auth_).role; }

// Safe to repeat at any time: it creates nothing except the rows, and those only on the first call
// or after a change of key. The texts are set again here and not only in the constructor, since
// they depend on the language.
void MainDrawer::refresh() {
    refreshHeader();
    search_->setParams({.controller = searchController_,
                        .decoration = {.hint = appText(this, QStringLiteral("Raadi qaybta aad rabto")),
                                       .prefixIcon = kitIcon(KitIcon::search)}});
    search_->lineEdit()->setFont(kit::font(TextStyle::bodyMedium)); // the hint fits the drawer's width
    const ColorScheme &c = kit::colors(this);
    QFont versionFont = kit::font(TextStyle::labelSmall, 700);
    versionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    kit::styleLabel(version_, c.onSurfaceVariant, versionFont);
    // The space above and below is padding: a style sheet overrides a label's contents margins.
    version_->setStyleSheet(version_->styleSheet() + QStringLiteral(" padding: 16px 0px;"));
    version_->setText(versionLabel_);
    version_->setVisible(!versionLabel_.isEmpty());
    // The drawer is told to refresh several times as it enters its frame (the theme, the session): its
    // rows are built again only when what they show changed.
    if (rows_.isEmpty() || rowsKey() != rowsKey_)
        rebuildRows();
    update();
}

// All the rows depend on: the role, the search, the language, the theme's colours and text size, the
// screen's pixel ratio.
QString MainDrawer::rowsKey() const {
    // Whatever a row newly comes to depend on must be added to this key, or refresh() will leave
    // the old rows standing. Without a theme provider the language counts as empty and the dark
    // mode as off. The user's name and email are absent because only the header shows them.
    const ThemeProvider *theme = ThemeProvider::of(this);
    const ColorScheme &c = kit::colors(this);
    return QStringList{QString::number(static_cast<int>(role())),
                       searchText_,
                       theme ? theme->language() : QString(),
                       QString::number(theme && theme->isDarkMode()),
                       QString::number(c.primary.rgba()),
                       QString::number(c.onSurfaceVariant.rgba()),
                       QString::number(c.error.rgba()),
                       QString::number(kit::font(TextStyle::bodyMedium).pointSizeF()),
                       QString::number(devicePixelRatioF())}
        .join(u'|');
}

// A name or email that is missing or only blanks is replaced, so neither line is ever built from
// an empty value.
void MainDrawer::refreshHeader() {
    const ColorScheme &c = kit::colors(this);
    const SessionUser user = signedInUser(auth_);
    QString name = user.fullName.value_or(QString()).trimmed();
    if (name.isEmpty())
        name = fallbackName;
    QString email = user.email.value_or(QString()).trimmed();
    if (email.isEmpty())
        email = AppConfig::contactEmail();

    // The selector names the header itself; a bare background rule would be inherited by the
    // labels and the button inside it.
    header_->setStyleSheet(QStringLiteral("QWidget#drawer-profile-header { background: %1; }")
                               .arg(kit::css(c.primaryContainer)));
    // The fallback above guarantees at least one character here. The letter is taken from the name
    // before it passes through appText().
    avatar_->setText(name.left(1).toUpper());
    QFont letter = kit::font(TextStyle::headlineSmall, 700);
    avatar_->setFont(letter);
    // The radius of 30 is half the avatar's fixed side of 60, which makes the square a circle.
    avatar_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 30px; }")
                               .arg(kit::css(c.primary), kit::css(c.onPrimary)));
    kit::setTip(edit_, appText(this, profileTitle));
    name_->setText(appText(this, name));
    name_->setLook(c.onPrimaryContainer, kit::font(TextStyle::titleMedium, 700));
    email_->setText(email);
    email_->setLook(c.onPrimaryContainer, kit::font(TextStyle::bodyMedium));
}

QString MainDrawer::shownName() const { return name_->text(); }
QString MainDrawer::shownEmail() const { return email_->text(); }

void MainDrawer::onSearchChanged(const QString &text) {
    // Trimmed and in lower case, to match the lower-case haystack in rebuildRows(). Typing a space
    // after "bank" gives the same text again and so causes no rebuild.
    const QString next = text.trimmed().toLower();
    if (next == searchText_)
        return;
    // Must be stored before the rebuild, which reads it for the filter, for the groups' keys and
    // for rowsKey_.
    searchText_ = next;
    rebuildRows();
}

// Builds a complete new set of rows apart from the list and swaps it in at the end, so the list
// never shows a half-built state. The lookup tables are refilled on the way and describe the new
// widgets only.
void MainDrawer::rebuildRows() {
    // Remembers what this build is based on, so that the next refresh() with nothing changed
    // leaves the rows alone.
    rowsKey_ = rowsKey();
    const ColorScheme &c = kit::colors(this);
    const Role userRole = role();
    const auto handed = [this](const QString &source, bool asSourceText) {
        return asSourceText ? source : appText(this, source);
    };

    auto *rows = kit::named(new QWidget, "drawerRows");
    auto *layout = kit::column(rows, 0);

    entries_.clear();
    shownOrder_.clear();
    groups_.clear();
    switch_ = nullptr;
    // Collects the open state of the groups met in this pass, while groupOpen_ still answers for
    // the previous one.
    QHash<QString, bool> openNow;

    for (const Row &row : drawerRows()) {
        if (!shows(row.audience, userRole))
            continue;
        QVBoxLayout *into = layout;
        QWidget *owner = rows;
        if (!row.group.isEmpty()) {
            const Group group = groups_.value(row.group);
            // The group itself was not shown to this role, so its entries have nowhere to go and
            // are left out, even if their own audience would admit the user.
            if (!group.body)
                continue;
            owner = group.body;
            into = static_cast<QVBoxLayout *>(group.body->layout());
        }
        switch (row.kind) {
        case Kind::entry: {
            const QString title = handed(row.title, row.titleAsSource);
            const QString subtitle = handed(row.subtitle, row.subtitleAsSource);
            if (!searchText_.isEmpty()) {
                // Holds the texts both as handed over and as shown. For "orders" that is the
                // source text and its translation, for "customers" only the translated text. The
                // search is one substring, not separate words: "cash & bank" finds a subtitle
                // containing exactly that, while "bank cash" does not.
                const QString haystack =
                    QStringList{title, subtitle, appText(this, title), appText(this, subtitle)}
                        .join(u' ')
                        .toLower();
                // Leaves the switch, not the loop: the entry gets no tile, no place in entries_
                // and none in shownOrder_, and the next row follows.
                if (!haystack.contains(searchText_))
                    break;
            }
            auto *tile = new DrawerTile(menuIcon(row.icon), appText(this, title), appText(this, subtitle),
                                        !row.group.isEmpty(), owner);
            tile->setObjectName(QStringLiteral("drawer-entry-") + row.key);
            const QColor accent = row.destructive ? c.error : c.primary;
            tile->setLook({.accent = accent, .muted = row.destructive ? c.error : c.onSurfaceVariant});
            const Row copy = row;
            connect(tile, &QAbstractButton::clicked, this, [this, copy] { activate(copy); });
            into->addWidget(tile);
            // Entries of a closed group are recorded as well, since their tiles exist and are
            // merely hidden with the body.
            entries_.insert(row.key, tile);
            shownOrder_ << row.key;
            break;
        }
        case Kind::section: {
            // A section brings its own rule above the heading, so the table needs no divider row
            // in front of it.
            into->addWidget(new Divider(owner));
            auto *box = new QWidget(owner);
            auto *boxLayout = kit::column(box, -1, {16, 4, 16, 8});
            auto *label = kit::named(kit::plainLabel(appText(this, row.title).toUpper(), box),
                                     QStringLiteral("drawer-section-") + row.key);
            QFont font = kit::font(TextStyle::labelSmall, 700);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
            kit::styleLabel(label, c.onSurfaceVariant, font);
            boxLayout->addWidget(label);
            into->addWidget(box);
            break;
        }
        case Kind::divider:
            into->addWidget(new Divider(owner));
            break;
        case Kind::group: {
            // The search text is part of the key, so each search has its own open state:
            // "finance-" without a search starts closed, "finance-bank" starts open to reveal the
            // matches. Only the current keys survive a rebuild, so a group opened by hand before a
            // search is closed again once the search is cleared.
            const QString key = row.key + searchText_;
            const bool open = groupOpen_.value(key, !searchText_.isEmpty());
            openNow.insert(key, open);
            auto *header = new DrawerTile(menuIcon(row.icon), appText(this, row.title),
                                          appText(this, row.subtitle), false, owner);
            header->setObjectName(QStringLiteral("drawer-group-") + row.key.chopped(1));
            header->setLook({.accent = c.primary, .muted = c.onSurfaceVariant});
            auto *chevron = kit::named(new QLabel, "drawerGroupChevron");
            chevron->setFixedSize(24, 24);
            // A click on the chevron thus reaches the header beneath it.
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            header->setTrailing(chevron);
            auto *body =
                kit::named(new QWidget(owner), QStringLiteral("drawer-group-body-") + row.key.chopped(1));
            kit::column(body, 0);
            into->addWidget(header);
            into->addWidget(body);
            groups_.insert(row.key, Group{header, body, key});
            const QString prefix = row.key;
            // The handler captures the prefix and looks the group up when clicked. Opening or
            // closing changes only visibility and the stored state; no rows are rebuilt.
            connect(header, &QAbstractButton::clicked, this, [this, prefix] {
                const Group group = groups_.value(prefix);
                if (!group.body)
                    return;
                const bool open = !groupOpen_.value(group.key);
                groupOpen_.insert(group.key, open);
                showGroup(group, open);
            });
            break;
        }
        case Kind::darkSwitch: {
            const ThemeProvider *theme = ThemeProvider::of(this);
            const bool dark = theme && theme->isDarkMode();
            // The switch says what it turns on: "dark mode", on while the dark theme shows (a title
            // that followed the theme read "light mode: off" while the light theme showed).
            auto *tile =
                new DrawerTile(kitIcon(dark ? KitIcon::darkMode : KitIcon::lightMode),
                               appText(this, QStringLiteral("Qaabka Madoow")),
                               appText(this, QStringLiteral("Indhaha u fiican habeenkii")), false, owner);
            tile->setObjectName(QStringLiteral("drawer-dark-mode-row"));
            tile->setLook({.accent = c.primary, .muted = c.onSurfaceVariant});
            // Made without a parent, as setTrailing() gives it one.
            auto *toggle = kit::named(new DrawerSwitch(nullptr), "drawer-dark-mode");
            // setChecked() does not emit clicked, so showing the present state here cannot toggle
            // the theme.
            toggle->setChecked(dark);
            toggle->setAccessibleName(tile->text());
            tile->setTrailing(toggle);
            connect(toggle, &QAbstractButton::clicked, this, [this](bool on) {
                if (ThemeProvider *theme = ThemeProvider::of(this))
                    theme->toggleTheme(on);
            });
            // A click anywhere on the row is passed on to the switch, which flips and emits its
            // own clicked(bool). A click on the switch itself is consumed there, so the theme is
            // toggled once either way.
            connect(tile, &QAbstractButton::clicked, toggle, &QAbstractButton::click);
            switch_ = toggle;
            into->addWidget(tile);
            break;
        }
        case Kind::footer:
            into->addWidget(new BelvantorFooter(owner));
            break;
        }
    }
    // Replaces the old states as a whole before the loop below reads them, which also drops the
    // keys of earlier searches.
    groupOpen_ = openNow;

    kit::replaceWidgets(listLayout_, 1, rows_, {rows}); // under the search field
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it) {
        showGroup(*it, groupOpen_.value(it->key));
        it->header->setAccessibleDescription(it->header->accessibleDescription());
    }
}

// The group's body shows while it is open, its chevron pointing up.
void MainDrawer::showGroup(const Group &group, bool open) {
    // The body is hidden and not destroyed, so its tiles remain reachable through entryButton()
    // while the group is closed.
    group.body->setVisible(open);
    if (auto *chevron = group.header->findChild<QLabel *>(QStringLiteral("drawerGroupChevron"))) {
        QPixmap arrow = kit::tinted(kitIcon(KitIcon::expandMore), 24, kit::colors(this).onSurfaceVariant,
                                    devicePixelRatioF());
        if (open)
            arrow = arrow.transformed(QTransform().rotate(180));
        chevron->setPixmap(arrow);
    }
}

// Lists the entries that passed the role and the search, in table order, including those inside
// closed groups.
QStringList MainDrawer::shownEntries() const { return shownOrder_; }

// Null for an entry that the role or the search left out. A rebuild fills entries_ with new tiles,
// so ask again after one instead of keeping the pointer.
QAbstractButton *MainDrawer::entryButton(const QString &key) const { return entries_.value(key); }

// Takes the prefix with its dash, as in "finance-". A group that is not shown counts as closed.
bool MainDrawer::isGroupOpen(const QString &prefix) const {
    const Group group = groups_.value(prefix);
    return group.body && groupOpen_.value(group.key);
}

QAbstractButton *MainDrawer::groupHeader(const QString &prefix) const { return groups_.value(prefix).header; }

QAbstractButton *MainDrawer::darkModeSwitch() const { return switch_; }

// The row belongs to the click handler of a tile, and a tile goes when the drawer does. After
// closeRequested() it must therefore not be read again.
void MainDrawer::activate(const Row &row) {
    switch (row.action) {
    case Action::none:
        return;
    case Action::page: {
        // Copied out of the row because openPage() calls the function only after closeRequested(),
        // when the row may no longer exist. A reference captured here could then point at freed
        // memory.
        const QString title = row.title;
        const QString key = row.page;
        openPage([key, title] { return PageCatalogue::make(key, title); });
        return;
    }
    case Action::dashboard:
        if (!embedded_)
            emit closeRequested(); // uncovers the dashboard page the drawer belongs to
        else if (Navigator *content = desktopNavigatorKey()->navigator())
            content->popUntil(&Navigator::isFirstRoute);
        return;
    case Action::privacy: {
        // Tells after the close request whether the drawer still exists. The failure message is
        // shown only if it does.
        QPointer<MainDrawer> self(this);
        if (!embedded_)
            emit closeRequested();
        if (!openLink(QUrl(AppConfig::privacyUrl())) && self)
            showGlobalSnackBar(linkFailure, true);
        return;
    }
    case Action::share:
        if (!embedded_)
            emit closeRequested();
        // The invitation goes out as written, in Somali, in either language.
        shareTextWithToast(invitationKey());
        return;
    case Action::signOut: {
        // Ignores further clicks once a sign-out has been started from this drawer.
        if (signingOut_)
            return;
        signingOut_ = true;
        // Taken from the member before the close request, since auth_ goes with the drawer. The
        // QPointer turns null should the provider itself be deleted meanwhile.
        QPointer<AuthProvider> auth = auth_.get();
        if (!embedded_)
            emit closeRequested();
        ::signOut(auth);
        return;
    }
    }
}

// Calls make() only once a navigator has been found to take the page, so no page is built without
// an owner. Embedded, the page goes into the content navigator and the drawer stays; otherwise it
// goes into the navigator around the drawer, after the close request. No member may be used after
// that signal.
void MainDrawer::openPage(const std::function<QWidget *()> &make) {
    if (embedded_) {
        if (Navigator *content = desktopNavigatorKey()->navigator())
            content->push(make());
        return;
    }
    // The drawer's host may delete it once it has closed: everything needed is taken first.
    QPointer<Navigator> holder = Navigator::of(this);
    emit closeRequested();
    if (holder)
        holder->push(make());
}

void MainDrawer::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.fillRect(rect(), c.surfaceContainerLow);
    // Drawn in the last pixel column, which the constructor's right margin of 1 keeps free of
    // child widgets; without that margin the header and the list would cover the line.
    if (embedded_)
        painter.fillRect(QRect(width() - 1, 0, 1, height()), c.outlineVariant);
}
