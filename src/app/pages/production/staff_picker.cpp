/*
 * Shows a bottom sheet in which one staff member is picked from a searchable, paged list, and
 * hands the pick back to an awaiting caller. Rows come through readPage into staff_, which the
 * shell displays by way of model_. A tap emits chosen, while the close button or a change of
 * session or branch emits dismissed; both signals end in closeStaffSheet, which pops the sheet and
 * lets showStaffPicker resume. The caller gets the member's JSON, or nullopt when the sheet closed
 * without a choice.
 */
#include "pages/production/staff_picker.h"

#include "core/error_text.h"
#include "core/json_value.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/lists/list_binding.h"
#include "ui/navigation/navigator.h"

#include <QToolButton>

namespace {

// The text of a failed load: the service's refusal as it came, else the failure's own text.
QString staffPickerFailure(std::exception_ptr failure) {
    // Rethrowing is how the type of a stored exception is found. Handlers are tried in order, so
    // the more specific AuthException has to stay above std::exception.
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return errorTextOf(failure);
    }
}

// Pops the sheet while it is the navigator's top route.
void closeStaffSheet(const QPointer<Navigator> &navigator, QWidget *sheet) {
    // With another page on top nothing is popped, so a late signal from the sheet cannot close a
    // page that is not its own.
    if (navigator && navigator->topPage() == sheet)
        navigator->pop();
}

} // namespace

StaffPicker::StaffPicker(AuthProvider *auth, std::optional<qint64> branchId, QString role, QWidget *parent)
    : SheetFrame({.margins = {0, 10, 0, 0}, .spacing = 0, .scrolling = false}, parent), auth_(auth),
      branchId_(branchId), role_(std::move(role)),
      staff_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readPage(page, std::move(cancellation));
      }) {
    setObjectName(QStringLiteral("staffPicker"));
    staff_.describeFailuresWith(staffPickerFailure);
    // The sheet opens loading: the first page is asked for once it has been laid out.
    staff_.prepare();
    model_ =
        new RecordListModel<StaffMember>([this](const StaffMember &member) { return cardOf(member); }, this);
    model_->setLineCount([](const StaffMember &) { return 1; });

    ListPageShell::Params params;
    params.title = QStringLiteral("Dooro Shaqaale");
    params.searchLabel = QStringLiteral("Raadi shaqaale");
    params.emptyText = QStringLiteral("Shaqaale lama helin.");
    params.emptyIcon = kitIcon(KitIcon::person);
    params.searchDelayMs = searchDelayMs;
    params.loadMoreLabel = QStringLiteral("Soo rar kuwo kale");
    // Further pages are fetched on request through the load-more button, not by scrolling.
    params.loadMoreOnScroll = false;
    params.onOpen = [this](int row) { choose(row); };
    shell_ = new ListPageShell(std::move(params), model_, this);
    close_ = kit::named(kit::iconButton(kitIcon(KitIcon::close), QString(), this), "staffPickerClose");
    // Start from the bar's current params so that the settings not changed here survive. Assigning
    // actions replaces the whole list, which is why the refresh button is named again beside the
    // close button.
    PageAppBar::Params bar = shell_->appBar()->params();
    bar.actions = {shell_->refreshButton(), close_};
    bar.showBack = false;
    shell_->appBar()->setParams(bar);
    addRow(shell_);

    ListPageShell::Loads loads;
    // The search text passed in is ignored because readPage takes it from the shell itself.
    loads.reload = [this](QString) { return staff_.reload(PagedListBase::Reload::ClearRows); };
    loads.loadMore = [this] { return staff_.loadMore(); };
    // The rows of the old search go at once; the new one is sent after the pause.
    loads.prepare = [this](const QString &) {
        staff_.clear();
        staff_.prepare();
    };
    bindOwnList(shell_, model_, &staff_, std::move(loads));

    connect(close_, &QToolButton::clicked, this, [this] { emit dismissed(); });
    kit::bindTheme(this, [this] {
        kit::setTip(close_, appText(this, QStringLiteral("Xir")));
        model_->refreshCards();
    });

    // Remember the session and branch the sheet opened under; scopeChanged compares against them.
    if (auth_) {
        session_ = auth_->sessionIdentity();
        selectedBranchId_ = auth_->selectedBranchId();
        connect(auth_, &AuthProvider::changed, this, [this] { scopeChanged(); });
    }
}

