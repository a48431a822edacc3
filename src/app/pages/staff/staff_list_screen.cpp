/*
 * Shows the staff with their balances and leads from a row to editing, the statement or a payment.
 * The wallet provider holds the rows, and redraw() rebuilds the page from it whenever a watched
 * provider it draws from or the theme changes. A search, a branch choice or the return from an
 * opened page runs loadData(), which numbers its runs so that an overtaken one cannot end the
 * loading state. The role decides what is offered: the owner gets the branch filter, payroll,
 * adding, editing and paying, while other roles stay with one branch.
 */
#include "pages/staff/staff_list_screen.h"

#include "core/localization.h"
#include "core/money.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/finance/wallet_provider.h"
#include "data/settings/user.h"
#include "data/settings/user_provider.h"
#include "pages/finance/finance_keys.h"
#include "pages/production/production_keys.h"
#include "pages/staff/staff_icons.h"
#include "pages/staff/staff_keys.h"
#include "ui/binding/session_open.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/dialogs/sheet_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/combo_wheel.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_page_shell.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// A row of the list: `content` at most the page's content width, centred.
QWidget *centredRow(QWidget *content) {
    // The content has the stretch and the sides have none, so it takes the whole width up to its
    // maximum, and what is left over then goes to both sides equally. The layout makes the row the
    // content's parent, which rowSections() relies on.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addStretch(0);
    content->setMaximumWidth(StaffListScreen::maxContentWidth);
    layout->addWidget(content, 1);
    layout->addStretch(0);
    return row;
}

} // namespace

// The position in this list is the category id in the payment dialog. showPaymentDialog() numbers
// the entries by it and payout() looks the value up again, so both must read the same list.
const QList<StaffListScreen::Category> &StaffListScreen::categories() {
    static const QList<Category> list{{"Biil", "Biil", "Allowance"},
                                      {"Mushaar", "Mushaar", "Salary"},
                                      {"Guno", "Guno", "Bonus"},
                                      {"Advance", "Advance", "Advance"}};
    return list;
}

