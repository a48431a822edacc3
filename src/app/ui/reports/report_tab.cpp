/*
 * Runs one report load and shows its outcome as progress, an error notice, an idle state or
 * figures. The constructor makes the shared widgets, setUp() places them in one of two layouts,
 * and redraw() then brings visibility and texts in line with the load and hasData(). In the single
 * layout the filters are one widget, moved between two hosts as the stack changes page. setUp()
 * has to come first: redraw() returns early while the tab has no layout.
 */
#include "ui/reports/report_tab.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/async/busy_bar.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/named.h"
#include "ui/async/page_scope.h"
#include "ui/kit/scroll_column.h"
#include "ui/reports/report_components.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {
// Completes at once with no value, so that the load still gets a task when the setup names no
// pass.
QCoro::Task<std::optional<QString>> noPass() { co_return std::nullopt; }
} // namespace

// The pass is looked up in setup_ when the load asks for it, not here, because setUp() fills
// setup_ only after construction.
ReportTab::ReportTab(PageScope &scope, Params params, std::function<bool()> canLoad,
                     std::function<void()> changed, QWidget *parent)
    : QWidget(parent), params_(std::move(params)),
      load_(
          scope, [this] { return setup_.pass ? setup_.pass() : noPass(); }, std::move(canLoad),
          changed ? std::move(changed) : [this] { redraw(); }) {
    // The single body keeps the names the page had before tabs came.
    const bool single = params_.single;
    // With the name "sales", the error panel becomes "sales-error"; the single body uses
    // "reportError" whatever its name is.
    const auto part = [this, single](const char *singleName, const char *suffix) {
        return single ? QString::fromLatin1(singleName) : params_.name + QLatin1String(suffix);
    };
    progress_ = single ? kit::busyBar(this, "reportProgress", 3) : kit::plainBusyBar(this, "", 3);
    progress_->setObjectName(part("reportProgress", "-progress"));
    auto *errorBox = new QWidget;
    auto *errorColumn = kit::column(errorBox, 8);
    errorNotice_ = new FormNotice({.icon = kitIcon(KitIcon::info)}, errorBox);
    errorNotice_->setObjectName(part("reportErrorNotice", "-error-notice"));
    errorColumn->addWidget(errorNotice_);
    // Made without a text: redraw() sets it through appText each time.
    retry_ = kit::named(kit::textButton(QString(), kitIcon(KitIcon::refresh), errorBox),
                        part("report-retry", "-error-retry"));
    connect(retry_, &QPushButton::clicked, this, [this] { retry(); });
    errorColumn->addWidget(retry_, 0, Qt::AlignLeft);
    errorPanel_ = kit::named(new CollectionPanel(errorBox, this), part("reportError", "-error"));
    state_ = kit::named(new BusinessEmptyState({}, this), part("reportNotLoaded", "-state"));
    // Only the layout is kept as a member; its host widget is reached through parentWidget()
    // wherever the sections are placed or handed out.
    auto *sections = new QWidget(this);
    sections_ = single ? kit::column(sections, 12, {16, 0, 16, 0}) : kit::column(sections, 10);
}

void ReportTab::setUp(Setup setup) {
    // Stored before either layout is built, as both read the filters, headers and records from it.
    setup_ = std::move(setup);
    if (params_.single)
        layOutSingle();
    else
        layOutTab();
}

void ReportTab::layOutTab() {
    QList<QWidget *> heads;
    if (setup_.filters)
        heads.append(setup_.filters);
    // One list fixes the order for both branches: it heads the list view when there are records,
    // and fills the scrolling column otherwise.
    heads << progress_ << errorPanel_ << state_ << setup_.headers << sections_->parentWidget();
    auto *layout = kit::column(this, 0);
    // Just one of list_ and empty_ is made. emptyState() and redraw() test list_ to know which one
    // carries the empty text.
    if (setup_.records) {
        list_ = kit::named(new GenericListReportView(setup_.records, heads),
                           params_.name + QStringLiteral("-tab"));
        layout->addWidget(list_);
    } else {
        const kit::ScrollColumn tab = kit::scrollColumn(this, {16, 12, 16, 16}, 10);
        tab.scroll->setObjectName(params_.name + QStringLiteral("-tab"));
        for (QWidget *head : std::as_const(heads))
            tab.column->addWidget(head);
        empty_ = kit::named(new BusinessEmptyState({}, tab.body), params_.name + QStringLiteral("-empty"));
        tab.column->addWidget(empty_);
        tab.column->addStretch(1);
        layout->addWidget(tab.scroll);
    }
}

