/*
 * Shows the expenses held by the provider as a searchable list, with a branch filter for the
 * owner, and runs the view, edit and delete of a row. reload asks the provider to fetch; refresh,
 * called when the provider changes, hands its rows to the search, and applySearch puts the
 * matching ones into the model. Typing a search works on the rows already held, while choosing a
 * branch fetches again. Flags shared by these methods keep the screen's fetches to one at a time
 * and stop a second deletion while one runs.
 */
#include "pages/finance/expense_list_screen.h"

#include "core/action_keys.h"
#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/finance/expense_provider.h"
#include "pages/finance/expense_support.h"
#include "pages/finance/finance_keys.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/choice_field.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Texts with placeholders are made outside the coroutines: GCC 12 miscompiles a braced list there.
QString expenseDeleteQuestion(const QObject *context, const QString &category) {
    return appText(context, QStringLiteral("Ma hubtaa inaad rabto inaad tirtirto kharashkan ({category})?"),
                   {{QStringLiteral("category"), category}});
}

QString expenseFailureMessage(const QObject *context, std::exception_ptr failure) {
    return appText(context, QStringLiteral("Cilad: {v0}"),
                   {{QStringLiteral("v0"), failureText(failure, ExceptionPrefix::kept)}});
}

} // namespace

// The category is stored as source text and translated for display. An expense that came without
// its branch shows "N/A".
RecordCard ExpenseListItem::card(const QObject *context, const OperationalExpense &expense) {
    RecordCard card;
    card.title = appText(context, expense.category);
    card.avatarIcon = kitIcon(KitIcon::receipt);
    card.lines.append({QIcon(), expense.branch ? expense.branch->name : QStringLiteral("N/A")});
    card.trailingText = format::money(expense.amount);
    card.hasMenu = true;
    card.menuTip = appText(context, QStringLiteral("Waxqabadyo"));
    return card;
}

RecordCardBadge ExpenseListItem::badge(const OperationalExpense &expense) {
    return {expense_pages::shownDay(expense.expenseDate), expense_pages::calendarIcon(),
            BusinessTone::neutral};
}

// QList shares its data between copies, so the same data pointer and size mean the provider's list
// has not changed and the search texts still fit. rows_ holds its own reference, so a change on
// the provider's side moves to a new buffer and is noticed. This matters because refresh also runs
// for mere changes of the loading state.
void ExpenseSearch::setRows(const QObject *context, const QList<OperationalExpense> &rows) {
    if (rows.constData() == rows_.constData() && rows.size() == rows_.size())
        return;
    rows_ = rows;
    retranslate(context);
}

// Fills texts_ in the order of rows_, because matching pairs the two by index. The texts are made
// with the context's translation, so this has to run again after a change of language.
void ExpenseSearch::retranslate(const QObject *context) {
    texts_.clear();
    texts_.reserve(rows_.size());
    // Iterating rows_ as const keeps it from detaching. A detached copy would have another data
    // pointer, and setRows would then take unchanged rows for new ones.
    for (const OperationalExpense &expense : std::as_const(rows_))
        texts_.append(expense_pages::searchText(context, expense));
}

// The query is trimmed and lowered, so "  Kir " searches for "kir". contains is case-sensitive, so
// the stored texts have to be lower case as well. A blank query returns all the rows.
QList<OperationalExpense> ExpenseSearch::matching(const QString &query) const {
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return rows_;
    QList<OperationalExpense> kept;
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (texts_.at(i).contains(wanted))
            kept.append(rows_.at(i));
    return kept;
}