// Builds the widgets once, without most of their texts; redraw() fills those in, since they depend
// on the language and the data. The providers are watched after the widgets exist because their
// callbacks draw into them.
StaffListScreen::StaffListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StaffListScreen"));
    kit::markAsPage(this);
    setFocusPolicy(Qt::StrongFocus);

    // The header: the total, the count and the branch.
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *walletIcon = new QLabel(header);
    walletIcon->setObjectName(QStringLiteral("staff-header-icon"));
    titleRow->addWidget(walletIcon);
    heading_ = kit::plainLabel(header);
    heading_->setObjectName(QStringLiteral("staff-heading"));
    titleRow->addWidget(heading_, 1);
    column->addLayout(titleRow);
    note_ = kit::plainLabel(header);
    note_->setObjectName(QStringLiteral("staff-note"));
    note_->setWordWrap(true);
    column->addWidget(note_);
    total_ = kit::plainLabel(header);
    total_->setObjectName(QStringLiteral("staff-total"));
    column->addWidget(total_);
    count_ = kit::plainLabel(header);
    count_->setObjectName(QStringLiteral("staff-count"));
    column->addWidget(count_);
    // The drop-down itself is missing here, because rebuildBranchBox() creates it and replaces it
    // as the filter changes.
    branchRow_ = new QWidget(header);
    auto *branchLayout = new QVBoxLayout(branchRow_);
    branchLayout->setContentsMargins(0, 4, 0, 0);
    branchLayout->setSpacing(4);
    branchLabel_ = kit::plainLabel(branchRow_);
    branchLayout->addWidget(branchLabel_);
    column->addWidget(branchRow_);
    branchLine_ = kit::plainLabel(header);
    branchLine_->setObjectName(QStringLiteral("staff-branch-line"));
    column->addWidget(branchLine_);

    // Under the search: the shortcuts and the failure of the last load.
    auto *filters = new QWidget;
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    filterColumn->setSpacing(8);
    shortcuts_ = new QWidget(filters);
    auto *shortcutRow = new QHBoxLayout(shortcuts_);
    shortcutRow->setContentsMargins(0, 0, 0, 0);
    shortcutRow->setSpacing(8);
    quickWork_ = kit::outlinedButton(QString(), staff_icons::work(), shortcuts_);
    quickWork_->setObjectName(QStringLiteral("staff-quick-work"));
    connect(quickWork_, &QPushButton::clicked, this,
            [this] { scope_.launch(openAndReload(PageCatalogue::make(pages::QuickWork{}))); });
    shortcutRow->addWidget(quickWork_);
    payroll_ = kit::outlinedButton(QString(), kitIcon(KitIcon::money), shortcuts_);
    payroll_->setObjectName(QStringLiteral("staff-payroll"));
    connect(payroll_, &QPushButton::clicked, this,
            [this] { scope_.launch(openAndReload(PageCatalogue::make(pages::Payroll{}))); });
    shortcutRow->addWidget(payroll_);
    shortcutRow->addStretch(1);
    filterColumn->addWidget(shortcuts_);
    notice_ = new FormNotice({.icon = kitIcon(KitIcon::info)}, filters);
    notice_->setObjectName(QStringLiteral("staff-error"));
    filterColumn->addWidget(notice_);

    // Under the rows: the next page.
    footer_ = new QWidget;
    auto *footerRow = new QHBoxLayout(footer_);
    footerRow->setContentsMargins(0, 0, 0, 0);
    loadMore_ = kit::outlinedButton(QString(), kitIcon(KitIcon::expandMore), footer_);
    loadMore_->setObjectName(QStringLiteral("staff-load-more"));
    connect(loadMore_, &QPushButton::clicked, this, [this] {
        if (WalletProvider *wallet = wallet_)
            scope_.launch(wallet->loadMoreStaffBalances());
    });
    footerRow->addStretch(1);
    footerRow->addWidget(loadMore_);
    footerRow->addStretch(1);

    ListPageShell::Params params = ListPageShell::settingsDefaults();
    params.header = header;
    params.filters = filters;
    params.searchDelayMs = searchDelayMs;
    params.emptyIcon = kitIcon(KitIcon::people);
    // The page is created at the press, and the list is read again after it closes.
    params.onAdd = [this] {
        scope_.launch(
            openAndReload(PageCatalogue::make(pages::AddEditUser{}, QStringLiteral("Shaqaale cusub"))));
    };
    params.addIcon = kitIcon(KitIcon::add);
    params.addLabel = QStringLiteral("Shaqaale cusub");
    params.searchLabel = QStringLiteral("Raadi shaqaale");
    params.clearLabel = QStringLiteral("Nadiifi");
    shell_ = new ListPageShell(std::move(params), nullptr, this);
    shell_->setObjectName(QStringLiteral("staff-list"));
    shell_->searchField()->setObjectName(QStringLiteral("staff-search"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(shell_);
    // Kept hidden as a child of the page until redraw() finds that the owner is signed in and puts
    // it into the app bar.
    filter_ = kit::iconButton(staff_icons::filter(), QString(), this);
    filter_->setObjectName(QStringLiteral("staff-filter"));
    filter_->hide();
    connect(filter_, &QToolButton::clicked, this, [this] { scope_.launch(showBranchFilter()); });

    wallet_ = watch<WalletProvider>(this, [this] { redraw(); });
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    // Nothing on the page is drawn from the finance data, so the callback is empty. The pointer is
    // needed to refresh the accounts around a payment.
    finance_ = watch<FinanceProvider>(this, [this] {});
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    kit::bindTheme(this, [this] { redraw(); });
    ListPageShell::Loads loads;
    // The search text handed over is ignored, as loadData() reads it from the shell itself. That
    // way a reload after a branch change or a closed page uses the same search.
    loads.reload = [this](QString) { return loadData(); };
    shell_->bind(std::move(loads));
    redraw();
}

// A search still waiting out its delay is cancelled, so it does not fire while the page is being
// destroyed.
StaffListScreen::~StaffListScreen() { shell_->cancelPendingSearch(); }

void StaffListScreen::setClock(std::shared_ptr<OneShotClock> clock) { shell_->setClock(std::move(clock)); }

// Any language other than "en" gets the Somali text.
QString StaffListScreen::pair(const char *somali, const char *english) const {
    return QString::fromUtf8(currentLanguage(this) == u"en" ? english : somali);
}

// Searches the direct children alone, which is where centredRow() puts a row's section, so a
// section nested deeper is not counted. Rows the shell has not built yet are absent from the
// result.
QList<FormSection *> StaffListScreen::rowSections() const {
    QList<FormSection *> sections;
    for (QWidget *row : shell_->builtRows())
        if (auto *section = row->findChild<FormSection *>(QString(), Qt::FindDirectChildrenOnly))
            sections.append(section);
    return sections;
}

// Reads the branches if they are needed and then the balances for the current filter and search.
// The run takes a number first: if run 1 is waiting when run 2 starts, run 1 finds 2 in
// loadGeneration_ and leaves the loading flag to run 2. Without a session or a wallet it reads
// nothing and just ends the loading state.
QCoro::Task<> StaffListScreen::loadData() {
    if (scope_.isClosed())
        co_return;
    const int generation = ++loadGeneration_;
    isLoading_ = true;
    redraw();
    WalletProvider *wallet = wallet_;
    BranchProvider *branches = branches_;
    if (sessionOpenFor(this) && wallet) {
        // The owner's drop-down lists every branch; anyone else's line names their own branch, which
        // the service lets them read.
        const bool owner = signedInUser(auth_).isOwner();
        // The owner needs the list when it is empty, the others when their own branch has no name
        // in it yet. Later loads skip the request once that is satisfied.
        const bool wanted =
            branches && (owner ? branches->branches().isEmpty()
                               : branchId_ && !branchNameOf(branches->branches(), *branchId_));
        if (wanted) {
            QCoro::Task<> read = branches->fetchBranches();
            co_await scope_(std::move(read));
        }
        if (generation != loadGeneration_)
            co_return; // the newer load clears the flag
        // The filter and the search text are taken here, after the first wait, so a text typed
        // meanwhile is already included.
        QCoro::Task<> balances = wallet->fetchStaffBalances(branchId_, shell_->searchText().trimmed());
        co_await scope_(std::move(balances));
    }
    // Just the newest run ends the loading state; an older one that finishes late would otherwise
    // show the list as loaded while a request is still out.
    if (generation == loadGeneration_) {
        isLoading_ = false;
        redraw();
    }
}

// Marks the filter as set, so that redraw() does not put the role's default over it. A waiting
// search is cancelled because the load started here already carries the current text and would
// otherwise be followed by a second one. The redraw comes first to show the new filter before its
// rows arrive.
void StaffListScreen::setBranchFilter(std::optional<qint64> branchId) {
    branchId_ = branchId;
    branchSet_ = true;
    shell_->cancelPendingSearch();
    redraw();
    scope_.launch(loadData());
}

// Offers the branches in a bottom sheet, to the owner alone. It works from the branches already
// loaded and does not request them.
QCoro::Task<> StaffListScreen::showBranchFilter() {
    Navigator *navigator = Navigator::of(this);
    const BranchProvider *branches = branches_;
    if (!navigator || !signedInUser(auth_).isOwner())
        co_return;
    const ColorScheme &c = kit::colors(this);
    auto *sheet = new SheetFrame({.title = QStringLiteral("Dooro Laanta"), .margins = {8, 16, 8, 16}});
    sheet->setObjectName(QStringLiteral("staff-branch-sheet"));
    kit::styleLabel(sheet->titleLabel(), c.onSurface, kit::fontOfSize(17, 700));
    // The sheet's buttons outlive this call's locals, and the page or the navigator may be gone
    // when one is pressed, so the click handlers hold guarded pointers and their own copy of the
    // id.
    const QPointer<StaffListScreen> self(this);
    const QPointer<Navigator> nav(navigator);
    const auto entry = [&](const QString &text, std::optional<qint64> id) {
        // The comparison covers the case without a filter too: two empty optionals are equal, so
        // the entry for all branches gets the tick then.
        QPushButton *button = kit::textButton(text, branchId_ == id ? staff_icons::tick() : QIcon(), sheet,
                                              &ColorScheme::onSurface);
        button->setObjectName(id ? QStringLiteral("staff-sheet-branch-%1").arg(*id)
                                 : QStringLiteral("staff-sheet-all"));
        button->setLayoutDirection(Qt::RightToLeft); // the tick after the name
        // The sheet is closed first and the filter applied afterwards, so the reload starts with
        // the list back in front.
        connect(button, &QPushButton::clicked, sheet, [self, nav, id] {
            if (nav)
                nav->pop();
            if (self)
                self->setBranchFilter(id);
        });
        sheet->addRow(button);
    };
    entry(appText(this, QStringLiteral("Dhamaan Laamaha")), std::nullopt);
    if (branches)
        for (const Branch &branch : branches->branches())
            entry(branch.name, branch.id);
    BottomSheetSettings settings;
    settings.name = QStringLiteral("staff-branch-sheet");
    QCoro::Task<Navigator::Result> shown = SheetFrame::show(navigator, sheet, std::move(settings));
    (void)co_await scope_(std::move(shown));
}

// Keeps the drop-down if it was built for the current filter and holds enough entries, and
// otherwise replaces it. With three branches loaded 4 entries are expected, so a box built before
// they arrived, with just the entry for all, is built again.
void StaffListScreen::rebuildBranchBox() {
    // Built afresh whenever the filter changes, so that it always shows the filter in force.
    if (branchBox_ && boxBuilt_ && boxBranch_ == branchId_) {
        const BranchProvider *branches = branches_;
        const int expected = 1 + (branches ? static_cast<int>(branches->branches().size()) : 0);
        if (branchBox_->count() >= expected)
            return;
    }
    delete branchBox_;
    branchBox_ = new QComboBox(branchRow_);
    kit::keepWheelForScrolling(branchBox_);
    branchBox_->setObjectName(QStringLiteral("staff-branch-") +
                              (branchId_ ? QString::number(*branchId_) : QStringLiteral("all")));
    // This entry carries no data, which is how the handler below tells it from a branch.
    branchBox_->addItem(pair("Dhammaan laamaha", "All branches"));
    bool known = false;
    const BranchProvider *branches = branches_;
    if (branches)
        for (const Branch &branch : branches->branches())
            known = known || (branchId_ && branch.id == *branchId_);
    // A filter on a branch that is not in the list gets an entry of its own, such as "Branch 7",
    // so the box does not fall back to showing all branches while the rows are limited to one.
    if (branchId_ && !known)
        branchBox_->addItem(pair("Laan", "Branch") + u' ' + QString::number(*branchId_), *branchId_);
    if (branches)
        for (const Branch &branch : branches->branches())
            branchBox_->addItem(branch.name, branch.id);
    // findData() gives -1 for an id it does not find, and the lower bound turns that into the
    // first entry.
    branchBox_->setCurrentIndex(branchId_ ? std::max(0, branchBox_->findData(*branchId_)) : 0);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so
    // building the box does not start a load.
    connect(branchBox_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = branchBox_->itemData(index);
        const std::optional<qint64> chosen =
            id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        // The change is queued because setBranchFilter() redraws, and that deletes this very box.
        // Run directly, it would destroy the box in the middle of its own signal. Choosing the
        // filter already in force does nothing.
        if (chosen != branchId_)
            QMetaObject::invokeMethod(
                this, [this, chosen] { setBranchFilter(chosen); }, Qt::QueuedConnection);
    });
    static_cast<QVBoxLayout *>(branchRow_->layout())->addWidget(branchBox_);
    boxBranch_ = branchId_;
    boxBuilt_ = true;
}

