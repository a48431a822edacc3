// The checking and saving side of the order wizard: the step checks, the save, the error dialog and
// the dialog after a new order that leads to its receipt.
#include "pages/orders/create_order_screen.h"

#include "core/error_text.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "core/money.h"
#include "data/account/auth_provider.h"
#include "data/holder_call.h"
#include "data/orders/create_order_provider.h"
#include "data/receipts/receipt_business_name.h"
#include "pages/orders/order_icons.h"
#include "pages/receipts/receipts_keys.h"
#include "ui/async/app_loading.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/feedback/app_workflow.h"
#include "ui/forms/form_controller.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// Checks one step and answers true when nothing on it is missing. On a failure the wizard moves to
// that step before the dialog opens, so the user finds the missing choice behind the message. A
// missing order fails steps 0, 1 and 2 alike, and a step number outside that range passes.
bool CreateOrderScreen::validateStep(int step) {
    const CreateOrderProvider *order = order_.get();
    QString message;
    if (step == 0 && (!order || !order->customer())) {
        message = QStringLiteral("Fadlan dooro macmiil.");
    } else if (step == 1 && (!order || !order->branchId())) {
        // A null order is caught in this branch, which is why the date check that follows can read
        // through the pointer without testing it again.
        message = QStringLiteral("Fadlan dooro laan.");
    } else if (step == 1 && (!order->neededDate() || order->neededDate()->trimmed().isEmpty())) {
        message = QStringLiteral("Fadlan dooro Taariikhda Loo Baahan Yahay (Needed Date).");
    } else if (step == 2 && (!order || order->items().isEmpty())) {
        message = QStringLiteral("Fadlan ku dar ugu yaraan hal shey dalabka.");
    }
    if (message.isEmpty())
        return true;
    workflow_->goTo(step);
    showErrorDialog(message);
    return false;
}

// Runs the checks in a fixed order: the state of the screen, steps 0 to 2, the form's fields, then
// the account for a payment. After that the order is either handed back to the caller as a draft
// or sent through the form.
QCoro::Task<> CreateOrderScreen::submitOrder() {
    if (submitting_ || !ready_ || openingError_)
        co_return;
    // The loop stops at the first failing step, so one press shows one error. With both the
    // customer and the items missing, the message is about the customer on step 0.
    for (int step = 0; step < 3; ++step)
        if (!validateStep(step))
            co_return;
    // The first failing field is revealed on its step.
    if (!form_->validate()) {
        showErrorDialog(QStringLiteral("Fadlan sax ciladaha ku jira foomka."));
        co_return;
    }
    CreateOrderProvider *order = order_.get();
    if (!order)
        co_return;
    // An account is needed when a new order that is not free has money paid on it. With 0 paid, on
    // an edit or on a free order, the check is passed over. It belongs to step 3, which the loop
    // above does not reach.
    if (!isEditMode() && !order->isFreeOrder() && order->paid() > Money() && !order->financialAccountId()) {
        workflow_->goTo(3);
        showErrorDialog(
            QStringLiteral("Fadlan dooro Account-ka lacagta lagu shubayo (Tus: EVC ama Khasnadda)."));
        co_return;
    }
    const QPointer<Navigator> navigator(Navigator::of(this));
    // The draft travels back as the result of the pop. The top page is compared first because a
    // pop takes whatever page is on top, which could be another one.
    if (args_.returnDraft) {
        // A batch entry: the caller keeps the order; nothing is sent.
        if (navigator && navigator->topPage() == this)
            navigator->pop(QVariant::fromValue(order->handOverDraft()));
        co_return;
    }

    // The form is told not to close the page, because sendOrder() and the saved dialog decide that
    // themselves. Failures go to the error dialog, and an exception that escapes the save is
    // turned into text through the {v0} placeholder.
    form_->submit([this] { return sendOrder(); },
                  {.close = false,
                   .showFailure = [this](const QString &message) { showErrorDialog(message); },
                   .thrownText =
                       [this](std::exception_ptr failure) {
                           return appText(this, QStringLiteral("Cilad guud oo dhacday: {v0}"),
                                          {{QStringLiteral("v0"), errorTextOf(failure)}});
                       }});
}