void ReportTab::layOutSingle() {
    auto *layout = kit::column(this, 0);
    layout->addWidget(progress_);
    layout->addWidget(errorPanel_);
    // The filters scroll with what they filter (a low window keeps its height for the figures): they
    // head the state or the figures, whichever shows (see placeFilters).
    stack_ = new QStackedWidget(this);
    const kit::ScrollColumn idle = kit::scrollColumn(stack_, {}, -1);
    idleFilters_ = kit::column(new QWidget(idle.body), 0);
    idle.column->addWidget(idleFilters_->parentWidget());
    // The stretches of 1 and 2 share the spare height around the state: of 300 spare pixels, 100
    // go above it and 200 below, so it sits a little above the middle.
    idle.column->addStretch(1);
    idle.column->addWidget(state_);
    idle.column->addStretch(2);
    // The idle page must be added before the figures: redraw() and showsData() count on index 0
    // for the state and 1 for the figures.
    stack_->addWidget(idle.scroll);
    if (setup_.filters)
        idleFilters_->addWidget(setup_.filters);

    // The figures: the filters, the headers and the sections. With records, they are the list's
    // header above the rows (one scroll for the whole page, so that once scrolled the rows have the
    // page's height); without, they scroll in an area, so that no part of them (a summary, the empty
    // state) is squeezed under its height.
    kit::ScrollColumn area{};
    // With records the area stays empty, so area.scroll tells the code below which kind of host
    // the figures have.
    if (!setup_.records)
        area = kit::scrollColumn(stack_, {}, 8);
    QWidget *figures = area.scroll ? area.body : new QWidget;
    QVBoxLayout *figuresLayout = area.scroll ? area.column : kit::column(figures, 8);
    dataFilters_ = kit::column(new QWidget(figures), 0);
    figuresLayout->addWidget(dataFilters_->parentWidget());
    auto *headers = new QWidget(figures);
    auto *headersLayout = kit::column(headers, 0);
    for (QWidget *header : std::as_const(setup_.headers))
        headersLayout->addWidget(header);
    figuresLayout->addWidget(headers);
    figuresLayout->addWidget(sections_->parentWidget());
    if (area.scroll) {
        empty_ = kit::named(new BusinessEmptyState({}, figures), "reportEmpty");
        figuresLayout->addWidget(empty_);
        // Spare height goes above the footer, which keeps it at the bottom when the figures are
        // short.
        figuresLayout->addStretch(1);
        figuresLayout->addWidget(new BelvantorFooter(figures));
        stack_->addWidget(area.scroll);
    } else {
        list_ = new GenericListReportView(setup_.records, {figures});
        if (setup_.trailer)
            list_->addTrailer(setup_.trailer);
        stack_->addWidget(list_);
    }
    layout->addWidget(stack_, 1);
}

BusinessEmptyState *ReportTab::emptyState() const { return list_ ? list_->emptyState() : empty_; }

QWidget *ReportTab::sections() const { return sections_->parentWidget(); }

bool ReportTab::showsData() const { return !stack_ || stack_->currentIndex() == 1; }

