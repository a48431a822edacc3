#include "pages/production/staff_picker.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The text of a failed load: the service's refusal as it came, else the failure's own text.
QString staffPickerFailure(std::exception_ptr failure) {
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
    if (navigator && navigator->topPage() == sheet)
        navigator->pop();
}

} // namespace

StaffPicker::StaffPicker(AuthProvider *auth, std::optional<qint64> branchId, QString role, QWidget *parent)
    : QWidget(parent),
      auth_(auth),
      branchId_(branchId),
      role_(std::move(role)),
      staff_([this](int page, std::shared_ptr<ApiCancellation> cancellation) {
          return readPage(page, std::move(cancellation));
      }) {
    setObjectName(QStringLiteral("staffPicker"));
    staff_.describeFailuresWith(staffPickerFailure);
    connect(&staff_, &PagedListBase::changed, this, &StaffPicker::refresh);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("staffPickerTitle"));
    close_ = kit::iconButton(kitIcon(KitIcon::close), QString(), this);
    close_->setObjectName(QStringLiteral("staffPickerClose"));
    header->addWidget(title_, 1);
    header->addWidget(close_);
    layout->addLayout(header);

    AppTextField::Params searchParams;
    searchParams.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_ = new AppTextField(searchParams, this);
    search_->setObjectName(QStringLiteral("staffPickerSearch"));
    layout->addWidget(search_);

    errorRow_ = new QWidget(this);
    auto *errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorText_ = kit::wrappedLabel(errorRow_, "staffPickerError");
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), errorRow_);
    retry_->setObjectName(QStringLiteral("staffPickerRetry"));
    errorLayout->addWidget(errorText_, 1);
    errorLayout->addWidget(retry_);
    layout->addWidget(errorRow_);

    spinner_ = new AppLoading(28, this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("staffPickerList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setWordWrap(true);
    kit::styleScrollBars(list_);
    empty_ = kit::plainLabel(this);
    empty_->setObjectName(QStringLiteral("staffPickerEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    moreSpinner_ = new AppLoading(18, this);
    loadMore_ = kit::outlinedButton(QString(), {}, this);
    loadMore_->setObjectName(QStringLiteral("staffPickerLoadMore"));
    layout->addWidget(spinner_, 1);
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);
    layout->addWidget(moreSpinner_);
    layout->addWidget(loadMore_, 0, Qt::AlignHCenter);

    connect(close_, &QToolButton::clicked, this, [this] { emit dismissed(); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(list_->row(item)); });
    connect(search_->lineEdit(), &QLineEdit::textEdited, this, [this] { searchChanged(); });
    connect(search_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        debounce_.stop();
        load();
    });
    // After a failed first page the list loads afresh; after a later one it asks for that page again.
    connect(retry_, &QPushButton::clicked, this, [this] { load(true); });
    connect(loadMore_, &QPushButton::clicked, this, [this] { load(true); });
    debounce_.setSingleShot(true);
    debounce_.setInterval(searchDelayMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { load(); });

    kit::bindTheme(this, [this] { refresh(); });

    if (auth_) {
        session_ = auth_->sessionIdentity();
        selectedBranchId_ = auth_->selectedBranchId();
        connect(auth_, &AuthProvider::changed, this, [this] { scopeChanged(); });
    }
    load();
}

StaffPicker::~StaffPicker() { stopRunning(); }

int StaffPicker::currentPage() const { return staff_.firstPageLoaded() ? staff_.nextPage() - 1 : 0; }

void StaffPicker::stopRunning() {
    debounce_.stop();
    staff_.cancel();
}

void StaffPicker::load(bool more) {
    if (more)
        scope_.launch(staff_.loadMore());
    else
        scope_.launch(staff_.reload(PagedListBase::Reload::ClearRows));
}

QCoro::Task<Page<StaffMember>> StaffPicker::readPage(int page,
                                                    std::shared_ptr<ApiCancellation> cancellation) {
    if (!auth_ || !auth_->isSignedIn())
        throw std::runtime_error("Bad state: Not authenticated");
    QCoro::Task<Page<StaffMember>> reading = wallet_.getStaffPickerPage(
        auth_.data(), branchId_, std::move(cancellation), page, role_, search_->lineEdit()->text());
    const Page<StaffMember> read = co_await scope_(std::move(reading));
    co_return read;
}

void StaffPicker::searchChanged() {
    // The rows of the old search go at once; the new one is sent after the pause.
    debounce_.stop();
    staff_.clear();
    staff_.prepare();
    debounce_.start();
}

void StaffPicker::scopeChanged() {
    if (!auth_)
        return;
    if (auth_->sessionIdentity() == session_ && auth_->selectedBranchId() == selectedBranchId_)
        return;
    session_ = auth_->sessionIdentity();
    selectedBranchId_ = auth_->selectedBranchId();
    stopRunning();
    WalletService::clearAssignableStaffCache();
    emit dismissed();
}

void StaffPicker::choose(int row) {
    const QList<StaffMember> &staff = staff_.items();
    if (isLoading() || row < 0 || row >= staff.size())
        return;
    emit chosen(staff.at(row).map);
}

void StaffPicker::refresh() {
    const ColorScheme &c = kit::colors(this);
    title_->setText(appText(this, QStringLiteral("Dooro Shaqaale")));
    kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleLarge));
    close_->setToolTip(appText(this, QStringLiteral("Xir")));
    close_->setAccessibleName(close_->toolTip());
    AppTextField::Params searchParams = search_->params();
    searchParams.decoration.label = appText(this, QStringLiteral("Raadi shaqaale"));
    search_->setParams(searchParams);

    const std::optional<QString> &error = staff_.error();
    const QList<StaffMember> &staff = staff_.items();
    const bool loading = isLoading();
    errorRow_->setVisible(error.has_value());
    if (error)
        errorText_->setText(appErrorText(this, *error));
    kit::styleLabel(errorText_, c.error, kit::font(TextStyle::bodyMedium));
    retry_->setText(appText(this, QStringLiteral("Dib u tijaabi")));

    spinner_->setVisible(staff.isEmpty() && loading);
    list_->setVisible(!spinner_->isVisibleTo(this) && (!staff.isEmpty() || error));
    empty_->setVisible(!spinner_->isVisibleTo(this) && staff.isEmpty() && !error);
    empty_->setText(appText(this, QStringLiteral("Shaqaale lama helin.")));
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));

    list_->clear();
    for (const StaffMember &member : staff) {
        auto *item = new QListWidgetItem(member.fullName + u'\n' + appText(this, member.role), list_);
        item->setIcon(kitIcon(KitIcon::person));
        item->setSizeHint(QSize(0, 56));
        if (loading)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    moreSpinner_->setVisible(!staff.isEmpty() && loading);
    loadMore_->setText(appText(this, QStringLiteral("Soo rar kuwo kale")));
    loadMore_->setVisible(!loading && currentPage() > 0 && staff_.hasMore() && !error);
}