// Brings the texts, colours, visibility and rows in line with the providers and the page's own
// flags. It can run before anyone is signed in or a provider is there: a missing wallet reads as a
// zero total, no rows and no failure.
void StaffListScreen::redraw() {
    const ColorScheme &c = kit::colors(this);
    const AuthProvider *auth = auth_;
    const SessionUser user = signedInUser(auth);
    const bool owner = user.isOwner();
    const bool manager = owner || user.role == Role::BranchManager;
    // The default filter is set once, when a signed-in user is first seen, so later notifications
    // do not undo the owner's choice. The owner starts with all branches; others get the selected
    // branch or, if there is none, the one on their user record.
    if (!branchSet_ && auth && auth->isSignedIn()) {
        // Every role but the owner keeps its own branch.
        branchId_ =
            owner ? std::nullopt : (auth->selectedBranchId() ? auth->selectedBranchId() : user.branchId);
        branchSet_ = true;
    }
    const WalletProvider *wallet = wallet_;
    const BranchProvider *branches = branches_;

    shell_->setTitle(pair("Shaqaalaha", "Staff pay"));
    shell_->refreshButton()->setToolTip(pair("Cusbooneysii", "Refresh"));
    shell_->refreshButton()->setEnabled(!isLoading_);
    heading_->setText(pair("Haraaga shaqaalaha", "Staff balances"));
    kit::styleLabel(heading_, c.onSurface, kit::fontOfSize(17, 700));
    // The icon is found by its object name, as the constructor keeps no member for it, and it is
    // coloured again here to follow the theme.
    heading_->parentWidget()
        ->findChild<QLabel *>(QStringLiteral("staff-header-icon"))
        ->setPixmap(kit::tinted(kitIcon(KitIcon::wallet), 24, c.primary, devicePixelRatioF()));
    note_->setText(pair("Haraagu waa xisaab gudaha nidaamka ah. Lacag-bixinta adiga ayaa xaqiijinaya.",
                        "Balances are internal records. Payments require your confirmation."));
    kit::styleLabel(note_, c.onSurfaceVariant, kit::fontOfSize(13));
    total_->setText(QStringLiteral("$") + (wallet ? wallet->staffTotal() : Money()).text());
    kit::styleLabel(total_, c.primary, kit::fontOfSize(30, 800));
    count_->setText(QString::number(wallet ? wallet->staffCount() : 0) + u' ' +
                    pair("shaqaale liiskan ku jira", "staff in this list"));
    kit::styleLabel(count_, c.onSurfaceVariant, kit::fontOfSize(14));

    branchRow_->setVisible(owner);
    if (owner) {
        branchLabel_->setText(pair("Laanta", "Branch"));
        kit::styleLabel(branchLabel_, c.onSurfaceVariant, kit::fontOfSize(13));
        rebuildBranchBox();
    }
    QString line;
    // Until the name is loaded the line shows the id, such as "Branch 7". loadData() requests the
    // branches for this case.
    if (!owner && branchId_) {
        const std::optional<QString> name =
            branches ? branchNameOf(branches->branches(), *branchId_) : std::nullopt;
        line = name ? *name : pair("Laan", "Branch") + u' ' + QString::number(*branchId_);
    }
    branchLine_->setText(line);
    branchLine_->setVisible(!line.isEmpty());
    kit::styleLabel(branchLine_, c.onSurface, kit::fontOfSize(14, 600));

    filter_->setToolTip(pair("Kala saar laamaha", "Filter branches"));
    // The owner's filter button stands in the bar; other roles have none.
    if (PageAppBar::Params bar = shell_->appBar()->params(); owner && !bar.actions.contains(filter_)) {
        // The check for the button above keeps repeated redraws from adding it more than once.
        bar.actions.prepend(filter_);
        shell_->appBar()->setParams(bar);
    }

    // The shortcuts are for the owner and the branch manager, and payroll within them is for the
    // owner alone.
    shortcuts_->setVisible(manager);
    quickWork_->setText(pair("Xilsaar / dhammee shaqo", "Assign / complete work"));
    payroll_->setText(pair("Mushaarka billaha", "Monthly payroll"));
    payroll_->setVisible(owner);
    const std::optional<QString> failure = wallet ? wallet->errorMessage() : std::nullopt;
    notice_->setParams(
        {.message = failure ? appErrorText(this, *failure) : QString(), .icon = kitIcon(KitIcon::info)});
    // The notice also appears above rows that are still there, so a failed reload is told although
    // older balances remain in view.
    notice_->setVisible(failure.has_value());

    // More pages exist from page 1 up to the one before the last: 1 of 3 shows the button, 3 of 3
    // hides it, and so does page 0.
    const bool hasMore = wallet && wallet->currentPage() > 0 && wallet->currentPage() < wallet->lastPage();
    const bool loadingMore = wallet && wallet->isLoadingMore();
    loadMore_->setText(pair("Soo rar kuwo kale", "Load more staff"));
    loadMore_->setEnabled(!loadingMore);
    loadMore_->setIcon(loadingMore ? QIcon() : kitIcon(KitIcon::expandMore));
    loadMore_->setVisible(hasMore);

    const QList<StaffBalance> rows = wallet ? wallet->staffBalances() : QList<StaffBalance>();
    ListPageShell::State state;
    state.loading = isLoading_;
    state.loadingMore = loadingMore;
    state.hasMore = hasMore;
    // A failed read with no rows shows the failure in place of the list, never as "no staff".
    state.error = failure && rows.isEmpty() ? *failure : QString();
    ListPageShell::WidgetRows widgetRows;
    widgetRows.count = static_cast<int>(rows.size());
    widgetRows.emptyText = pair("Lama helin shaqaale. Beddel raadinta ama laanta.",
                                "No staff found. Change the search or branch.");
    // The function holds its own copies of the rows and the role, so a row built later still
    // matches the count given to the shell. An index outside the list gives no widget.
    widgetRows.builder = [this, rows, owner](int index) -> QWidget * {
        return index >= 0 && index < rows.size() ? rowSection(rows.at(index), owner) : nullptr;
    };
    widgetRows.footer = footer_; // the shell deletes a footer it is no longer given

    shell_->setWidgetRows(std::move(widgetRows), state);
    shell_->setAddLabel(pair("Shaqaale cusub", "New staff"));
    // The button is null-checked because the shell may have none; just the owner sees it.
    if (shell_->addButton())
        shell_->addButton()->setVisible(owner);
}