// The save as the form runs it. A new order's saved dialog shows before the save ends (the wizard stays
// busy beneath it); an edited order's page closes, and the toast outlives it.
QCoro::Task<WriteOutcome> CreateOrderScreen::sendOrder() {
    // The session is looked at again here, since being signed in is not among the checks in
    // submitOrder().
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return WriteOutcome::failed(QStringLiteral("Cilad Ogolaansho: Fadlan dib u soo gal."));
    CreateOrderProvider *order = order_.get();
    if (!order)
        co_return WriteOutcome::dropped();
    QCoro::Task<Called<Json>> saving = order->saveOrder();
    const Called<Json> sent = co_await scope_(std::move(saving));
    // A dropped call is answered before ok() and the value are looked at, with a general message.
    // Any other failure goes back to the form unchanged, in the outcome the call brought.
    if (sent.dropped())
        co_return WriteOutcome::failed(QStringLiteral("Cilad ayaa dhacday."));
    if (!sent.ok())
        co_return sent.outcome;
    if (isEditMode()) {
        // The page is closed if it is still on top; the message about the change is shown either
        // way.
        if (Navigator *navigator = Navigator::of(this); navigator && navigator->topPage() == this)
            navigator->pop();
        showGlobalSnackBar(QStringLiteral("Dalabka si guul leh ayaa loo beddelay."));
        co_return WriteOutcome::saved();
    }
    // The reply can be dereferenced here because the dropped and failed cases have already
    // returned.
    QCoro::Task<> dialog = showSuccessDialog(*sent.value);
    co_await scope_(std::move(dialog));
    co_return WriteOutcome::saved();
}

// Shows one message with a single way out. Without a navigator, or while the page is hidden, it
// returns without showing anything.
void CreateOrderScreen::showErrorDialog(const QString &message) {
    if (!Navigator::of(this) || !isVisible())
        return;
    auto *dialog = new DialogFrame({.title = QStringLiteral("Cilad!"),
                                    .cancelLabel = QStringLiteral("OK"),
                                    .routeName = QStringLiteral("orderError"),
                                    .width = 440,
                                    .critical = true,
                                    .titleIcon = order_icons::error()});
    dialog->setObjectName(QStringLiteral("orderErrorDialog"));
    dialog->setDefaultShown(false);
    dialog->cancelButton()->setDefault(true); // Enter closes the error, as its "OK" does
    // A long message scrolls within the dialog.
    auto *scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label is made without a parent because setWidget() hands it to the scroll area, which
    // then owns it.
    auto *text = kit::wrappedLabel(message, nullptr, "orderErrorMessage", Qt::AlignLeft | Qt::AlignTop);
    kit::styleLabel(text, kit::colors(this).onSurface, kit::fontOfSize(16));
    scroll->setWidget(text);
    scroll->setMaximumHeight(320);
    // The minimum follows the text's height at a width of 392, plus 4, and stops at 320. Text 60
    // high gives a minimum of 64; text 500 high gives 320, equal to the maximum, and the rest is
    // scrolled.
    scroll->setMinimumHeight(std::min(320, text->heightForWidth(392) + 4));
    dialog->header()->addWidget(scroll);
    (void)DialogFrame::show(this, dialog); // it closes itself
}

