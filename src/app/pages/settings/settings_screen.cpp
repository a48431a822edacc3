/*
 * Builds the settings hub from a table of entries: the role decides which rows exist, the search
 * text narrows them and the language groups them under headings. Typing, session notices, theme
 * changes and the deletion call all lead to rebuild(), which compares a text key for each part
 * with the one last shown and builds again just the parts whose key differs. The biometric tile
 * keeps its own state and scope and takes no part in this. Asking for account deletion and taking
 * it back share one coroutine, and a flag keeps the two from overlapping.
 */
#include "pages/settings/settings_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/preference_keys.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/settings/theme_provider.h"
#include "pages/account/account_keys.h"
#include "pages/customers/customers_keys.h"
#include "pages/finance/finance_keys.h"
#include "pages/inventory/inventory_keys.h"
#include "pages/settings/settings_keys.h"
#include "pages/staff/staff_keys.h"
#include "platform/local_auth.h"
#include "platform/preferences.h"
#include "ui/binding/watch.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/theme/app_theme.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The column grows with the window up to this width and is then centred: a holder 1200 wide leaves
// about 150 free on either side.
constexpr int maxContentWidth = 900;

// The key and title are copied into the returned function, so filling the table makes no page. The
// catalogue is asked for one when the function is called, which happens on a row's click.
template <class Key>
std::function<QWidget *()> opener(Key key, QString title) {
    return [key, title] { return PageCatalogue::make(key, title); };
}

// The role stays text because entries() compares it with "owner" and rebuild() puts it into the
// sections' key. With no registry above the page, signedInUser() gets a null provider and decides
// what role nobody has.
QString roleOf(const QWidget *page) {
    Registry *registry = Registry::of(page);
    return signedInUser(registry ? registry->read<AuthProvider>() : nullptr).roleText;
}

// Makes the rows of the sections and of the account block alike. The button draws its own icon and
// text; callers set the object name and the click, and the account rows add a colour to the style.
QPushButton *settingsRow(const QIcon &icon, const QString &title, QWidget *parent, bool chevron = false) {
    // A button reads "&" as the mark of a shortcut key; "Mushaharka & Biilasha" keeps its "&".
    auto *row = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    kit::iconFollowsTheme(row, icon, 22, &ColorScheme::onSurfaceVariant);
    if (chevron) {
        // This layout holds nothing but the arrow. The stretch before it pushes the arrow to the
        // right edge, clear of the left-aligned text that the button paints itself.
        auto *end = new QHBoxLayout(row);
        end->setContentsMargins(0, 0, 14, 0);
        end->addStretch(1);
        auto *arrow = kit::plainLabel(row);
        kit::pixmapFollowsTheme(arrow, kitIcon(KitIcon::chevronRight), 18, &ColorScheme::onSurfaceVariant);
        // Presses and hovering over the arrow reach the button below, so the whole row acts as one
        // target.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        end->addWidget(arrow);
    }
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(52);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 14px; border: none; }"));
    return row;
}