// Builds one row's section with its balance and actions. The statement is offered to all roles,
// editing and paying to the owner alone. The handlers capture a copy of the row, so a press works
// with the data it was drawn from even if the wallet's list has been replaced. The object names
// carry the row's id to tell the buttons of different rows apart.
QWidget *StaffListScreen::rowSection(const StaffBalance &row, bool owner) {
    const ColorScheme &c = kit::colors(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *balance =
        kit::plainLabel(pair("Haraaga", "Balance") + QStringLiteral(": $") + row.balance.text(), body);
    balance->setObjectName(QStringLiteral("staff-balance"));
    // Below zero the balance takes the error colour; zero itself still counts as normal.
    kit::styleLabel(balance, row.balance < Money() ? c.error : c.primary, kit::fontOfSize(20, 700));
    column->addWidget(balance);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (owner) {
        QPushButton *edit = kit::outlinedButton(pair("Sax", "Edit"), kitIcon(KitIcon::edit), body);
        edit->setObjectName(QStringLiteral("edit-staff-%1").arg(row.id));
        connect(edit, &QPushButton::clicked, this, [this, row] { scope_.launch(editUser(row)); });
        buttons->addWidget(edit);
    }
    QPushButton *statement =
        kit::outlinedButton(pair("Warbixin", "Statement"), kitIcon(KitIcon::receipt), body);
    statement->setObjectName(QStringLiteral("statement-staff-%1").arg(row.id));
    connect(statement, &QPushButton::clicked, this, [this, row] { scope_.launch(openStatement(row)); });
    buttons->addWidget(statement);
    if (owner) {
        QPushButton *pay = kit::outlinedButton(pair("Bixi", "Pay"), kitIcon(KitIcon::money), body);
        pay->setObjectName(QStringLiteral("pay-staff-%1").arg(row.id));
        connect(pay, &QPushButton::clicked, this, [this, row] { scope_.launch(showPaymentDialog(row)); });
        buttons->addWidget(pay);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    // A name of nothing but spaces shows as a dash, so the section keeps a visible title.
    const QString name = row.fullName.trimmed().isEmpty() ? QStringLiteral("—") : row.fullName;
    auto *section = new FormSection(
        {.title = name, .subtitle = row.role, .icon = kitIcon(KitIcon::person), .child = body});
    section->setObjectName(QStringLiteral("staff-%1").arg(row.id));
    return centredRow(section);
}

// Takes over the page it is given: the navigator receives it, or it is deleted here if there is no
// navigator, since nobody else would free it. After the push completes the list is read again
// whatever the result was, because balances or names may have changed meanwhile.
QCoro::Task<> StaffListScreen::openAndReload(QWidget *page) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        co_return;
    }
    QCoro::Task<Navigator::Result> opened = navigator->push(page);
    (void)co_await scope_(std::move(opened));
    co_await loadData();
}

