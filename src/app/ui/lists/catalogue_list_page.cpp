#include "ui/lists/catalogue_list_page.h"

#include "core/api_errors.h"
#include "core/error_text.h"
#include "core/localization.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_dialog.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/lists/floating_action_button.h"

#include <QPointer>
#include <QTimer>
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
    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(params_.refreshName);
    connect(refreshButton_, &QToolButton::clicked, this, [this] { body_->refresh(); });
    appBar_ = new PageAppBar({.actions = {refreshButton_}}, this);
    layout->addWidget(appBar_);
    body_ = new SettingsListBody({}, this);
    body_->setObjectName(params_.bodyName);
    layout->addWidget(body_, 1);
    add_ = new FloatingActionButton(this);
    add_->setObjectName(params_.addName);
    connect(add_, &QPushButton::clicked, this, [this] { addRecord(); });
    // The list follows every change of the search text: typed, pasted, deleted or cleared.
    connect(&search_, &TextController::textChanged, this, [this] { redraw(); });
}

void CatalogueListPage::bindTexts(QString title, QString addLabel) {
    kit::bindTheme(this, [this, title, addLabel] {
        appBar_->setParams({.title = appText(this, title), .actions = {refreshButton_}});
        const QString refreshText = appText(this, QStringLiteral("Cusbooneysii"));
        refreshButton_->setToolTip(refreshText);
        refreshButton_->setAccessibleName(refreshText);
        add_->setContent(appText(this, addLabel), kitIcon(KitIcon::add));
        redraw();
    });
}

void CatalogueListPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    add_->place();
    if (started_)
        return;
    started_ = true;
    // The first read, once the page has been laid out.
    const QPointer<CatalogueListPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reload();
    });
}

SettingsListBody::Params CatalogueListPage::bodyParams(bool busy) {
    SettingsListBody::Params params;
    params.searchController = &search_;
    params.onRefresh = [this] { return reload(); };
    params.loading = firstLoad_ || busy;
    return params;
}

QCoro::Task<> CatalogueListPage::reload() {
    const QPointer<CatalogueListPage> self(this);
    co_await fetch();
    if (!self)
        co_return;
    self->firstLoad_ = false;
    self->redraw();
}

QCoro::Task<> CatalogueListPage::confirmDeletion(QString message, Deletion deletion) {
    if (deleting_)
        co_return;
    deleting_ = true;
    const QPointer<CatalogueListPage> self(this);
    // The texts as named locals: a braced temporary inside a co_await expression is not safe with GCC 12.
    QString title = appText(this, QStringLiteral("Tirtir diiwaanka"));
    QString yes = appText(this, QStringLiteral("Haa, Tirtir"));
    QString no = appText(this, QStringLiteral("Maya"));
    const bool confirmed = co_await AppDialog::confirm(this, std::move(title), std::move(message),
                                                       std::move(yes), std::move(no));
    if (!self)
        co_return;
    std::optional<QCoro::Task<>> running;
    if (confirmed)
        running = deletion();
    if (!running) {
        self->deleting_ = false;
        co_return;
    }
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
    try {
        std::rethrow_exception(failure);
    } catch (const ApiRequestCancelled &) {
        co_return; // the account changed meanwhile
    } catch (...) {
    }
    const auto &failureText = self->params_.failureText;
    showGlobalSnackBar(failureText ? failureText(failure) : errorTextOf(failure), true);
}