// The object name is a default shared by the choices card and the section cards; the constructor
// gives the account card another one.
QFrame *card(QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("settingsCard"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

// Both languages are joined, so "tax" finds the tax rates while the interface is Somali. A needle
// may also run across two texts: "stock qiimaha" matches the labor rates, whose English section is
// followed by the Somali title.
QString SettingsEntry::searchText() const {
    return QStringList{sectionSo, sectionEn, titleSo, titleEn}.join(QLatin1Char(' ')).toLower();
}

// The order of the appends is the order on screen, and a section stands where its first entry
// does. An owner gets ten entries with "Orders & stock" before "Staff", because the labor rates
// come ahead of staff pay. Other roles get four, and there "Staff" comes before "Orders & stock".
QList<SettingsEntry> SettingsScreen::entries(const QString &role) {
    // The comparison is exact: any other text, the empty one included, gives the short list.
    const bool owner = role == QLatin1String("owner");
    // The section names are shared constants because sections() groups by equal text; a spelling
    // that differed in one entry would open a second section.
    const QString business = QStringLiteral("Ganacsi"), businessEn = QStringLiteral("Business");
    const QString stock = QStringLiteral("Dalab & bakhaar"), stockEn = QStringLiteral("Orders & stock");
    const QString staff = QStringLiteral("Shaqaale"), staffEn = QStringLiteral("Staff");
    QList<SettingsEntry> list;
    list.append({business, businessEn, QStringLiteral("Profile"), QStringLiteral("Profile"),
                 kitIcon(KitIcon::person), opener(pages::Profile{}, QStringLiteral("Profile"))});
    if (owner) {
        list.append({business, businessEn, QStringLiteral("Maaree Laamaha"), QStringLiteral("Branches"),
                     kitIcon(KitIcon::store), opener(pages::BranchList{}, QStringLiteral("Maaree Laamaha"))});
        list.append({business, businessEn, QStringLiteral("Maaree Canshuuraha"), QStringLiteral("Tax rates"),
                     kitIcon(KitIcon::receipt),
                     opener(pages::TaxRates{}, QStringLiteral("Maaree Canshuuraha"))});
        list.append({stock, stockEn, QStringLiteral("Qiimaha Shaqada"), QStringLiteral("Labor rates"),
                     kitIcon(KitIcon::money),
                     opener(pages::CommissionList{}, QStringLiteral("Qiimaha Shaqada"))});
        list.append({stock, stockEn, QStringLiteral("Qaybaha Agabka"), QStringLiteral("Stock categories"),
                     kitIcon(KitIcon::folderOpen),
                     opener(pages::InventoryCategoryList{}, QStringLiteral("Qaybaha Agabka"))});
    }
    // The "&" stays single here since the same text is searched and handed to the page as its
    // title; settingsRow() doubles it for the button alone.
    list.append({staff, staffEn, QStringLiteral("Mushaharka & Biilasha"), QStringLiteral("Staff pay"),
                 kitIcon(KitIcon::wallet),
                 opener(pages::StaffList{}, QStringLiteral("Mushaharka & Biilasha"))});
    list.append({stock, stockEn, QStringLiteral("Alaabta"), QStringLiteral("Products"),
                 kitIcon(KitIcon::barChart), opener(pages::ProductList{}, QStringLiteral("Alaabta"))});
    if (owner) {
        list.append({stock, stockEn, QStringLiteral("Qaybaha Cabbirada"), QStringLiteral("Measurement sets"),
                     kitIcon(KitIcon::ruler),
                     opener(pages::MeasurementSetList{}, QStringLiteral("Qaybaha Cabbirada"))});
        list.append({staff, staffEn, QStringLiteral("Mushaarka Billaha ah"), QStringLiteral("Payroll"),
                     kitIcon(KitIcon::people),
                     opener(pages::Payroll{}, QStringLiteral("Mushaarka Billaha ah"))});
    }
    // The false reaches FeedbackScreen through the builder registered for this key and selects the
    // workshop user's form.
    list.append({QStringLiteral("Caawimaad"), QStringLiteral("Help"),
                 QStringLiteral("Nala Wadaag Fikirkaaga"), QStringLiteral("Feedback"), kitIcon(KitIcon::info),
                 opener(pages::Feedback{false}, QStringLiteral("Nala Wadaag Fikirkaaga"))});
    return list;
}

// An empty search matches each entry, since every string contains the empty one, so the full list
// needs no case of its own. Blanks count: "tax rates" finds its entry, but with a blank typed
// after it finds nothing, because the joined text ends at "rates".
QList<SettingsEntry> SettingsScreen::matching(const QList<SettingsEntry> &all, const QString &search) {
    const QString needle = search.toLower();
    QList<SettingsEntry> found;
    for (const SettingsEntry &entry : all)
        if (entry.searchText().contains(needle))
            found.append(entry);
    return found;
}

// Entries of one section need not be neighbours in the table. For an owner, Payroll comes after
// several stock entries and still joins the "Staff" section that staff pay opened. Any language
// but "en" takes the Somali names, as pick() does.
QList<SettingsSection> SettingsScreen::sections(const QList<SettingsEntry> &found, const QString &language) {
    QList<SettingsSection> grouped;
    for (const SettingsEntry &entry : found) {
        const QString name = language == QLatin1String("en") ? entry.sectionEn : entry.sectionSo;
        // The iterator is used at once and looked up anew for the next entry, because an append to
        // the list may move its elements.
        auto it = std::find_if(grouped.begin(), grouped.end(),
                               [&name](const SettingsSection &section) { return section.name == name; });
        if (it == grouped.end())
            grouped.append({name, {entry}});
        else
            it->entries.append(entry);
    }
    return grouped;
}

// ---- the biometric tile ----------------------------------------------------------------------------

BiometricSettingTile::BiometricSettingTile(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("biometricTile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    auto *icon = kit::plainLabel(this);
    kit::pixmapFollowsTheme(icon, kitIcon(KitIcon::shield), 22, &ColorScheme::onSurfaceVariant);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    title_ = kit::plainLabel(this);
    subtitle_ = kit::plainLabel(this);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    switch_ = new QCheckBox(this);
    switch_->setObjectName(QStringLiteral("biometricSwitch"));
    row->addWidget(switch_);
    // clicked comes from a user's click and not from setChecked(), so neither the reset below nor
    // refresh() starts another toggle.
    connect(switch_, &QCheckBox::clicked, this, [this](bool on) {
        switch_->setChecked(enabled_); // the switch follows the kept state, not the click
        scope_.launch(toggleBiometrics(on));
    });
    // Hidden explicitly, so that showing the parent card does not bring the tile up before
    // checkSupport() has its answer.
    setVisible(false);
    kit::bindTheme(this, [this] { refresh(); });
    // A QCoro task runs at once up to its first suspension, so the check begins inside the
    // constructor. It comes last because it may go straight on to refresh(), which needs the
    // labels and the switch.
    scope_.launch(checkSupport());
}

// Sets the texts again for the current language and puts the switch back to enabled_, the one
// state the tile trusts.
void BiometricSettingTile::refresh() {
    title_->setText(appText(this, "Ku gal Faraha/Wejiga (Biometric)"));
    subtitle_->setText(appText(this, "U shid si aad farahaaga ugu soo gasho App-ka"));
    switch_->setChecked(enabled_);
}

// Asks about biometrics first and about any device authentication only after a plain no, so a
// machine without a sensor can still show the tile. A failed question ends the check with
// supported_ false. Those early ends set checked_ as well: it means that the check is over, not
// that it succeeded.
QCoro::Task<> BiometricSettingTile::checkSupport() {
    // The shared pointer lives in the coroutine's frame and keeps the facility alive across both
    // waits.
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    bool supported = false;
    const Attempted<bool> biometrics = co_await scope_.attempt(facility->canCheckBiometrics());
    if (!biometrics) {
        checked_ = true;
        co_return;
    }
    supported = *biometrics.value;
    if (!supported) {
        const Attempted<bool> device = co_await scope_.attempt(facility->isDeviceSupported());
        if (!device) {
            checked_ = true;
            co_return;
        }
        supported = *device.value;
    }
    const std::shared_ptr<PreferenceStore> store = preferenceStore();
    supported_ = supported;
    // A missing store or a flag never written counts as off. The flag is read whatever the support
    // answer was, so isEnabled() can be true while the tile is hidden.
    enabled_ = store ? store->flag(prefkeys::biometricEnabled).value_or(false) : false;
    checked_ = true;
    setVisible(supported_);
    refresh();
}

// Switching off takes effect at once; switching on waits for the proof, and meanwhile the switch
// shows the old state because the click handler set it back. Without a preference store the new
// state lasts as long as this tile and is not kept.
QCoro::Task<> BiometricSettingTile::toggleBiometrics(bool on) {
    const std::shared_ptr<PreferenceStore> store = preferenceStore();
    if (!on) {
        if (store)
            store->setValue(prefkeys::biometricEnabled, false);
        enabled_ = false;
        refresh();
        co_return;
    }
    const std::shared_ptr<LocalAuthentication> facility = localAuthentication();
    const Attempted<bool> proved =
        co_await scope_.attempt(facility->authenticate(appText(this, "Xaqiiji si aad u fasaxdo Soolka"), {}));
    if (!proved || !*proved.value)
        co_return; // refused, cancelled or failed: nothing changes and nothing is said
    if (store)
        store->setValue(prefkeys::biometricEnabled, true);
    enabled_ = true;
    refresh();
}

// ---- the hub ---------------------------------------------------------------------------------------

SettingsScreen::SettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bar_ = new PageAppBar({}, this);
    outer->addWidget(bar_);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    // The scroll area resizes the holder to its viewport, and the holder's layout centres the
    // column once that has reached its greatest width. Setting the limit on the holder itself
    // would leave nothing to centre it in.
    auto *holder = new QWidget(scroll);
    auto *centring = new QHBoxLayout(holder);
    auto *column = new QWidget(holder);
    column->setMaximumWidth(maxContentWidth);
    centring->addWidget(column);
    scroll->setWidget(holder);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    headline_ = kit::plainLabel(column);
    headline_->setObjectName(QStringLiteral("settingsHeadline"));
    headline_->setFont(kit::font(TextStyle::titleMedium, 700));
    layout->addWidget(headline_);
    search_ = new QLineEdit(column);
    search_->setObjectName(QStringLiteral("settingsSearch"));
    kit::addSearchGlass(search_);
    layout->addWidget(search_);
    // Each change of the text goes through the whole rebuild(), yet of the three keys only the
    // sections' one contains the search, so typing leaves the drop-downs and the account block
    // alone.
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });

    QFrame *settingsCard = card(column);
    auto *cardLayout = new QVBoxLayout(settingsCard);
    // The pointers are taken by reference because the members have no value yet: the row's label
    // and field are made here and stored through them.
    auto addChoiceRow = [settingsCard, cardLayout](QLabel *&title, QComboBox *&field, const char *name) {
        auto *row = new QHBoxLayout;
        title = kit::plainLabel(settingsCard);
        field = new QComboBox(settingsCard);
        field->setObjectName(QString::fromLatin1(name));
        row->addWidget(title, 1);
        row->addWidget(field);
        cardLayout->addLayout(row);
    };
    addChoiceRow(languageTitle_, language_, "settingsLanguage");
    addChoiceRow(themeTitle_, theme_, "settingsTheme");
    biometric_ = new BiometricSettingTile(settingsCard);
    cardLayout->addWidget(biometric_);
    layout->addWidget(settingsCard);
    // activated reports a user's choice and not setCurrentIndex(), so filling the box does not
    // write the language back; refreshing_ guards the same thing once more. An item without data
    // would give an empty value, which is not passed on.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const QString value = language_->itemData(index).toString();
        Registry *registry = Registry::of(this);
        if (!refreshing_ && registry && !value.isEmpty())
            registry->read<ThemeProvider>()->setLanguage(value);
    });
    // The mode comes from the item's data, not from its place in the list.
    connect(theme_, &QComboBox::activated, this, [this](int index) {
        Registry *registry = Registry::of(this);
        if (!refreshing_ && registry && index >= 0)
            registry->read<ThemeProvider>()->setThemeMode(
                static_cast<AppThemeMode>(theme_->itemData(index).toInt()));
    });

    noMatch_ = kit::plainLabel(column);
    noMatch_->setObjectName(QStringLiteral("settingsNoMatch"));
    noMatch_->setAlignment(Qt::AlignCenter);
    layout->addWidget(noMatch_);
    // The sections have a box of their own so that clearing their layout spares the search field
    // and the no-match label, and so that sectionHeadings() and entryRows() search nothing else.
    sectionsBox_ = new QWidget(column);
    sectionsLayout_ = new QVBoxLayout(sectionsBox_);
    sectionsLayout_->setContentsMargins(0, 0, 0, 0);
    sectionsLayout_->setSpacing(10);
    layout->addWidget(sectionsBox_);
    accountHeading_ = kit::plainLabel(column);
    accountHeading_->setObjectName(QStringLiteral("settingsAccountHeading"));
    accountHeading_->setFont(kit::font(TextStyle::titleSmall, 700));
    layout->addWidget(accountHeading_);
    account_ = card(column);
    account_->setObjectName(QStringLiteral("accountDeletionBlock"));
    accountLayout_ = new QVBoxLayout(account_);
    layout->addWidget(account_);
    layout->addWidget(new BelvantorFooter(column));
    layout->addStretch(1);

    // No label text or drop-down choice is set above; that is rebuild()'s work, so the bindings
    // that call it follow after the widgets it writes to.
    watch<AuthProvider>(this, [this] { rebuild(); });
    // The keys hold no colours, while the account block writes colours into its style sheets. With
    // the appearance on System, a switch from light to dark leaves the keys equal, so they are
    // emptied first. A fresh key contains "|" and never equals an empty one, so all three parts
    // are built again.
    kit::bindTheme(this, [this] {
        shownChoices_.clear();
        shownSections_.clear();
        shownAccount_.clear();
        rebuild();
    });
}

