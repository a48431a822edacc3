/*
 * Builds the common frame of the report pages and keeps filters, loads and drawing in step.
 * Construction has two stages: the constructor makes the bar, the filters and the tabs, then ready
 * hands a page without tabs its body's callbacks and lets redraw work. The first showEvent settles
 * the branch and the range and queues startReads. From then on a new range or branch is stored,
 * drawn and passed to fetchData, which asks the load of each tab to run, and a change in a watched
 * holder leads back to redraw.
 */
#include "ui/reports/report_page.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/reports/report_provider.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

// ---- the frame

ReportPage::ReportPage(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), dateRange_(params_.range) {
    auto *layout = kit::column(this, 0);
    const bool line = params_.filters == FilterStyle::line;
    QList<QWidget *> actions;
    if (line) {
        dateButton_ = kit::named(kit::iconButton(reportIcon(ReportIcon::calendar), QString()), "report-date");
        // The picker is a coroutine, so it is launched in the page's scope instead of being called
        // directly.
        connect(dateButton_, &QAbstractButton::clicked, this, [this] { scope_.launch(pickDates()); });
        actions.append(dateButton_);
    }
    if (!params_.refreshKey.isEmpty()) {
        refreshButton_ =
            kit::named(kit::iconButton(kitIcon(KitIcon::refresh), QString()), params_.refreshKey);
        connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
        actions.append(refreshButton_);
    }
    appBar_ = new PageAppBar({QString(), actions, true, false}, this);
    layout->addWidget(appBar_);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 answers only while the focus is in this page or one of its children, so several pages in
    // one window do not compete for the key.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refresh(); });

    if (line) {
        auto *filter = new QWidget;
        auto *row = kit::row(filter, 8);
        filterIcon_ = new QLabel(filter);
        row->addWidget(filterIcon_);
        filterLabel_ = kit::wrappedLabel(filter, "reportFilterLine");
        row->addWidget(filterLabel_, 1);
        clearDate_ = kit::named(kit::textButton(QString(), reportIcon(ReportIcon::clear), filter),
                                "report-clear-date");
        row->addWidget(clearDate_);
        connect(clearDate_, &QPushButton::clicked, this, [this] { setDateRange(std::nullopt); });
        filterBox_ = new CollectionPanel(filter, this);
    } else if (params_.filters == FilterStyle::section) {
        filters_ = new ReportFilters(this);
        filterBox_ = filters_;
        branchBox_ = filters_->branchField();
        connect(filters_, &ReportFilters::pickDates, this, [this] { scope_.launch(pickDates()); });
        connect(filters_, &ReportFilters::branchChanged, this,
                [this](std::optional<qint64> branch) { setBranch(branch); });
        connect(filters_, &ReportFilters::clearDates, this, [this] {
            if (params_.canClearDates)
                setDateRange(std::nullopt);
        });
    } else {
        // An empty container that addFilterControl fills later; it needs its layout now, because
        // that method adds to it directly.
        filterBox_ = new QWidget(this);
        kit::column(filterBox_, 0);
    }
    buildTabs(layout);

    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    if (params_.followsReports) {
        reports_ = watch<ReportProvider>(this, [this] {
            // A holder made anew holds nothing yet: read the report again rather than show that
            // nothing is held.
            ReportProvider *now = reports_;
            // The first holder to appear is not a replacement. Before the first show nothing is
            // fetched here either, since startReads makes the first read.
            const bool replaced = seenReports_ && now != seenReports_;
            seenReports_ = now;
            if (replaced && started_)
                fetchData();
            redraw();
        });
        seenReports_ = reports_.get();
    }
}

void ReportPage::buildTabs(QVBoxLayout *layout) {
    // This runs inside the base constructor, where a direct call would not reach a page's override
    // of canLoad. The lambda makes the call only when it is invoked, and needs `this->` because
    // its own name hides the method.
    const auto canLoad = [this] { return this->canLoad(); };
    if (params_.tabs.isEmpty()) {
        // One body without a tab bar, under the frame's filters; its load redraws the whole page.
        tabs_.append(new ReportTab(
            scope_, {.single = true}, canLoad, [this] { redraw(); }, this));
        layout->addWidget(tabs_.first(), 1);
        return;
    }
    QStringList titles;
    QList<QIcon> icons;
    for (const ReportTab::Params &tab : std::as_const(params_.tabs)) {
        titles.append(tab.title);
        icons.append(tab.icon);
    }
    const kit::SectionTabs tabs = kit::sectionTabs(this, params_.tabBarName, titles, icons);
    tabController_ = tabs.controller;
    tabBar_ = tabs.bar;
    layout->addWidget(tabBar_);
    // With tabs the filter box belongs to the page's own layout and stays put when the tab
    // changes. Without tabs it is not placed here: ready gives it to the single body.
    layout->addWidget(filterBox_);
    for (const ReportTab::Params &params : std::as_const(params_.tabs)) {
        tabs_.append(new ReportTab(scope_, params, canLoad, {}, tabs.body));
        tabs.body->addWidget(tabs_.last());
    }
    layout->addWidget(tabs.body, 1);
}

