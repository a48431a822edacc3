/*
 * Builds a list page around a ListPageShell and joins the shell's reload, add and search hooks to
 * the functions a subclass supplies. reload() awaits fetch(), clears firstLoad_ and calls
 * redraw(), from which a page can start with bodyParams() and hand its rows to showRows().
 * Deletions go through confirmed(), which sets deleting_, and confirmDeletion(), which clears it
 * once the outcome is known. Since the page may be destroyed during a co_await, the coroutines
 * hold a QPointer to it and test that before touching members again.
 */
#include "ui/lists/catalogue_list_page.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/localization.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

CatalogueListPage::CatalogueListPage(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(params_.pageName);
    setProperty("role", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ListPageShell::Params shell = ListPageShell::settingsDefaults();
    shell.addIcon = kitIcon(KitIcon::add);
    shell.addLabel = QStringLiteral(" "); // named by bindTexts(); a label makes the button
    shell.onAdd = [this] { addRecord(); };
    shell.onRefresh = [this] { return reload(); };
    // The lambda goes through `this` because body_ is not assigned until the shell has been built.
    shell.onRetry = [this] { body_->refresh(); };
    shell.searchController = &search_;
    body_ = new ListPageShell(std::move(shell), nullptr, this);
    body_->setObjectName(params_.bodyName);
    body_->refreshButton()->setObjectName(params_.refreshName);
    body_->addButton()->setObjectName(params_.addName);
    layout->addWidget(body_, 1);
    // The first read, once the page has been laid out.
    body_->bind({.reload = [this](QString) { return reload(); }, .searchReloads = false});
    // The list follows every change of the search text: typed, pasted, deleted or cleared.
    connect(&search_, &TextController::textChanged, this, [this] { redraw(); });
}

PageAppBar *CatalogueListPage::appBar() const { return body_->appBar(); }

FloatingActionButton *CatalogueListPage::addButton() const { return body_->addButton(); }

QToolButton *CatalogueListPage::refreshButton() const { return body_->refreshButton(); }

void CatalogueListPage::bindTexts(QString title, QString addLabel) {
    // The callback calls redraw(), which is pure virtual here, so bindTexts() belongs in the
    // subclass, after the members its redraw() uses are ready.
    kit::bindTheme(this, [this, title, addLabel] {
        body_->setTitle(title);
        body_->setAddLabel(addLabel);
        redraw();
    });
}

void CatalogueListPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    body_->addButton()->place();
}

CatalogueListPage::Rows CatalogueListPage::bodyParams(bool busy) const {
    return {.loading = firstLoad_ || busy};
}

void CatalogueListPage::showRows(Rows rows) {
    body_->setWidgetRows({.count = rows.itemCount,
                          .builder = std::move(rows.itemBuilder),
                          .emptyText = rows.emptyText,
                          .notice = rows.notice},
                         {.loading = rows.loading, .error = rows.error});
}

QCoro::Task<> CatalogueListPage::reload() {
    const QPointer<CatalogueListPage> self(this);
    co_await fetch();
    // fetch() may outlast the page; with the page gone there is nothing to redraw.
    if (!self)
        co_return;
    self->firstLoad_ = false;
    self->redraw();
}

QCoro::Task<bool> CatalogueListPage::confirmed(QString message, QString title) {
    if (deleting_)
        co_return false;
    // Set before the dialog opens, so a second request made while it is up returns false at once.
    // A yes leaves the flag set for the caller to clear; a no clears it here.
    deleting_ = true;
    const QPointer<CatalogueListPage> self(this);
    // The texts as named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    title = appText(this, title);
    QString yes = appText(this, QStringLiteral("Haa, Tirtir"));
    QString no = appText(this, QStringLiteral("Maya"));
    const bool yesSaid = co_await AppDialog::confirm(this, std::move(title), std::move(message),
                                                     std::move(yes), std::move(no), true);
    if (self && !yesSaid)
        self->deleting_ = false;
    co_return self &&yesSaid;
}

QCoro::Task<> CatalogueListPage::confirmDeletion(QString message, OutcomeDeletion deletion, QString title) {
    const QPointer<CatalogueListPage> self(this);
    if (!co_await confirmed(std::move(message), std::move(title)))
        co_return;
    // An empty optional means nothing was started, so the flag is released without any message.
    std::optional<QCoro::Task<WriteOutcome>> running = deletion();
    if (!running) {
        deleting_ = false;
        co_return;
    }
    const WriteOutcome outcome = co_await *running;
    if (!self)
        co_return;
    self->deleting_ = false;
    // A dropped outcome shows no message, neither success nor failure.
    if (outcome.isSaved())
        showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo tirtiray."));
    else if (outcome.kind != WriteOutcome::Kind::dropped)
        showGlobalSnackBar(outcome.text, true);
}

QCoro::Task<> CatalogueListPage::confirmDeletion(QString message, Deletion deletion, QString title) {
    const QPointer<CatalogueListPage> self(this);
    if (!co_await confirmed(std::move(message), std::move(title)))
        co_return;
    std::optional<QCoro::Task<>> running = deletion();
    if (!running) {
        deleting_ = false;
        co_return;
    }
    // The exception is kept and handled after the try block, so that the page check and the
    // release of deleting_ run the same for success and failure.
    std::exception_ptr failure;
    try {
        co_await *running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->deleting_ = false;
    if (!failure) {
        showGlobalSnackBar(QStringLiteral("Si guul leh ayaa loo tirtiray."));
        co_return;
    }
    // Rethrowing is how the stored exception's type is found: a cancelled request ends silently,
    // while other exceptions fall through to the message below.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        co_return; // the account changed meanwhile
    } catch (...) {
    }
    const auto &pageText = self->params_.failureText;
    showGlobalSnackBar(pageText ? pageText(failure) : failureText(failure, ExceptionPrefix::first), true);
}
