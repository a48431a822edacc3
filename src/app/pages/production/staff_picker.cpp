#include "pages/production/staff_picker.h"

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

// The staff map's id as the picker compares them: its JSON text.
QString staffPickerKey(const Json &member) { return json::dumpText(json::field(member, "id")); }

// A paging number of the answer, truncated; none when absent or not a number.
std::optional<int> staffPickerNumber(const Json &reply, const char *key) {
    const Json &value = json::field(reply, key);
    if (!value.is_number())
        return std::nullopt;
    return static_cast<int>(value.get<double>());
}

// Pops the sheet while it is the navigator's top route.
void closeStaffSheet(const QPointer<Navigator> &navigator, QWidget *sheet) {
    if (navigator && navigator->topPage() == sheet)
        navigator->pop();
}

} // namespace

StaffPicker::StaffPicker(AuthProvider *auth, std::optional<qint64> branchId, QString role, QWidget *parent)
    : QWidget(parent), auth_(auth), branchId_(branchId), role_(std::move(role)) {
    setObjectName(QStringLiteral("staffPicker"));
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
    connect(retry_, &QPushButton::clicked, this, [this] { load(currentPage_ > 0); });
    connect(loadMore_, &QPushButton::clicked, this, [this] { load(true); });
    debounce_.setSingleShot(true);
    debounce_.setInterval(searchDelayMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { load(); });

    kit::bindTheme(this, [this] { refresh(); });

    if (auth_) {
        token_ = auth_->token();
        selectedBranchId_ = auth_->selectedBranchId();
        userId_ = auth_->userId();
        connect(auth_, &AuthProvider::changed, this, [this] { scopeChanged(); });
    }
    load();
}

StaffPicker::~StaffPicker() {
    stopRunning();
    ++generation_;
}

void StaffPicker::stopRunning() {
    debounce_.stop();
    if (cancellation_)
        cancellation_->cancel();
}

QCoro::Task<> StaffPicker::load(bool more) {
    if (more && (loading_ || currentPage_ >= lastPage_))
        co_return;
    if (cancellation_)
        cancellation_->cancel();
    cancellation_ = ApiCancellation::create();
    const std::shared_ptr<ApiCancellation> cancellation = cancellation_;
    const quint64 generation = ++generation_;
    const int page = more ? currentPage_ + 1 : 1;
    loading_ = true;
    error_.reset();
    if (!more) {
        staff_.clear();
        currentPage_ = 0;
    }
    refresh();

    const QPointer<StaffPicker> self(this);
    Json reply;
    std::optional<QString> failure;
    try {
        const std::optional<QString> token = auth_ ? auth_->token() : std::nullopt;
        if (!token)
            throw std::runtime_error("Bad state: Not authenticated");
        reply = co_await wallet_.getAssignableStaffPage(*token, branchId_, cancellation, page, role_,
                                                        search_->lineEdit()->text());
    } catch (const ApiRequestCancelled &) {
        co_return;
    } catch (const AuthException &e) {
        failure = e.toString();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || generation != generation_)
        co_return;
    if (failure) {
        error_ = failure;
    } else {
        QSet<QString> seen;
        for (const Json &member : staff_)
            seen.insert(staffPickerKey(member));
        for (const Json &member : json::list(json::field(reply, "data"))) {
            const QString key = staffPickerKey(member);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            staff_.append(member);
        }
        currentPage_ = staffPickerNumber(reply, "current_page").value_or(page);
        const std::optional<int> last = staffPickerNumber(reply, "last_page");
        lastPage_ = last ? *last : (json::has(reply, "next_page_url") ? page + 1 : page);
    }
    loading_ = false;
    refresh();
}

void StaffPicker::searchChanged() {
    debounce_.stop();
    if (cancellation_)
        cancellation_->cancel();
    ++generation_;
    staff_.clear();
    currentPage_ = 0;
    loading_ = true;
    error_.reset();
    debounce_.start();
    refresh();
}

void StaffPicker::scopeChanged() {
    if (!auth_)
        return;
    if (auth_->token() == token_ && auth_->selectedBranchId() == selectedBranchId_ &&
        auth_->userId() == userId_)
        return;
    token_ = auth_->token();
    selectedBranchId_ = auth_->selectedBranchId();
    userId_ = auth_->userId();
    stopRunning();
    ++generation_;
    WalletService::clearAssignableStaffCache();
    emit dismissed();
}

void StaffPicker::choose(int row) {
    if (loading_ || row < 0 || row >= staff_.size())
        return;
    emit chosen(staff_.at(row));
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

    errorRow_->setVisible(error_.has_value());
    if (error_)
        errorText_->setText(appErrorText(this, *error_));
    kit::styleLabel(errorText_, c.error, kit::font(TextStyle::bodyMedium));
    retry_->setText(appText(this, QStringLiteral("Dib u tijaabi")));

    spinner_->setVisible(staff_.isEmpty() && loading_);
    list_->setVisible(!spinner_->isVisibleTo(this) && (!staff_.isEmpty() || error_));
    empty_->setVisible(!spinner_->isVisibleTo(this) && staff_.isEmpty() && !error_);
    empty_->setText(appText(this, QStringLiteral("Shaqaale lama helin.")));
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));

    list_->clear();
    for (const Json &member : std::as_const(staff_)) {
        const QString name = json::text(member, "full_name");
        const QString role = appText(this, json::text(member, "role"));
        auto *item = new QListWidgetItem(name + u'\n' + role, list_);
        item->setIcon(kitIcon(KitIcon::person));
        item->setSizeHint(QSize(0, 56));
        if (loading_)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    moreSpinner_->setVisible(!staff_.isEmpty() && loading_);
    loadMore_->setText(appText(this, QStringLiteral("Soo rar kuwo kale")));
    loadMore_->setVisible(!loading_ && currentPage_ > 0 && currentPage_ < lastPage_ && !error_);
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