// Without a registry or a theme provider the answer is Somali, the same fallback that rebuild()
// uses for its language key; the two must agree, or texts and keys would drift apart.
QString SettingsScreen::pick(const QString &so, const QString &en) const {
    Registry *registry = Registry::of(this);
    const ThemeProvider *theme = registry ? registry->read<ThemeProvider>() : nullptr;
    return theme && theme->language() == QLatin1String("en") ? en : so;
}

// Found by the object name that rebuildSections() sets; the two names must stay equal.
QList<QLabel *> SettingsScreen::sectionHeadings() const {
    return sectionsBox_->findChildren<QLabel *>(QStringLiteral("settingsSectionHeading"));
}

// The search goes through all levels, which it must: the rows are children of the card frames, not
// of the box itself.
QList<QPushButton *> SettingsScreen::entryRows() const {
    return sectionsBox_->findChildren<QPushButton *>(QStringLiteral("settingsEntry"));
}

// Meant to be called freely: the title, headline and placeholder are set each time, and the
// costlier parts are left alone while their keys are equal. A new input to one of those parts must
// also go into its key, or a change of it will not show.
void SettingsScreen::rebuild() {
    Registry *registry = Registry::of(this);
    const ThemeProvider *theme = registry ? registry->read<ThemeProvider>() : nullptr;
    const QString language = theme ? theme->language() : QStringLiteral("so");
    const bool owner = roleFromText(roleOf(this)) == Role::Owner;

    bar_->setParams({.title = appText(this, pick(QStringLiteral("Dejinta"), QStringLiteral("Settings")))});
    headline_->setText(appText(this, pick(QStringLiteral("Ganacsigaaga hal meel ka maamul"),
                                          QStringLiteral("Manage your business in one place"))));
    search_->setPlaceholderText(pick(QStringLiteral("Raadi dejinta"), QStringLiteral("Search settings")));

    const int themeMode = theme ? static_cast<int>(theme->themeMode()) : 0;
    // Somali with mode 0 gives "so|0". Filling a drop-down empties it first, which would disturb
    // one the user has open, hence the comparison.
    const QString choices = language + u'|' + QString::number(themeMode);
    if (choices != shownChoices_) {
        shownChoices_ = choices;
        rebuildChoices(language, themeMode);
    }

    // The sections, made anew from the table when the role, the search or the language changed.
    const QString role = roleOf(this);
    // For example "en|owner|tax". The search text stands last, so a "|" typed into it cannot be
    // taken for the border of another field.
    const QString sectionsShown = language + u'|' + role + u'|' + search_->text();
    if (sectionsShown != shownSections_) {
        shownSections_ = sectionsShown;
        rebuildSections(language, role);
    }

    const AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    const bool pending = auth && auth->currentUser().deletionPending;
    // An owner with nothing pending has "so|1|0|0". While a call runs it is "so|1|0|1", which
    // rebuilds the block with its row disabled; if the user record then says pending, "so|1|1|0"
    // brings the banner and the cancel row.
    const QString accountShown = QStringLiteral("%1|%2|%3|%4")
                                     .arg(language)
                                     .arg(int(owner))
                                     .arg(int(pending))
                                     .arg(int(deletionRunning_));
    if (accountShown != shownAccount_) {
        shownAccount_ = accountShown;
        rebuildAccountBlock(owner);
    }
}