// The reply is taken by value so the coroutine keeps its own copy while it is suspended on the
// open dialog.
QCoro::Task<> CreateOrderScreen::showSuccessDialog(Json savedOrder) {
    const QPointer<Navigator> navigator(Navigator::of(this));
    if (!navigator)
        co_return;
    // Only its own buttons end it: "Maya (Xir)" closes it and the wizard, the two others open the receipt.
    auto *dialog = new DialogFrame({.title = QStringLiteral("Dalabka Waa La Keydiyay! ✅"),
                                    .cancelLabel = QStringLiteral("Maya (Xir)"),
                                    .dismissible = false,
                                    .closable = false,
                                    .routeName = QStringLiteral("orderSaved"),
                                    .width = 480,
                                    .titleInk = [](const ColorScheme &) { return order_icons::green(); }});
    dialog->setObjectName(QStringLiteral("orderSavedDialog"));
    dialog->setMinimumWidth(440);
    dialog->titleLabel()->setObjectName(QStringLiteral("orderSavedTitle"));
    auto *text = kit::wrappedLabel(
        appText(this, QStringLiteral(
                          "Dalabku si guul leh ayuu u keydsamay. Ma doonaysaa inaad rasiidka la wadaagto "
                          "macaamiilka?")),
        dialog, "orderSavedText");
    dialog->header()->addWidget(text);
    kit::bindTheme(text, [text] {
        kit::styleLabel(text, kit::colors(text).onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    });
    QPushButton *close = dialog->cancelButton();
    close->setObjectName(QStringLiteral("orderSavedClose"));
    QPushButton *share = kit::textButton(appText(this, QStringLiteral("Share")), {}, dialog);
    share->setObjectName(QStringLiteral("orderSavedShare"));
    QPushButton *whatsApp = dialog->defaultButton();
    whatsApp->setObjectName(QStringLiteral("orderSavedWhatsApp"));
    whatsApp->setIcon(order_icons::share());
    // "Maya (Xir)" on the left, the ways to the receipt on the right.
    QHBoxLayout *buttons = dialog->buttonRow();
    // Removing the button from the layout does not delete it; it is put back at index 0, the left
    // end.
    buttons->removeWidget(close);
    buttons->insertWidget(0, close);
    // Inserting at the spinner's index places the share button directly before the spinner.
    buttons->insertWidget(buttons->indexOf(dialog->spinner()), share);
    // A reply that named no order leaves nothing to show as a receipt.
    const bool hasReceipt = savedOrder.is_object() && !savedOrder.empty();
    // A null reply, an array or an empty object disables both ways to the receipt. The closing
    // button is left alone, so the dialog can still be ended.
    share->setEnabled(hasReceipt);
    dialog->setDefaultEnabled(hasReceipt);

    const QPointer<CreateOrderScreen> self(this);
    const QPointer<DialogFrame> shown(dialog);
    // The guarded pointers become null when their object is destroyed, so each step is skipped if
    // what it acts on is already gone.
    connect(dialog, &DialogFrame::cancelled, this, [navigator, self, shown] {
        // The dialog closes first; then the wizard, when it is what shows under it.
        if (shown)
            shown->close();
        if (navigator && self && navigator->topPage() == self.data())
            navigator->pop();
    });
    // The handler carries its own copy of the reply and does not close the dialog itself. Both
    // receipt buttons use it, so they lead to the same preview.
    const auto openPreview = [self, savedOrder] {
        if (self)
            self->openReceipt(savedOrder);
    };
    connect(share, &QPushButton::clicked, dialog, openPreview);
    dialog->setSubmit(appText(this, QStringLiteral("WhatsApp")), openPreview);
    // Waiting here holds back sendOrder(), and with it the end of the form's submit, until the
    // dialog is done.
    co_await DialogFrame::show(navigator, dialog);
}

// Builds the receipt from the saved reply and opens its preview. A reply that cannot be read as an
// order ends in an error toast, and no page is pushed.
void CreateOrderScreen::openReceipt(const Json &savedOrder) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    OrderGroup receipt;
    try {
        receipt = OrderGroup::fromJson(savedOrder);
    } catch (const std::exception &) {
        showGlobalSnackBar(QStringLiteral("Rasiidka lama diyaarin karin."), true);
        return;
    }
    AuthProvider *auth = auth_.get();
    const QString businessName = receiptBusinessName(signedInUser(auth), savedOrder);
    navigator->push(PageCatalogue::make(pages::ReceiptPreview{receipt, businessName}));
}