QCoro::Task<std::optional<Json>> showStaffPicker(QWidget *context, std::optional<qint64> branchId,
                                                 QString role) {
    Navigator *found = context ? Navigator::of(context) : nullptr;
    if (!found)
        found = navigatorKey()->navigator();
    Registry *registry = context ? Registry::of(context) : nullptr;
    if (!found)
        co_return std::nullopt;
    const QPointer<Navigator> navigator(found);
    auto *picker = new StaffPicker(registry ? registry->read<AuthProvider>() : nullptr, branchId, role);
    auto choice = std::make_shared<std::optional<Json>>();
    QObject::connect(picker, &StaffPicker::chosen, picker, [choice, navigator, picker](const Json &member) {
        *choice = member;
        closeStaffSheet(navigator, picker);
    });
    QObject::connect(picker, &StaffPicker::dismissed, picker,
                     [navigator, picker] { closeStaffSheet(navigator, picker); });
    BottomSheetSettings settings;
    settings.name = QStringLiteral("staffPicker");
    settings.heightFactor = 0.75;
    auto sheet = navigator->showBottomSheet(picker, settings);
    co_await sheet;
    co_return *choice;
}

QCoro::Task<std::optional<ProductionWorker>> pickProductionWorker(QWidget *context,
                                                                  std::optional<qint64> branchId, QString role) {
    QCoro::Task<std::optional<Json>> shown = showStaffPicker(context, branchId, std::move(role));
    const std::optional<Json> member = co_await std::move(shown);
    if (!member)
        co_return std::nullopt;
    co_return ProductionWorker::fromJson(*member);
}