void SettingsScreen::rebuildChoices(const QString &language, int themeMode) {
    // Marks the refill, so that the two choice handlers ignore whatever reaches them before the
    // flag is lowered at the end.
    refreshing_ = true;
    languageTitle_->setText(appText(this, pick(QStringLiteral("Luqadda"), QStringLiteral("Language"))));
    themeTitle_->setText(appText(this, pick(QStringLiteral("Muuqaalka"), QStringLiteral("Appearance"))));
    language_->clear();
    language_->addItem(appText(this, "Soomaali"), QStringLiteral("so"));
    language_->addItem(appText(this, "English"), QStringLiteral("en"));
    // A language other than "en" shows as Somali, in line with pick().
    language_->setCurrentIndex(language == QLatin1String("en") ? 1 : 0);
    theme_->clear();
    theme_->addItem(appText(this, pick(QStringLiteral("Qalabka"), QStringLiteral("System"))),
                    static_cast<int>(AppThemeMode::System));
    theme_->addItem(appText(this, pick(QStringLiteral("Cad"), QStringLiteral("Light"))),
                    static_cast<int>(AppThemeMode::Light));
    theme_->addItem(appText(this, pick(QStringLiteral("Madow"), QStringLiteral("Dark"))),
                    static_cast<int>(AppThemeMode::Dark));
    // The mode's number serves as the index here, so the items above must be added in the order of
    // AppThemeMode's values; otherwise the box would show another mode than the one in force.
    theme_->setCurrentIndex(themeMode);
    refreshing_ = false;
}