ReportPage::~ReportPage() = default;

ReportPage::Params ReportPage::listReportParams(QString title) {
    return {.title = std::move(title), .canClearDates = true, .followsReports = true};
}

std::optional<ReportRange> ReportPage::rangeToSend() const {
    if (!dateRange_)
        return std::nullopt;
    return ReportRange{reportDay(dateRange_->start), reportDay(dateRange_->end)};
}

QCoro::Task<std::optional<QString>> ReportPage::nothingToLoad() { co_return std::nullopt; }

bool ReportPage::canLoad() const { return !params_.needsSession || statement::signedIn(auth_); }

bool ReportPage::isPageLoading() const {
    return std::any_of(tabs_.begin(), tabs_.end(),
                       [](const ReportTab *tab) { return tab->load().isLoading(); });
}

void ReportPage::fetchData() {
    for (ReportTab *tab : std::as_const(tabs_))
        tab->load().run();
}

// Call this after setRecords, setTrailer and addHeader: the model, the trailer and the headers are
// copied into the setup here, so later values would not reach the body. The callbacks, by
// contrast, ask the page each time they run.
void ReportPage::ready() {
    if (params_.tabs.isEmpty())
        tabs_.first()->setUp({.pass = [this] { return pass(); },
                              .hasData = [this] { return hasData(); },
                              .idleState = [this]() -> std::optional<BusinessEmptyState::Params> {
                                  return reportIdleState(this, load(), params_.notLoadedTitle,
                                                         [this] { retry(); });
                              },
                              .records = model_,
                              .filters = filterBox_,
                              .headers = headers_,
                              .retry = [this] { retry(); },
                              .emptyTextNow = [this] { return emptyText(); },
                              .trailer = trailer_});
    // Set before the binding, because retranslate ends in redraw, which returns early while built_
    // is false.
    built_ = true;
    kit::bindTheme(this, [this] { retranslate(); });
}

ReportProvider *ReportPage::reports() const { return reports_.get(); }

// Null when the page brings its own filters, since neither the section nor the line is made then.
QPushButton *ReportPage::clearDateButton() const {
    return filters_ ? filters_->clearDatesButton() : clearDate_;
}

std::optional<QString> ReportPage::emptyText() const {
    return QStringLiteral("Wax xog ah lama helin muddadan.");
}

// The control goes before the section's date button, or to the end of the page's own container.
// With the line style it is not placed.
void ReportPage::addFilterControl(QWidget *control) {
    if (filters_)
        filters_->addControl(control);
    else if (params_.filters == FilterStyle::own)
        filterBox_->layout()->addWidget(control);
}

void ReportPage::setSearchField(QWidget *field) {
    if (filters_)
        filters_->setSearchField(field);
}

// Nothing is sent unless a session is open, the provider exists and the user is the owner. The
// names are not taken from this call: showFilters reads them from the provider.
void ReportPage::readBranches() {
    BranchProvider *branches = branches_;
    if (statement::signedIn(auth_) && branches && signedInUser(auth_).isOwner())
        scope_.launch(scope_(branches->fetchBranches()));
}

QWidget *ReportPage::addSection(const char *name, const QString &title, const QIcon &icon,
                                const QList<QWidget *> &lines) {
    QWidget *section = kit::named(reportSection(this, title, icon, lines), name);
    addSection(section);
    return section;
}

void ReportPage::retranslate() {
    PageAppBar::Params bar = appBar_->params();
    bar.title = params_.titleIsName ? params_.title : appText(this, params_.title);
    appBar_->setParams(bar);
    if (refreshButton_)
        kit::setTip(refreshButton_, appText(this, QStringLiteral("Cusbooneysii")));
    const ColorScheme &c = kit::colors(this);
    // The line's button, label and icon are made together, so one check covers them all.
    // dateButton_ would not do as the test, because a page with its own filters may set it too.
    if (clearDate_) { // the line
        kit::setTip(dateButton_, appText(this, QStringLiteral("Dooro Taariikh")));
        clearDate_->setText(appText(this, QStringLiteral("Nadiifi")));
        kit::styleLabel(filterLabel_, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
        filterIcon_->setPixmap(kit::tinted(reportIcon(params_.lineIcon), 20, c.primary, devicePixelRatioF()));
    }
    if (tabBar_) {
        // The labels follow the order of tabs_, which is the order in which buildTabs made the tab
        // bar.
        QStringList titles;
        for (const ReportTab *tab : std::as_const(tabs_))
            titles.append(appText(this, tab->params().title));
        tabBar_->setLabels(titles);
    }
    redraw();
}

void ReportPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page is shown again; the steps below belong to the first
    // one only, so a range or branch chosen since then is kept.
    if (started_)
        return;
    started_ = true;
    // The page now sits in its frame: a user who is not the owner reads the branch of the user record.
    if (filters_ && !signedInUser(auth_).isOwner())
        branch_ = signedInUser(auth_).branchId;
    // The holder may have changed between construction and this moment. Taking the present one
    // keeps that change from counting as a replacement later.
    seenReports_ = reports_.get();
    // Held figures show at once with the range they were loaded for.
    if (const std::optional<ReportRange> held = hasData() ? heldRange() : std::nullopt) {
        // Both ends must parse as ISO days: 2024-03-01 and 2024-03-31 give that range, while a
        // text that does not parse leaves the range from the params in place.
        const QDate start = QDate::fromString(held->startDate, Qt::ISODate);
        const QDate end = QDate::fromString(held->endDate, Qt::ISODate);
        if (start.isValid() && end.isValid())
            dateRange_ = DateRange{start, end};
    }
    prepareFirstShow();
    redraw();
    // The zero timer lets the show event finish before any request starts. With the page as its
    // context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            startReads();
    });
}

