/*
 * Shows the tax rates of the selected branch as a list of cards and adds, edits or deletes them
 * through dialogs. A change in the account provider goes to followBranch, which asks for rates
 * only when the branch differs from the last one requested; a change in the rate provider goes to
 * showList, which redraws when something visible has changed. After a saved write, or one whose
 * outcome is unknown, refreshTaxRates reads the list again, so rows are never patched locally. The
 * dialog callbacks hold the page and the rate provider through QPointer and test them before use,
 * because either may be gone when a write ends.
 */
#include "pages/settings/tax_rates_screen.h"

#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/orders/tax_rate_provider.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/branch_choices.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/lazy_widget_list.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/floating_action_button.h"
#include "ui/lists/list_binding.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These keys both add a field to the form and read it back on submit, so the two sides must use
// the same constant.
const QString taxNameField = QStringLiteral("name");
const QString taxRateField = QStringLiteral("rate");
const QString taxBranchField = QStringLiteral("branch_id");
// A choice carries a plain number, so the absence of a branch needs a value of its own; the submit
// handler turns it back into an empty optional before the write.
constexpr qint64 globalChoice = -1; // "Guud (Global)": no branch

// After a write whose outcome is unknown: the list is read again, so that it shows what the service
// holds before the user decides to repeat the write.
QCoro::Task<> rereadTaxRates(QPointer<TaxRatesScreen> page) {
    // The page may have been closed while the write was running, so the guarded pointer is tested
    // first.
    if (page)
        page->refreshTaxRates();
    // refreshTaxRates launches the read in the page's own scope, so there is nothing to wait for
    // here.
    co_return;
}

} // namespace

TaxRatesScreen::TaxRatesScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("taxRatesScreen"));
    // Lets the page itself take the focus by tab or click, so that F5 can reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar starts empty; its title is translated and set in the bindTheme callback below.
    bar_ = new PageAppBar({}, this);
    layout->addWidget(bar_);
    list_ = new ListBody({.emptyText = QStringLiteral("Lama helin wax canshuuro ah."),
                          .emptyIcon = kitIcon(KitIcon::folderOpen),
                          .errorTitle = QString(),
                          .rows = ListBody::Rows::widgets,
                          .brandFooter = false,
                          .errorAsGiven = true},
                         nullptr, this);
    list_->setObjectName(QStringLiteral("taxRatesList"));
    layout->addWidget(list_, 1);

    add_ = new FloatingActionButton(this);
    add_->setObjectName(QStringLiteral("taxRateAdd"));
    add_->setContent(QString(), kitIcon(KitIcon::add));
    connect(add_, &QPushButton::clicked, this, [this] { showAddEditTaxDialog(); });

    // The widgets are built before the watches, because these callbacks draw into list_.
    auth_ = watch<AuthProvider>(this, [this] { followBranch(); });
    taxes_ = watch<TaxRateProvider>(this, [this] { showList(); });
    kit::bindTheme(this, [this] {
        bar_->setParams({.title = appText(this, "Maareynta Canshuuraha")});
        add_->setToolTip(appText(this, "Abuur Canshuur Cusub"));
        // The rates are the same after a change of language, so without force the comparison in
        // showList would keep the cards in the old one.
        showList(true);
    });
    // Starts the first read. If a callback above has already asked for this branch, followBranch
    // returns without a second request.
    followBranch();
}

QWidget *TaxRatesScreen::addButton() const { return add_; }

// The list's item is the outer row that cardOf builds for the margins, so the card is looked up
// inside it by object name. The result is null when the list has no widget at that index.
QWidget *TaxRatesScreen::card(int index) const {
    QWidget *row = list_->rowList()->itemWidget(index);
    return row ? row->findChild<QWidget *>(QStringLiteral("taxRateCard")) : nullptr;
}

QLabel *TaxRatesScreen::messageLabel() const { return list_->errorState()->titleLabel(); }