// Takes the role's entries through matching() and then sections(), and makes a heading and a card
// of rows for each group. With an empty search the no-match label stays hidden, as the shortest
// list still has four entries.
void SettingsScreen::rebuildSections(const QString &language, const QString &role) {
    kit::clearLayout(sectionsLayout_);
    const QList<SettingsEntry> found = matching(entries(role), search_->text());
    noMatch_->setText(appText(
        this, pick(QStringLiteral("Wax dejin ah lama helin"), QStringLiteral("No matching settings"))));
    noMatch_->setVisible(found.isEmpty());
    for (const SettingsSection &section : sections(found, language)) {
        auto *heading = kit::plainLabel(section.name, sectionsBox_);
        heading->setObjectName(QStringLiteral("settingsSectionHeading"));
        heading->setFont(kit::font(TextStyle::titleSmall, 700));
        sectionsLayout_->addWidget(heading);
        QFrame *rows = card(sectionsBox_);
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        for (const SettingsEntry &entry : section.entries) {
            QPushButton *row = settingsRow(
                entry.icon, language == QLatin1String("en") ? entry.titleEn : entry.titleSo, rows, true);
            row->setObjectName(QStringLiteral("settingsEntry"));
            // Keeps the Somali title on the row in both languages, so a row can be told apart
            // whatever text it shows.
            row->setProperty("titleSo", entry.titleSo);
            // A copy, because the entry belongs to a list that ends with the loop while the click
            // comes later.
            const std::function<QWidget *()> open = entry.open;
            // The page is made inside the check for a navigator, so without one no page is created
            // that nobody would own.
            connect(row, &QPushButton::clicked, this, [this, open] {
                if (Navigator *navigator = Navigator::of(this))
                    navigator->push(open());
            });
            rowsLayout->addWidget(row);
        }
        sectionsLayout_->addWidget(rows);
    }
}