ExpenseListScreen::ExpenseListScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("expenseListScreen"));
    kit::markAsPage(this);
    model_ = new RecordListModel<OperationalExpense>(
        [this](const OperationalExpense &expense) { return ExpenseListItem::card(this, expense); }, this);
    // Must agree with ExpenseListItem::card, which appends one line to each card.
    model_->setLineCount([](const OperationalExpense &) { return 1; });
    model_->setBadge(ExpenseListItem::badge);

    auto *filters = new QWidget;
    auto *filterLayout = kit::column(filters);
    branchFilter_ = kit::named(new AppChoiceField({}, filters), "expenseBranchFilter");
    filterLayout->addWidget(branchFilter_);
    // The chosen entry becomes an optional branch, where nullopt means no filter by branch.
    connect(branchFilter_, &AppChoiceField::chosen, this,
            [this](qint64 entry) { setBranchFilter(filteredBranch(entry)); });

    ListPageShell::Params params;
    params.title = QStringLiteral("Diiwaanka Kharashyada");
    params.searchHint = QStringLiteral("Raadi kharash...");
    params.emptyText = QStringLiteral("Lama helin wax kharash ah.");
    params.emptyIcon = kitIcon(KitIcon::receipt);
    params.addLabel = QStringLiteral("Kharash Cusub");
    params.addIcon = kitIcon(KitIcon::add);
    params.onAdd = [this] { scope_.launch(edit(std::nullopt)); };
    params.retryLabel = QStringLiteral("Isku day mar kale");
    // The search runs on the page at every keystroke; nothing is sent.
    params.onSearchEdited = [this](const QString &text) {
        // The query is kept in a member, so that rows arriving later are filtered by the same
        // search.
        query_ = text.trimmed().toLower();
        applySearch();
    };
    params.onSearch = params.onSearchEdited;
    // F5 stands for the pull: it clears the filters.
    params.onRefresh = [this] { return reload(true); };
    // F5 also resets a search that matched nothing (refresh runs with or without rows).
    params.onRetry = [this] { scope_.launch(reload()); };
    // A row outside the model is ignored. view receives a copy of the expense, so a reload while
    // the page is open does not affect it.
    params.onOpen = [this](int row) {
        if (row >= 0 && row < model_->rowCount())
            scope_.launch(view(model_->at(row)));
    };
    params.rowActions = [this](int row) { return actionsFor(row); };
    params.filters = filters;
    // The app bar's refresh keeps the filters (the shell's own refresh is F5's).
    params.onRefreshButton = [this] { scope_.launch(reload()); };
    shell_ = new ListPageShell(std::move(params), model_, this);
    shell_->searchField()->setObjectName(QStringLiteral("expenseSearch"));
    // The search runs on the page, so the list only loads whole: first, on refresh and on retry.
    shell_->bind({.reload = [this](QString) { return reload(); },
                  .firstLoad =
                      [this] {
                          readBranchChoices();
                          scope_.launch(reload());
                      }});
    auto *layout = kit::column(this);
    layout->addWidget(shell_);

    // The callbacks use shell_ and branchFilter_, so the watches are set up after both exist.
    expenses_ = watch<ExpenseProvider>(this, [this] { refresh(); });
    auth_ = watch<AuthProvider>(this, [this] { retranslate(); });
    branches_ = watch<BranchProvider>(this, [this] { retranslate(); });
    // The search texts are translated again before applySearch reads them. The cards are refreshed
    // as well, because their texts may change even when the rows do not.
    kit::bindTheme(this, [this] {
        retranslate();
        search_.retranslate(this);
        applySearch();
        model_->refreshCards();
    });
    retranslate();
    refresh();
}

// Reads the branches for an owner when none are held yet. Nothing waits for the result: the watch
// on the branch holder calls retranslate, which fills the filter when they arrive.
void ExpenseListScreen::readBranchChoices() {
    AuthProvider *auth = auth_;
    BranchProvider *branches = branches_;
    if (signedInUser(auth_).isOwner() && auth && auth->isSignedIn() && branches &&
        branches->branches().isEmpty())
        scope_.launch(branches->fetchBranches());
}

// Besides the texts, this rebuilds the filter's choices and selection from the held branches and
// branchId_, so it must also run when either of them or the signed-in user changes.
void ExpenseListScreen::retranslate() {
    showBranchFilter(branchFilter_, {.label = appText(this, QStringLiteral("Laanta"))},
                     appText(this, QStringLiteral("Dhammaan Laamaha")), branches_, branchId_);
    branchFilter_->setVisible(signedInUser(auth_).isOwner());
}

void ExpenseListScreen::applySearch() { model_->setRows(search_.matching(query_)); }

// Works out the whole view from the provider and the flags, so callers change a flag first and
// then call this. Without a provider the list is empty.
void ExpenseListScreen::refresh() {
    const ExpenseProvider *provider = expenses_;
    search_.setRows(this, provider ? provider->expenses() : QList<OperationalExpense>());
    applySearch();
    ListPageShell::State state;
    state.loading = loading_ || deleting_;
    const std::optional<QString> general = provider ? provider->generalError() : std::nullopt;
    // The failure of this screen's own fetch comes before the provider's general error.
    state.error = error_.value_or(general.value_or(QString()));
    shell_->setState(state);
}

// branchId_ is set first because reload reads it when a fetch starts, including the extra round
// after one already running.
void ExpenseListScreen::setBranchFilter(std::optional<qint64> branchId) {
    branchId_ = branchId;
    retranslate();
    scope_.launch(reload());
}