// The row holds a balance and not the full user record, so the record is fetched first and the
// form is opened with it. The row is taken by value, since a coroutine keeps its own copy across
// waits while a reference could dangle.
QCoro::Task<> StaffListScreen::editUser(StaffBalance row) {
    Registry *registry = Registry::of(this);
    UserProvider *users = registry ? registry->read<UserProvider>() : nullptr;
    // One read at a time, for all rows together: a second press while the first is waiting would
    // otherwise open two forms.
    if (!users || openingEdit_)
        co_return;
    openingEdit_ = true;
    QCoro::Task<UserProvider::UserRead> reading = users->fetchUser(row.id);
    const UserProvider::UserRead read = co_await scope_(std::move(reading));
    openingEdit_ = false;
    // No form is opened without a record. The failure's own text goes into the message, or a
    // general one if it is empty.
    if (!read.user) {
        const QString failure = read.failure.isEmpty() ? QStringLiteral("Cilad ayaa dhacday.") : read.failure;
        showGlobalSnackBar(composedText(QStringLiteral("Cilad xogta shaqaalaha: {v0}"), {failure}), true);
        co_return;
    }
    QWidget *form = PageCatalogue::make(pages::AddEditUser{*read.user}, QStringLiteral("Sax"));
    QCoro::Task<> opened = openAndReload(form);
    co_await std::move(opened);
}