// Shows one of two states, a banner with a cancel row or a single delete row. The members for
// these are QPointers, so they turn null when a later rebuild destroys the widgets.
void SettingsScreen::rebuildAccountBlock(bool owner) {
    accountHeading_->setVisible(owner);
    account_->setVisible(owner);
    accountHeading_->setText(
        appText(this, pick(QStringLiteral("Amniga akoonka"), QStringLiteral("Account security"))));
    // Cleared before the role is looked at, so an owner's rows do not stay behind when another
    // role signs in.
    kit::clearLayout(accountLayout_);
    if (!owner)
        return;
    Registry *registry = Registry::of(this);
    const AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    const ColorScheme &colors = kit::colors(this);
    if (auth && auth->currentUser().deletionPending) {
        banner_ = kit::plainLabel(appText(this, "⚠️ Akoonkaaga waxaa la tirtirayaa dhawaan."), account_);
        banner_->setObjectName(QStringLiteral("deletionBanner"));
        banner_->setAlignment(Qt::AlignCenter);
        banner_->setWordWrap(true);
        banner_->setFont(kit::font(TextStyle::bodyLarge, 700));
        banner_->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 12px; border-radius: 8px;")
                                   .arg(kit::css(colors.errorContainer), kit::css(colors.onErrorContainer)));
        accountLayout_->addWidget(banner_);
        cancelRow_ = settingsRow(kitIcon(KitIcon::close), appText(this, "Cancel Account Deletion"), account_);
        cancelRow_->setObjectName(QStringLiteral("cancelDeletionRow"));
        // Appended to the row's sheet instead of replacing it, which keeps the alignment and
        // padding from settingsRow().
        cancelRow_->setStyleSheet(cancelRow_->styleSheet() +
                                  QStringLiteral("QPushButton { color: #2e7d32; font-weight: bold; }"));
        cancelRow_->setEnabled(!deletionRunning_);
        connect(cancelRow_, &QPushButton::clicked, this, [this] { scope_.launch(runDeletionCall(false)); });
        accountLayout_->addWidget(cancelRow_);
    } else {
        deleteRow_ = settingsRow(kitIcon(KitIcon::deleteBin), appText(this, "Delete Account"), account_);
        deleteRow_->setObjectName(QStringLiteral("deleteAccountRow"));
        deleteRow_->setStyleSheet(
            deleteRow_->styleSheet() +
            QStringLiteral("QPushButton { color: %1; font-weight: bold; }").arg(kit::css(colors.error)));
        // The row stays visible but cannot be tapped during a call; the rebuild at the call's end
        // enables it again.
        deleteRow_->setEnabled(!deletionRunning_);
        connect(deleteRow_, &QPushButton::clicked, this, [this] { scope_.launch(confirmDeletion()); });
        accountLayout_->addWidget(deleteRow_);
    }
}