void ReportTab::clearSections() {
    // takeAt() gives up the layout item but not its widget, so the two are released separately.
    while (QLayoutItem *item = sections_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden and detached now, so the old section leaves the screen at once, but deleted
            // only back in the event loop. That lets a section be cleared from within one of its
            // own signals.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void ReportTab::addSection(QWidget *section) { sections_->addWidget(section); }

void ReportTab::retry() {
    if (setup_.retry)
        setup_.retry();
    else
        load_.run();
}

void ReportTab::redraw() {
    if (!layout())
        return; // not set up yet
    const bool loading = load_.isLoading();
    const std::optional<QString> &error = load_.error();
    // Read once, before redrawData() runs, so that the choices below rest on the same answer.
    const bool data = hasData();
    // Has to run before the empty check at the end, which counts the sections this call may have
    // replaced.
    if (setup_.redrawData)
        setup_.redrawData();
    progress_->setVisible(loading);
    // The error stays on screen through a reload, beside what the tab still shows; only its retry
    // waits for the load to end.
    errorPanel_->setVisible(error && data);
    // Without figures the notice is hidden and its message blank; the default idle state carries
    // the error instead.
    errorNotice_->setParams(
        {.message = data && error ? appText(this, *error) : QString(), .icon = kitIcon(KitIcon::info)});
    retry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    retry_->setEnabled(!loading);

    // Stays unset while figures are held. An idleState() that returns nothing also leaves it
    // unset, which hides the state in a tab.
    std::optional<BusinessEmptyState::Params> idle;
    if (!data)
        idle = setup_.idleState
                   ? setup_.idleState()
                   : reportIdleState(this, load_, QStringLiteral("Wax xog ah lama helin. Soo cusbooneysii."),
                                     [this] { retry(); });
    if (stack_) {
        // The page changes first, because placeFilters() asks showsData(), which reads the stack's
        // current index.
        stack_->setCurrentIndex(data ? 1 : 0);
        placeFilters();
    } else {
        state_->setVisible(idle.has_value());
    }
    if (idle)
        state_->setParams(*idle);

    const bool busy = loading || error;
    // No figures means no empty text. During a load or beside an error there is none either,
    // unless emptyWhileBusy is set, so a first answer still on its way is not announced as empty.
    // Otherwise emptyTextNow() decides, even when it returns nothing, and emptyText serves only in
    // its absence.
    const std::optional<QString> empty = !data || (busy && !setup_.emptyWhileBusy) ? std::nullopt
                                         : setup_.emptyTextNow                     ? setup_.emptyTextNow()
                                                                                   : setup_.emptyText;
    if (list_) {
        list_->setEmptyText(empty);
        return;
    }
    // A single section in place counts as content, so the empty state needs both a text and no
    // sections.
    empty_->setVisible(empty && sections_->count() == 0);
    if (empty && sections_->count() == 0)
        empty_->setParams(
            {.title = appText(this, *empty),
             .icon = setup_.emptyIcon.isNull() ? kitIcon(KitIcon::barChart) : setup_.emptyIcon});
}

void ReportTab::placeFilters() {
    QWidget *filters = setup_.filters;
    QVBoxLayout *target = showsData() ? dataFilters_ : idleFilters_;
    // When the filters already sit in the right host, a redraw leaves them untouched.
    if (!filters || filters->parentWidget() == target->parentWidget())
        return;
    // A control of the filters that held the focus keeps it across the move.
    QWidget *focused = focusWidget();
    // focusWidget() gives the last child that was given the focus, even if the focus has since
    // gone elsewhere. Without the hasFocus() test, the move could pull the focus away from another
    // widget. It is read before the move, which disturbs it.
    const bool hadFocus = focused && filters->isAncestorOf(focused) && focused->hasFocus();
    if (QLayout *old = filters->parentWidget() ? filters->parentWidget()->layout() : nullptr)
        old->removeWidget(filters);
    target->addWidget(filters);
    // Changing a widget's parent hides it, so it is shown again before the focus is put back.
    filters->show();
    if (hadFocus)
        focused->setFocus(Qt::OtherFocusReason);
}

BusinessEmptyState::Params reportIdleState(QWidget *context, const ReportLoad &load, const QString &title,
                                           std::function<void()> retry) {
    const bool loading = load.isLoading();
    const std::optional<QString> &error = load.error();
    // Loading outranks an error in the title and takes the retry away, while the message and icon
    // follow the error alone. A reload that still holds its last error therefore reads as loading,
    // with that error beneath.
    return {.title = appText(context, loading  ? QStringLiteral("Xogta waa la soo rarayaa...")
                                      : !error ? title
                                               : QStringLiteral("Xogta lama soo helin.")),
            .message = error.value_or(QString()),
            .icon = error ? kitIcon(KitIcon::cloudOff) : kitIcon(KitIcon::barChart),
            .actionLabel = loading ? QString() : appText(context, QStringLiteral("Isku day mar kale")),
            .onAction = loading ? std::function<void()>() : std::move(retry)};
}