// The rate goes in as the text it was held as, without number formatting. Before translation, a
// rateText of "5" gives "Sicirka: 5%" for a rate with a branch and "Sicirka: 5% (Guud)" for one
// without.
QString TaxRatesScreen::rateLine(const QWidget *page, const TaxRate &rate) {
    return appText(page, "Sicirka: {v0}%{v1}",
                   {{QStringLiteral("v0"), rate.rateText},
                    {QStringLiteral("v1"), rate.branchId ? QString() : QStringLiteral(" (Guud)")}});
}

// F5 is consumed here; other keys go to the base class, which leaves them to the parent widget.
void TaxRatesScreen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F5) {
        refreshTaxRates();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A new request only when the current branch differs from the last request's.
void TaxRatesScreen::followBranch() {
    const AuthProvider *auth = auth_;
    if (!auth)
        return;
    // An empty branch is a valid request too, so requested_ is kept beside it. With
    // requestedBranch_ alone, a first call with no branch selected would compare equal and nothing
    // would be read.
    if (requested_ && requestedBranch_ == auth->selectedBranchId())
        return;
    refreshTaxRates();
}

void TaxRatesScreen::refreshTaxRates() {
    const AuthProvider *auth = auth_;
    TaxRateProvider *taxes = taxes_;
    if (!auth || !taxes)
        return;
    // The branch is recorded before the read is launched, because showList looks up the provider's
    // rates by requestedBranch_ and a notification may arrive at any point after the launch.
    requested_ = true;
    requestedBranch_ = auth->selectedBranchId();
    scope_.launch(taxes->fetchTaxRates(requestedBranch_));
    // Switches the list to the new branch at once instead of waiting for the provider's next
    // notification.
    showList();
}

void TaxRatesScreen::showList(bool force) {
    // The rates of the branch asked for: another branch's answer, older or newer, is not this list's.
    const TaxRateProvider *taxes = taxes_;
    const TaxRateProvider::Held *held = taxes && requested_ ? &taxes->of(requestedBranch_) : nullptr;
    // Before the first request there is no entry to look at, and that counts as loading rather
    // than as an empty list.
    const bool loading = !held || held->loading;
    // Loading outranks a failure, and a failure outranks the rates. While a read runs, an earlier
    // error and the earlier rates are both left out, so at most one of the three states reaches
    // the list.
    const QString failure = !loading && held->error ? *held->error : QString();
    const QList<TaxRate> rates = loading || held->error ? QList<TaxRate>() : held->rates;
    // Notifications about other branches arrive here too, and this test spares rebuilding the
    // cards for them. drawn_ lets the first draw through: loading_ starts as true with no rates
    // and no failure, so a first loading state would otherwise look unchanged.
    if (drawn_ && !force && loading == loading_ && rates == rates_ && failure == failure_)
        return;
    drawn_ = true;
    loading_ = loading;
    rates_ = rates;
    failure_ = failure;
    const QString error =
        failure_.isEmpty() ? QString() : appText(this, "Cilad: {v0}", {{QStringLiteral("v0"), failure_}});
    showWidgetRows(list_, rates_, [this](const TaxRate &rate) { return cardOf(rate); },
                   {.loading = loading_, .error = error});
}

// Builds an outer row for the margins with the framed card inside it. The object names are what
// card() and other lookups by name depend on.
QWidget *TaxRatesScreen::cardOf(const TaxRate &rate) {
    auto *row = new QWidget;
    auto *card = new QFrame(row);
    kit::column(row, 0, {16, 10, 16, 0})->addWidget(card);
    card->setObjectName(QStringLiteral("taxRateCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *line = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *name = kit::plainLabel(rate.name, card);
    name->setObjectName(QStringLiteral("taxRateName"));
    name->setFont(kit::font(TextStyle::titleMedium, 700));
    auto *rateText = kit::plainLabel(rateLine(this, rate), card);
    rateText->setObjectName(QStringLiteral("taxRateLine"));
    texts->addWidget(name);
    texts->addWidget(rateText);
    line->addLayout(texts, 1);
    // A rate whose id cannot be read cannot be named to the service: it is shown, not changed.
    if (!rate.id)
        return row;
    QToolButton *edit = kit::iconButton(kitIcon(KitIcon::edit), QString(), card);
    edit->setObjectName(QStringLiteral("taxRateEdit"));
    // The rate is captured by value, because showList replaces rates_ while a button made from the
    // earlier list may still exist.
    connect(edit, &QToolButton::clicked, this, [this, rate] { showAddEditTaxDialog(rate); });
    QToolButton *remove = kit::iconButton(kitIcon(KitIcon::deleteBin), QString(), card);
    remove->setObjectName(QStringLiteral("taxRateDelete"));
    kit::iconFollowsTheme(remove, kitIcon(KitIcon::deleteBin), 24, &ColorScheme::error);
    connect(remove, &QToolButton::clicked, this, [this, rate] { showDeleteConfirmationDialog(rate); });
    line->addWidget(edit);
    line->addWidget(remove);
    return row;
}

// One form serves both cases: an empty taxRate adds, a filled one edits with its name and rate
// already typed in. The branch is asked for only when adding, since updateTaxRate takes an id, a
// name and a rate but no branch.
void TaxRatesScreen::showAddEditTaxDialog(std::optional<TaxRate> taxRate) {
    AuthProvider *auth = auth_;
    if (!auth)
        return;
    const bool editing = taxRate.has_value();
    auto *dialog = new DialogFrame({.title = editing ? QStringLiteral("Wax ka Beddel Canshuurta")
                                                     : QStringLiteral("Abuur Canshuur Cusub"),
                                    .cancelLabel = QStringLiteral("XIR"),
                                    .routeName = QStringLiteral("taxRateDialog")});
    dialog->setObjectName(QStringLiteral("taxRateDialog"));
    auto *form = new FormController(static_cast<FormHost *>(dialog));
    form->addText(
        taxNameField,
        {.label = QStringLiteral("Magaca Canshuurta"), .required = QStringLiteral("Fadlan geli magac")},
        editing ? taxRate->name : QString());
    // A finite decimal of any size: there is no range check ("inf" and "nan" are no rates).
    form->addText(taxRateField,
                  {.label = QStringLiteral("Sicirka (%)"),
                   .required = QStringLiteral("Fadlan geli sicir sax ah"),
                   .rule = [](const QString &text) -> std::optional<QString> {
                       bool ok = false;
                       const double rate = text.trimmed().toDouble(&ok);
                       return ok && std::isfinite(rate)
                                  ? std::nullopt
                                  : std::optional<QString>(QStringLiteral("Fadlan geli sicir sax ah"));
                   },
                   .inputHints = Qt::ImhFormattedNumbersOnly},
                  editing ? taxRate->rateText : QString());
    if (!editing) {
        // The entry for no branch is handed over with the account's branches; it is also the one
        // preselected when no branch is currently selected.
        const QList<AppChoiceField::Choice> choices = branchChoices(
            auth->branches(), AppChoiceField::Choice{globalChoice, appText(this, "Guud (Global)")});
        form->addChoice(taxBranchField, {.label = QStringLiteral("U qoondee Laan (ama Guud)")}, choices,
                        auth->selectedBranchId().value_or(globalChoice));
    }
    // The submit handler runs long after this function has returned, so it gets guarded pointers
    // instead of the members.
    const QPointer<TaxRateProvider> provider(taxes_.get());
    const QPointer<TaxRatesScreen> self(this);
    form->setSubmit(QStringLiteral("KAYDI"), [form, provider, self, taxRate, editing] {
        if (!provider)
            return;
        const QString name = form->text(taxNameField);
        const QString rate = form->text(taxRateField); // sent as typed, as text
        std::optional<qint64> branch;
        if (!editing) {
            const std::optional<qint64> chosen = form->choice(taxBranchField);
            // Choosing branch 7 sends 7; choosing the global entry, or having no choice at all,
            // leaves the branch empty.
            if (chosen && *chosen != globalChoice)
                branch = chosen;
        }
        const std::optional<qint64> id = editing ? taxRate->id : std::nullopt;
        // This check is what makes *id valid in the write below when editing.
        if (editing && !id)
            return;
        form->submit(
            [provider, editing, id, branch, name, rate] {
                // The provider is tested again because the form runs this function itself, after
                // the handler's own test; a provider that has gone by then gives a dropped outcome
                // instead of a write.
                if (!provider)
                    return WriteOutcome::ready(WriteOutcome::dropped());
                return editing ? provider->updateTaxRate(*id, name, rate)
                               : provider->createTaxRate(branch, name, rate);
            },
            {.successText = QStringLiteral("Si guul leh ayaa loo kaydiyay!"),
             .close = true,
             .reread = [self] { return rereadTaxRates(self); },
             .saved =
                 [self] {
                     if (self)
                         self->refreshTaxRates();
                 },
             .failureToast = true,
             .failureFrame = QStringLiteral("Cilad: {v0}")});
    });
    (void)DialogFrame::show(this, dialog);
}

void TaxRatesScreen::showDeleteConfirmationDialog(const TaxRate &taxRate) {
    // Asks for confirmation first; the delete is sent from the submit handler, not from here.
    AuthProvider *auth = auth_;
    if (!auth)
        return;
    auto *dialog = new DialogFrame({.title = QStringLiteral("Xaqiiji Tirtiridda"),
                                    .cancelLabel = QStringLiteral("MAYA"),
                                    .dismissible = false,
                                    .routeName = QStringLiteral("taxRateDeleteDialog"),
                                    .destructive = true});
    dialog->setObjectName(QStringLiteral("taxRateDeleteDialog"));
    auto *text = kit::plainLabel(appText(this, "Ma hubtaa inaad tirtirto canshuurta \"{v0}\"?",
                                         {{QStringLiteral("v0"), taxRate.name}}),
                                 dialog);
    text->setObjectName(QStringLiteral("taxRateDeleteText"));
    text->setWordWrap(true);
    dialog->header()->addWidget(text);
    // The form has no fields here. It supplies the confirm button and handles the outcome of the
    // write.
    auto *form = new FormController(static_cast<FormHost *>(dialog));
    const QPointer<TaxRateProvider> provider(taxes_.get());
    const QPointer<TaxRatesScreen> self(this);
    const QPointer<DialogFrame> shown(dialog);
    if (!taxRate.id)
        return;
    // taxRate is a reference that may not outlive this call, so the handler captures a copy of the
    // id and nothing else of the rate.
    const qint64 id = *taxRate.id;
    form->setSubmit(QStringLiteral("HAA, TIRTIR"), [form, provider, self, shown, id] {
        if (!provider)
            return;
        form->submit(
            [provider, id] {
                return provider ? provider->deleteTaxRate(id) : WriteOutcome::ready(WriteOutcome::dropped());
            },
            {.successText = QStringLiteral("Si guul leh ayaa loo tirtiray."),
             .close = true,
             .reread = [self] { return rereadTaxRates(self); },
             .saved =
                 [self] {
                     if (self)
                         self->refreshTaxRates();
                 },
             // A failed delete closes its dialog as well and says why in a toast.
             .showFailure =
                 [shown](const QString &text) {
                     showGlobalSnackBar(text, true);
                     // The close waits for the next turn of the event loop, so that the dialog is
                     // not closed from inside the form's own failure handling. With the dialog as
                     // the timer's context, the call is dropped if the dialog is destroyed first.
                     QTimer::singleShot(0, shown, [shown] {
                         if (shown)
                             shown->close();
                     });
                 },
             .failureFrame = QStringLiteral("Cilad: {v0}")});
    });
    (void)DialogFrame::show(this, dialog);
}