void ReportPage::startReads() {
    // The section style loads even over held figures. The branches are not waited for, so both
    // requests may be under way together.
    if (filters_)
        readBranches();
    else if (params_.tabs.isEmpty() && hasData())
        return; // a held slot shows at once; the refresh reads it again
    fetchData();
}

void ReportPage::setDateRange(std::optional<DateRange> range) {
    // The range is stored before the load is asked for, because a pass calling rangeToSend gets
    // the range of that moment. If a load is already running, fetchData only marks one more pass,
    // which then picks up the new range.
    dateRange_ = range;
    redraw();
    fetchData();
}

void ReportPage::setBranch(std::optional<qint64> branch) {
    // Same order as in setDateRange: the drop-down is rebuilt from branch_ during the redraw, so
    // the old choice would return if it were stored later.
    branch_ = branch;
    redraw();
    fetchData();
}

QCoro::Task<> ReportPage::pickDates() {
    std::optional<DateRange> initial = dateRange_;
    QDate lastDate;
    if (params_.filters == FilterStyle::line) {
        // The list reports open on this month when no range is set, and offer tomorrow.
        const QDate today = QDate::currentDate();
        // Opened on 14 May without a range, the picker starts at 1 May to 14 May. Only the local
        // copy is filled, so the page still covers all time until something is picked.
        if (!initial)
            initial = DateRange{QDate(today.year(), today.month(), 1), today};
        // 86400 seconds make one day, so on 14 May the last day offered is 15 May, unless the page
        // names its own limit.
        lastDate = params_.lastPickable.value_or(QDateTime::currentDateTime().addSecs(86400).date());
    } else {
        lastDate = params_.lastPickable.value_or(QDate::currentDate());
    }
    QCoro::Task<std::optional<DateRange>> picking =
        pickFilterRange(this, QStringLiteral("Dooro Taariikh"),
                        params_.firstPickable.value_or(reportFirstDate()), lastDate, initial);
    const std::optional<DateRange> picked = co_await scope_(std::move(picking));
    // No result leaves the range as it was and sends no request.
    if (!picked)
        co_return;
    setDateRange(picked);
}

void ReportPage::redraw() {
    if (!built_)
        return; // the page is still being made
    // The filters are drawn even when nothing is held, while redrawData runs only over held
    // figures. The tabs come last, so they settle their states after the sections have been
    // filled.
    showFilters();
    if (hasData())
        redrawData();
    for (ReportTab *tab : std::as_const(tabs_))
        tab->redraw();
}

void ReportPage::showFilters() {
    // The label exists only in the line style, so it tells the two styles apart here; a page with
    // its own controls passes both checks and draws them itself in redrawData.
    if (filterLabel_) {
        filterLabel_->setText(dateRange_ ? appText(this, QStringLiteral("Shaandho: {start} ilaa {end}"),
                                                   {{QStringLiteral("start"), reportDay(dateRange_->start)},
                                                    {QStringLiteral("end"), reportDay(dateRange_->end)}})
                                         : appText(this, QStringLiteral("Shaandho: Waqti Walba")));
        clearDate_->setVisible(params_.canClearDates && dateRange_.has_value());
        return;
    }
    if (!filters_)
        return;
    // Both ends come from the one dateRange_, so the section receives either two dates or none.
    // Without a branch provider the list is empty and the drop-down offers only the entry for all
    // branches.
    filters_->setParams({.startDate = dateRange_ ? std::optional(dateRange_->start) : std::nullopt,
                         .endDate = dateRange_ ? std::optional(dateRange_->end) : std::nullopt,
                         .branches = branches_ ? branches_->branches() : QList<Branch>(),
                         .isOwner = signedInUser(auth_).isOwner(),
                         .selectedBranchId = branch_,
                         .canClearDates = params_.canClearDates});
}

QWidget *reportSection(QWidget *context, const QString &title, const QIcon &icon,
                       const QList<QWidget *> &lines) {
    // The layout takes the lines over into the new body. The context serves only to look up the
    // title's translation and does not become the parent, so the caller has to place the returned
    // section.
    auto *body = new QWidget;
    auto *column = kit::column(body, 6);
    for (QWidget *line : lines)
        column->addWidget(line);
    return new FormSection({appText(context, title), QString(), icon, body});
}