// Opens the statement for the row's user id. The name is passed along for the page, with "Worker"
// in place of an empty one.
QCoro::Task<> StaffListScreen::openStatement(StaffBalance row) {
    const QString name = row.fullName.isEmpty() ? QStringLiteral("Worker") : row.fullName;
    // Made before the wait: a braced key inside the awaited expression would be destroyed twice.
    const pages::StaffStatement key{row.id, name};
    QWidget *statement = PageCatalogue::make(key, QStringLiteral("Warbixin"));
    QCoro::Task<> opened = openAndReload(statement);
    co_await std::move(opened);
}

// Prepares the payment dialog for one member of staff and hands it payout() as the sender. The
// role and the session are checked again here, as they may have changed since the row was drawn.
QCoro::Task<> StaffListScreen::showPaymentDialog(StaffBalance row) {
    FinanceProvider *finance = finance_;
    if (!signedInUser(auth_).isOwner() || !sessionOpenFor(this))
        co_return;
    // The balances of the accounts offered are read afresh.
    if (finance)
        scope_.launch(finance->fetchAccounts());
    AccountPaymentDialog::Params params;
    params.title = pair("Lacag sii", "Pay") + QStringLiteral(": ") + row.fullName;
    params.amountLabel = pair("Qadarka (USD)", "Amount (USD)");
    params.categoryLabel = pair("Nooca lacagta", "Payment category");
    // The index becomes the category id that payout() translates back; the preselected 0 is the
    // first entry, "Biil".
    for (qsizetype i = 0; i < categories().size(); ++i)
        params.categories.append({i, pair(categories().at(i).somali, categories().at(i).english)});
    params.category = 0;
    params.accountLabel = pair("Koontada laga bixinayo", "Payment account");
    params.noAccountsText =
        pair("Laantan ma laha koonto shaqaynaysa.", "This branch has no active accounts.");
    params.accountMissingText = pair("Dooro koontada lacagta.", "Choose a payment account.");
    params.amountInvalidText = pair("Geli lacag sax ah.", "Enter a valid amount.");
    params.noteLabel = pair("Faahfaahin (ikhtiyaari)", "Note (optional)");
    // The text is made in advance so that the function below holds a plain string and does not
    // need the page.
    const QString today = pair("Taariikhda: maanta", "Payment date: today");
    params.dateText = [today](std::optional<QDate> chosen) {
        return chosen ? QStringLiteral("Taariikhda: ") + chosen->toString(QStringLiteral("yyyy-MM-dd"))
                      : today;
    };
    params.firstDate = QDate(2020, 1, 1);
    params.lastDate = QDate::currentDate();
    params.confirmText = pair("Xaqiiji", "Confirm payment");
    params.cancelText = pair("Ka noqo", "Cancel");
    // The branch of the paid member counts here, not the list's filter, which for the owner may be
    // all branches.
    params.branchId = row.branchId;
    params.checks = AccountPaymentDialog::Checks::accountFirst;
    params.dismissible = false;
    params.routeName = QStringLiteral("staff-pay-dialog");
    const QPointer<StaffListScreen> self(this);
    // The dialog may still call the sender when the page is gone; the guarded pointer then ends
    // the payment without sending anything.
    AccountPaymentDialog::Sender send = [self, row](AccountPayment payment) {
        if (!self)
            return AccountPaymentDialog::ended();
        return self->payout(row, std::move(payment));
    };
    QCoro::Task<bool> asked = AccountPaymentDialog::ask(this, std::move(params), std::move(send));
    (void)co_await scope_(std::move(asked));
}