// One fetch runs at a time. A call during a fetch marks another round and returns at once, before
// the new rows are there. If the filter moves from branch 1 to 2 and then 3 during a single fetch,
// one more fetch follows, for branch 3.
QCoro::Task<> ExpenseListScreen::reload(bool resetFilters) {
    if (resetFilters) {
        // A search still waiting in the shell is dropped first, so that it cannot bring the old
        // text back after the reset.
        shell_->cancelPendingSearch();
        shell_->searchField()->lineEdit()->clear();
        query_.clear();
        branchId_.reset();
        retranslate();
        applySearch();
    }
    if (fetching_) {
        reloadPending_ = true;
        refresh();
        co_return;
    }
    AuthProvider *auth = auth_;
    ExpenseProvider *provider = expenses_;
    if (!auth || !provider || !auth->isSignedIn()) {
        loading_ = false;
        refresh();
        co_return;
    }
    fetching_ = true;
    loading_ = true;
    error_.reset();
    refresh();
    do {
        // Cleared before the await, so a call that arrives during this round is seen by the loop's
        // condition.
        reloadPending_ = false;
        // The holders are read again in each round, since they or the session may have changed
        // during the previous await.
        auth = auth_;
        provider = expenses_;
        if (!auth || !provider || !auth->isSignedIn())
            break;
        // The branch filter applies to an owner only; for other users no branch is sent.
        const std::optional<qint64> branch = signedInUser(auth_).isOwner() ? branchId_ : std::nullopt;
        ++loadsStarted_;
        const Attempted<void> read = co_await scope_.attempt(provider->fetchExpenses(branch));
        // Each round clears the error of the one before, so the last round decides what is shown.
        error_.reset();
        if (!read)
            error_ = failureText(read.failure, ExceptionPrefix::kept);
    } while (reloadPending_);
    // Leaving the loop early also ends here, so the flags do not stay set when the user signs out
    // between rounds.
    fetching_ = false;
    loading_ = false;
    refresh();
}

// The actions hold a copy of the expense instead of its row number, because the rows may change
// while the menu is open.
QList<ListPageShell::RowAction> ExpenseListScreen::actionsFor(int row) {
    if (row < 0 || row >= model_->rowCount())
        return {};
    const OperationalExpense expense = model_->at(row);
    return {
        {QStringLiteral("Faahfaahin"), kitIcon(KitIcon::info),
         [this, expense] { scope_.launch(view(expense)); }},
        {QStringLiteral("Beddel"), kitIcon(KitIcon::edit), [this, expense] { scope_.launch(edit(expense)); }},
        {QStringLiteral("Tirtir kharashka"), kitIcon(KitIcon::deleteBin),
         [this, expense] { scope_.launch(remove(expense)); }}};
}

// nullopt opens the form for a new expense. The list is read again however the form was closed,
// since its result is not looked at.
QCoro::Task<> ExpenseListScreen::edit(std::optional<OperationalExpense> expense) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const pages::CreateExpense key{expense};
    QWidget *page = PageCatalogue::make(key, expense ? QStringLiteral("Beddel Kharashka")
                                                     : QStringLiteral("Diiwaangeli Kharash Cusub"));
    co_await scope_(navigator->push(page));
    co_await reload();
}

// No reload follows, as the detail page changes nothing.
QCoro::Task<> ExpenseListScreen::view(OperationalExpense expense) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const pages::ExpenseDetail key{expense};
    co_await scope_(navigator->push(PageCatalogue::make(key, QStringLiteral("Faahfaahinta Kharashka"))));
}

// Asks, deletes and reports. deleting_ is tested before the question and again after it, because
// another deletion may have started while the dialog was open.
QCoro::Task<> ExpenseListScreen::remove(OperationalExpense expense) {
    if (deleting_)
        co_return;
    const QString title = appText(this, QStringLiteral("Xaqiijin Tirtirid"));
    const QString question = expenseDeleteQuestion(this, appText(this, expense.category));
    const QString yes = appText(this, QStringLiteral("Haa, Tirtir"));
    const QString no = appText(this, QStringLiteral("Maya"));
    QCoro::Task<bool> asking = AppDialog::confirm(this, title, question, yes, no, true);
    const bool confirmed = co_await scope_(std::move(asking));
    if (!confirmed || deleting_)
        co_return;
    // Looked up after the answer, so a sign-out while the dialog was open stops the deletion.
    AuthProvider *auth = auth_;
    ExpenseProvider *provider = expenses_;
    if (!auth || !provider || !auth->isSignedIn())
        co_return;
    deleting_ = true;
    refresh();
    const Attempted<void> deleted = co_await scope_.attempt(provider->deleteExpense(expense.id));
    const bool unknown = !deleted && ActionKeys::isOutcomeUnknown(deleted.failure);
    if (deleted)
        showGlobalSnackBar(appText(this, QStringLiteral("Kharashka waa la tirtiray.")));
    else
        showGlobalSnackBar(expenseFailureMessage(this, deleted.failure), true);
    // Cleared before the possible reload, so another deletion need not wait for that read.
    deleting_ = false;
    refresh();
    // Whether the expense went is not known: the register is read again.
    if (unknown)
        co_await reload();
}
