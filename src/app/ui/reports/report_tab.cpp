#include "ui/reports/report_tab.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/busy_bar.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/named.h"
#include "ui/kit/page_scope.h"
#include "ui/kit/scroll_column.h"
#include "ui/reports/report_components.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {
QCoro::Task<std::optional<QString>> noPass() { co_return std::nullopt; }
} // namespace

ReportTab::ReportTab(PageScope &scope, Params params, std::function<bool()> canLoad, QWidget *parent)
    : QWidget(parent), params_(std::move(params)),
      load_(
          scope, [this] { return setup_.pass ? setup_.pass() : noPass(); }, std::move(canLoad),
          [this] { redraw(); }) {}

void ReportTab::setUp(Setup setup) {
    setup_ = std::move(setup);
    const QString &name = params_.name;
    progress_ = kit::named(kit::plainBusyBar(this, "", 3), name + QStringLiteral("-progress"));
    auto *errorBox = new QWidget;
    auto *errorColumn = kit::column(errorBox, 8);
    errorNotice_ = new FormNotice({.icon = kitIcon(KitIcon::info)}, errorBox);
    errorColumn->addWidget(errorNotice_);
    retry_ = kit::named(kit::textButton(QString(), kitIcon(KitIcon::refresh), errorBox),
                        name + QStringLiteral("-error-retry"));
    connect(retry_, &QPushButton::clicked, this, [this] { load_.run(); });
    errorColumn->addWidget(retry_, 0, Qt::AlignLeft);
    errorPanel_ = kit::named(new CollectionPanel(errorBox, this), name + QStringLiteral("-error"));
    state_ = kit::named(new BusinessEmptyState({}, this), name + QStringLiteral("-state"));
    auto *sections = new QWidget(this);
    sections_ = kit::column(sections, 10);

    QList<QWidget *> heads;
    if (setup_.filters)
        heads.append(setup_.filters);
    heads << progress_ << errorPanel_ << state_ << setup_.headers << sections;
    auto *layout = kit::column(this, 0);
    if (setup_.records) {
        list_ = kit::named(new GenericListReportView(setup_.records, heads), name + QStringLiteral("-tab"));
        layout->addWidget(list_);
    } else {
        const kit::ScrollColumn tab = kit::scrollColumn(this, {16, 12, 16, 16}, 10);
        tab.scroll->setObjectName(name + QStringLiteral("-tab"));
        for (QWidget *head : std::as_const(heads))
            tab.column->addWidget(head);
        empty_ = kit::named(new BusinessEmptyState({}, tab.body), name + QStringLiteral("-empty"));
        tab.column->addWidget(empty_);
        tab.column->addStretch(1);
        layout->addWidget(tab.scroll);
    }
}

BusinessEmptyState *ReportTab::emptyState() const { return list_ ? list_->emptyState() : empty_; }

void ReportTab::clearSections() { kit::clearLayout(sections_); }

void ReportTab::addSection(QWidget *section) { sections_->addWidget(section); }

void ReportTab::redraw() {
    if (!state_)
        return; // not set up yet
    const bool loading = load_.isLoading();
    const std::optional<QString> &error = load_.error();
    const bool data = hasData();
    if (setup_.redrawData)
        setup_.redrawData();
    progress_->setVisible(loading);
    errorPanel_->setVisible(error && data);
    errorNotice_->setParams(
        {.message = data && error ? appText(this, *error) : QString(), .icon = kitIcon(KitIcon::info)});
    retry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    retry_->setEnabled(!loading);

    std::optional<BusinessEmptyState::Params> idle;
    if (!data)
        idle = setup_.idleState
                   ? setup_.idleState()
                   : reportIdleState(this, load_, QStringLiteral("Wax xog ah lama helin. Soo cusbooneysii."),
                                     [this] { load_.run(); });
    state_->setVisible(idle.has_value());
    if (idle)
        state_->setParams(*idle);

    const bool busy = loading || error;
    const std::optional<QString> empty =
        data && (!busy || setup_.emptyWhileBusy) ? setup_.emptyText : std::nullopt;
    if (list_) {
        list_->setEmptyText(empty);
        return;
    }
    empty_->setVisible(empty && sections_->count() == 0);
    if (empty && sections_->count() == 0)
        empty_->setParams(
            {.title = appText(this, *empty),
             .icon = setup_.emptyIcon.isNull() ? kitIcon(KitIcon::barChart) : setup_.emptyIcon});
}

BusinessEmptyState::Params reportIdleState(QWidget *context, const ReportLoad &load, const QString &title,
                                           std::function<void()> retry) {
    const bool loading = load.isLoading();
    const std::optional<QString> &error = load.error();
    return {.title = appText(context, loading  ? QStringLiteral("Xogta waa la soo rarayaa...")
                                      : !error ? title
                                               : QStringLiteral("Xogta lama soo helin.")),
            .message = error.value_or(QString()),
            .icon = error ? kitIcon(KitIcon::cloudOff) : kitIcon(KitIcon::barChart),
            .actionLabel = loading ? QString() : appText(context, QStringLiteral("Isku day mar kale")),
            .onAction = loading ? std::function<void()>() : std::move(retry)};
}