// Sends one payment and tells the dialog how it ended: closed when there is no wallet or amount,
// failed with the outcome's text, or moved once it is saved. Both arguments are taken by value
// because they are used across the wait.
QCoro::Task<AccountPaymentEnd> StaffListScreen::payout(StaffBalance row, AccountPayment payment) {
    WalletProvider *wallet = wallet_;
    if (!wallet || !payment.amount)
        co_return AccountPaymentEnd::closed();
    // Without a chosen category the first one is used. What is sent is the entry's value, not the
    // translated label the user saw.
    const QString category =
        QString::fromUtf8(categories().value(static_cast<int>(payment.category.value_or(0))).value);
    // A chosen day goes out as text such as 2024-03-05. Without one no date is passed, which is
    // the case the dialog labels as today.
    const std::optional<QString> day =
        payment.date ? std::optional<QString>(payment.date->toString(QStringLiteral("yyyy-MM-dd")))
                     : std::nullopt;
    QCoro::Task<WriteOutcome> sent =
        wallet->payoutWorker(row.id, *payment.amount, payment.accountId, category, payment.note, day);
    const WriteOutcome paid = co_await scope_(std::move(sent));
    if (!paid.isSaved())
        co_return AccountPaymentEnd::failed(paid.text);
    showGlobalSnackBar(pair("Lacag bixinta waa la keydiyay.", "Staff payment recorded."));
    // The payment changed an account's balance, so the accounts are read again. This runs on its
    // own and does not delay the dialog's answer.
    if (FinanceProvider *finance = finance_)
        scope_.launch(finance->fetchAccounts());
    co_return AccountPaymentEnd::moved();
}