// Sends the request only after the dialog's own submit, which closes it with true. A dialog that
// ends without a result or with false leaves the account as it was.
QCoro::Task<> SettingsScreen::confirmDeletion() {
    auto *dialog = new DialogFrame({.title = QStringLiteral("Tirtir Akoonka"),
                                    .cancelLabel = QStringLiteral("Maya"),
                                    .routeName = QStringLiteral("accountDeletionDialog"),
                                    .destructive = true});
    dialog->setObjectName(QStringLiteral("accountDeletionDialog"));
    auto *text = kit::plainLabel(appText(this, "Miyaad hubtaa inaad rabto inaad tirtirto akoonkaaga? "
                                               "Waxaad haysataa 3 maalmood oo aad kaga noqon karto."),
                                 dialog);
    text->setWordWrap(true);
    dialog->header()->addWidget(text);
    dialog->setSubmit(QStringLiteral("Haa, Tirtir"), [dialog] { dialog->close(true); });
    QCoro::Task<Navigator::Result> shown = DialogFrame::show(this, dialog);
    const Navigator::Result result = co_await scope_(std::move(shown));
    if (!result || !result->toBool())
        co_return;
    // The flag is tested in there, after the dialog has closed, so a call begun in the meantime
    // stops this one.
    co_await runDeletionCall(true);
}

QCoro::Task<> SettingsScreen::runDeletionCall(bool request) {
    Registry *registry = Registry::of(this);
    AuthProvider *auth = registry ? registry->read<AuthProvider>() : nullptr;
    if (!auth || deletionRunning_)
        co_return;
    // One call at a time: a second tap while one runs would send the request again and contradict it.
    deletionRunning_ = true;
    // The raised flag alters the account key, so this call redraws the block with its row disabled
    // before the request starts.
    rebuild();
    // A QCoro task starts when its function is called, so the request is under way from here and
    // not from the wait below.
    QCoro::Task<QString> call = request ? auth->requestAccountDeletion() : auth->cancelAccountDeletion();
    const Attempted<QString> answer = co_await scope_.attempt(std::move(call));
    // Lowered after success and failure alike, and before rebuild(), which would otherwise draw
    // the row disabled again. That rebuild reads the pending state anew from the provider and so
    // picks the row that fits the outcome.
    deletionRunning_ = false;
    rebuild();
    if (answer)
        showGlobalSnackBar(*answer.value);
    else
        showGlobalSnackBar(failureText(answer.failure, ExceptionPrefix::leading), true);
}