// The list goes before the shell (a child widget): the running load is dropped here.
StaffPicker::~StaffPicker() { stopRunning(); }

// The last page loaded, derived from the next one to ask for: when nextPage() is 3 the result is
// 2. It is 0 until the first page has arrived.
int StaffPicker::currentPage() const { return staff_.firstPageLoaded() ? staff_.nextPage() - 1 : 0; }

RecordCard StaffPicker::cardOf(const StaffMember &member) const {
    RecordCard card;
    card.title = member.fullName;
    card.avatarIcon = kitIcon(KitIcon::person);
    card.lines.append({QIcon(), appText(this, member.role)});
    return card;
}

// Both steps are needed: a search still waiting out its pause would otherwise start a new load
// after the running one was cancelled.
void StaffPicker::stopRunning() {
    shell_->cancelPendingSearch();
    staff_.cancel();
}

QCoro::Task<Page<StaffMember>> StaffPicker::readPage(int page,
                                                     std::shared_ptr<ApiCancellation> cancellation) {
    // Thrown inside the coroutine, so it reaches whoever awaits the page, and staffPickerFailure
    // turns it into the text shown.
    if (!auth_ || !auth_->isSignedIn())
        throw std::runtime_error("Bad state: Not authenticated");
    QCoro::Task<Page<StaffMember>> reading = wallet_.getStaffPickerPage(
        auth_.data(), branchId_, std::move(cancellation), page, role_, shell_->searchText());
    co_return co_await scope_(std::move(reading));
}

void StaffPicker::scopeChanged() {
    if (!auth_)
        return;
    // The changed signal may come for other reasons; the sheet stays open while session and branch
    // are both the same.
    if (auth_->sessionIdentity() == session_ && auth_->selectedBranchId() == selectedBranchId_)
        return;
    // Store the new values before emitting, so that a repeated signal for the same change returns
    // early above.
    session_ = auth_->sessionIdentity();
    selectedBranchId_ = auth_->selectedBranchId();
    stopRunning();
    WalletService::clearAssignableStaffCache();
    emit dismissed();
}

void StaffPicker::choose(int row) {
    const QList<StaffMember> &staff = staff_.items();
    // Refuses taps during a load and rows outside the list: with 3 members only rows 0 to 2 pass.
    if (isLoading() || row < 0 || row >= staff.size())
        return;
    emit chosen(*staff.at(row).map);
}

QCoro::Task<std::optional<Json>> showStaffPicker(QWidget *context, std::optional<qint64> branchId,
                                                 QString role) {
    // The context is used only before the first co_await, so it need not outlive the sheet.
    // Without a navigator near it, the global one is tried.
    Navigator *found = context ? Navigator::of(context) : nullptr;
    if (!found)
        found = navigatorKey()->navigator();
    Registry *registry = context ? Registry::of(context) : nullptr;
    if (!found)
        co_return std::nullopt;
    const QPointer<Navigator> navigator(found);
    auto *picker = new StaffPicker(registry ? registry->read<AuthProvider>() : nullptr, branchId, role);
    // Shared between the slot and this coroutine, so the result stays readable after the picker is
    // gone.
    auto choice = std::make_shared<std::optional<Json>>();
    QObject::connect(picker, &StaffPicker::chosen, picker, [choice, navigator, picker](const Json &member) {
        *choice = member;
        // Close only after the choice is stored, since closing is what lets the awaiting coroutine
        // go on and read it.
        closeStaffSheet(navigator, picker);
    });
    QObject::connect(picker, &StaffPicker::dismissed, picker,
                     [navigator, picker] { closeStaffSheet(navigator, picker); });
    BottomSheetSettings settings;
    settings.name = QStringLiteral("staffPicker");
    settings.heightFactor = 0.75;
    auto sheet = SheetFrame::show(navigator, picker, std::move(settings));
    co_await sheet;
    co_return *choice;
}

QCoro::Task<std::optional<ProductionWorker>>
pickProductionWorker(QWidget *context, std::optional<qint64> branchId, QString role) {
    QCoro::Task<std::optional<Json>> shown = showStaffPicker(context, branchId, std::move(role));
    const std::optional<Json> member = co_await std::move(shown);
    // A dismissed sheet is passed on as nullopt, so callers can tell it from a picked worker.
    if (!member)
        co_return std::nullopt;
    co_return ProductionWorker::fromJson(*member);
}
