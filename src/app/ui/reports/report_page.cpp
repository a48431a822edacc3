#include "ui/reports/report_page.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "data/reports/report_provider.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/busy_bar.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/kit/page_app_bar.h"
#include "ui/lists/record_list_model.h"
#include "ui/reports/report_components.h"
#include "ui/reports/report_filters.h"
#include "ui/reports/report_icons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

// ---- the frame

ReportPage::ReportPage(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), dateRange_(params_.range),
      load_(
          scope_, [this] { return pass(); }, [this] { return canLoad(); }, [this] { redraw(); }) {
    auto *layout = kit::column(this, 0);
    const bool line = params_.filters == FilterStyle::line;
    QList<QWidget *> actions;
    if (line) {
        dateButton_ = kit::named(kit::iconButton(reportIcon(ReportIcon::calendar), QString()), "report-date");
        connect(dateButton_, &QToolButton::clicked, this, [this] { scope_.launch(pickDates()); });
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
        connect(filters_, &ReportFilters::pickDates, this, [this] { scope_.launch(pickDates()); });
        connect(filters_, &ReportFilters::branchChanged, this,
                [this](std::optional<qint64> branch) { setBranch(branch); });
        connect(filters_, &ReportFilters::clearDates, this, [this] {
            if (params_.canClearDates)
                setDateRange(std::nullopt);
        });
    } else {
        filterBox_ = new QWidget(this);
        kit::column(filterBox_, 0);
    }
    if (params_.tabs.isEmpty())
        buildBody(layout);
    else
        buildTabs(layout);

    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    if (params_.followsReports) {
        reports_ = watch<ReportProvider>(this, [this] {
            // A holder made anew holds nothing yet: read the report again rather than show that
            // nothing is held.
            ReportProvider *now = reports_;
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
    layout->addWidget(filterBox_);
    for (const ReportTab::Params &params : std::as_const(params_.tabs)) {
        auto *tab = new ReportTab(
            scope_, params, [this] { return canLoad(); }, tabs.body);
        tabs.body->addWidget(tab);
        tabs_.append(tab);
    }
    layout->addWidget(tabs.body, 1);
}

void ReportPage::buildBody(QVBoxLayout *layout) {
    progress_ = kit::busyBar(this, "reportProgress", 3);
    layout->addWidget(progress_);

    auto *errorBox = new QWidget;
    auto *errorColumn = kit::column(errorBox, 8);
    errorNotice_ = kit::named(new FormNotice({}, errorBox), "reportErrorNotice");
    errorColumn->addWidget(errorNotice_);
    retry_ = kit::named(kit::textButton(QString(), kitIcon(KitIcon::refresh), errorBox), "report-retry");
    connect(retry_, &QPushButton::clicked, this, [this] { retry(); });
    errorColumn->addWidget(retry_, 0, Qt::AlignLeft);
    errorPanel_ = kit::named(new CollectionPanel(errorBox, this), "reportError");
    layout->addWidget(errorPanel_);

    // The filters scroll with what they filter (a low window keeps its height for the figures): they
    // head the not-loaded state or the figures, whichever shows (see placeFilters).
    stack_ = new QStackedWidget(this);
    auto *idleScroll = new QScrollArea(stack_);
    idleScroll->setWidgetResizable(true);
    idleScroll->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(idleScroll);
    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    idleFilters_ = kit::column(new QWidget(box), 0);
    boxLayout->addWidget(idleFilters_->parentWidget());
    boxLayout->addStretch(1);
    notLoaded_ = kit::named(new BusinessEmptyState({}, box), "reportNotLoaded");
    boxLayout->addWidget(notLoaded_);
    boxLayout->addStretch(2);
    idleScroll->setWidget(box);
    stack_->addWidget(idleScroll);
    idleFilters_->addWidget(filterBox_);

    // The figures: the filters, the headers and the sections, over the records (see ready).
    figures_ = new QWidget;
    figuresLayout_ = kit::column(figures_, 8);
    dataFilters_ = kit::column(new QWidget(figures_), 0);
    figuresLayout_->addWidget(dataFilters_->parentWidget());
    auto *headers = new QWidget(figures_);
    headersLayout_ = kit::column(headers, 0);
    figuresLayout_->addWidget(headers);
    sections_ = new QWidget(figures_);
    sectionsLayout_ = kit::column(sections_, 12, {16, 0, 16, 0});
    figuresLayout_->addWidget(sections_);
    layout->addWidget(stack_, 1);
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

void ReportPage::fetchData() {
    if (tabs_.isEmpty())
        load_.run();
    for (ReportTab *tab : std::as_const(tabs_))
        tab->load().run();
}

void ReportPage::ready() {
    if (!tabs_.isEmpty()) {
        built_ = true;
        kit::bindTheme(this, [this] { retranslate(); });
        return;
    }
    // The filters and the figures scroll together: with records, as the list's header above the rows
    // (one scroll for the whole page, so that once scrolled the rows have the page's height); without,
    // in a scroll area, so that no part of them (a summary, the empty state) is squeezed under its height.
    if (model_) {
        list_ = new GenericListReportView(model_, {figures_});
        if (trailer_)
            list_->addTrailer(trailer_);
        stack_->addWidget(list_);
    } else {
        auto *scroll = new QScrollArea(stack_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        kit::styleScrollBars(scroll);
        empty_ = kit::named(new BusinessEmptyState({}, figures_), "reportEmpty");
        figuresLayout_->addWidget(empty_);
        figuresLayout_->addStretch(1);
        figuresLayout_->addWidget(new BelvantorFooter(figures_));
        scroll->setWidget(figures_);
        stack_->addWidget(scroll);
    }
    built_ = true;
    kit::bindTheme(this, [this] { retranslate(); });
}

ReportProvider *ReportPage::reports() const { return reports_.get(); }

QPushButton *ReportPage::clearDateButton() const {
    return filters_ ? filters_->clearDatesButton() : clearDate_;
}

QComboBox *ReportPage::branchBox() const { return filters_ ? filters_->branchField() : nullptr; }

BusinessEmptyState *ReportPage::emptyState() const { return list_ ? list_->emptyState() : empty_; }

bool ReportPage::showsData() const { return stack_ && stack_->currentIndex() == 1; }

std::optional<QString> ReportPage::emptyText() const {
    return QStringLiteral("Wax xog ah lama helin muddadan.");
}

void ReportPage::addHeader(QWidget *header) { headersLayout_->addWidget(header); }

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

void ReportPage::readBranches() {
    BranchProvider *branches = branches_;
    if (statement::signedIn(auth_) && branches && signedInUser(auth_).isOwner())
        scope_.launch(scope_(branches->fetchBranches()));
}

void ReportPage::clearSections() {
    while (QLayoutItem *item = sectionsLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void ReportPage::addSection(QWidget *section) { sectionsLayout_->addWidget(section); }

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
    if (dateButton_)
        kit::setTip(dateButton_, appText(this, QStringLiteral("Dooro Taariikh")));
    const ColorScheme &c = kit::colors(this);
    if (clearDate_) {
        clearDate_->setText(appText(this, QStringLiteral("Nadiifi")));
        kit::styleLabel(filterLabel_, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
        filterIcon_->setPixmap(kit::tinted(reportIcon(params_.lineIcon), 20, c.primary, devicePixelRatioF()));
    }
    if (retry_)
        retry_->setText(appText(this, QStringLiteral("Isku day mar kale")));
    if (tabBar_) {
        QStringList titles;
        for (const ReportTab *tab : std::as_const(tabs_))
            titles.append(appText(this, tab->params().title));
        tabBar_->setLabels(titles);
    }
    redraw();
}

void ReportPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The page now sits in its frame: a user who is not the owner reads the branch of the user record.
    if (filters_ && !signedInUser(auth_).isOwner())
        branch_ = signedInUser(auth_).branchId;
    seenReports_ = reports_.get();
    // Held figures show at once with the range they were loaded for.
    if (const std::optional<ReportRange> held = hasData() ? heldRange() : std::nullopt) {
        const QDate start = QDate::fromString(held->startDate, Qt::ISODate);
        const QDate end = QDate::fromString(held->endDate, Qt::ISODate);
        if (start.isValid() && end.isValid())
            dateRange_ = DateRange{start, end};
    }
    prepareFirstShow();
    redraw();
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            startReads();
    });
}

void ReportPage::startReads() {
    if (filters_)
        readBranches();
    else if (tabs_.isEmpty() && hasData())
        return; // a held slot shows at once; the refresh reads it again
    fetchData();
}

void ReportPage::setDateRange(std::optional<DateRange> range) {
    dateRange_ = range;
    redraw();
    fetchData();
}

void ReportPage::setBranch(std::optional<qint64> branch) {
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
        if (!initial)
            initial = DateRange{QDate(today.year(), today.month(), 1), today};
        lastDate = params_.lastPickable.value_or(QDateTime::currentDateTime().addSecs(86400).date());
    } else {
        lastDate = params_.lastPickable.value_or(QDate::currentDate());
    }
    QCoro::Task<std::optional<DateRange>> picking =
        pickFilterRange(this, QStringLiteral("Dooro Taariikh"),
                        params_.firstPickable.value_or(reportFirstDate()), lastDate, initial);
    const std::optional<DateRange> picked = co_await scope_(std::move(picking));
    if (!picked)
        co_return;
    setDateRange(picked);
}

void ReportPage::redraw() {
    if (!built_)
        return; // the page is still being made
    showFilters();
    if (hasData())
        redrawData();
    for (ReportTab *tab : std::as_const(tabs_))
        tab->redraw();
    if (tabs_.isEmpty())
        showStates();
}

void ReportPage::showFilters() {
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
    filters_->setParams({.startDate = dateRange_ ? std::optional(dateRange_->start) : std::nullopt,
                         .endDate = dateRange_ ? std::optional(dateRange_->end) : std::nullopt,
                         .branches = branches_ ? branches_->branches() : QList<Branch>(),
                         .isOwner = signedInUser(auth_).isOwner(),
                         .selectedBranchId = branch_,
                         .canClearDates = params_.canClearDates});
}

void ReportPage::showStates() {
    const bool loading = load_.isLoading();
    const std::optional<QString> &error = load_.error();
    const bool data = hasData();
    progress_->setVisible(loading);

    // The error stays on screen through a reload, beside what the page still shows; only its retry
    // waits for the load to end.
    errorPanel_->setVisible(error && data);
    if (error && data) {
        errorNotice_->setParams({appText(this, *error), kitIcon(KitIcon::info)});
        retry_->setEnabled(!loading);
    }

    if (data) {
        const std::optional<QString> empty = loading || error ? std::nullopt : emptyText();
        if (list_) {
            list_->setEmptyText(empty);
        } else {
            const bool noSections = sectionsLayout_->count() == 0;
            empty_->setVisible(empty && noSections);
            if (empty)
                empty_->setParams(
                    {appText(this, *empty), QString(), kitIcon(KitIcon::barChart), QString(), nullptr});
        }
        stack_->setCurrentIndex(1);
        placeFilters();
        return;
    }
    // While the newest load runs, after it failed (its error, with a retry), or when it found nothing.
    notLoaded_->setParams(reportIdleState(this, load_, params_.notLoadedTitle, [this] { retry(); }));
    stack_->setCurrentIndex(0);
    placeFilters();
}

void ReportPage::placeFilters() {
    QVBoxLayout *target = showsData() ? dataFilters_ : idleFilters_;
    QWidget *host = target->parentWidget();
    if (filterBox_->parentWidget() == host)
        return;
    // A control of the filters that held the focus keeps it across the move.
    QWidget *focused = focusWidget();
    const bool hadFocus = focused && filterBox_->isAncestorOf(focused) && focused->hasFocus();
    if (QLayout *old = filterBox_->parentWidget() ? filterBox_->parentWidget()->layout() : nullptr)
        old->removeWidget(filterBox_);
    target->addWidget(filterBox_);
    filterBox_->show();
    if (hadFocus)
        focused->setFocus(Qt::OtherFocusReason);
}

QWidget *reportSection(QWidget *context, const QString &title, const QIcon &icon,
                       const QList<QWidget *> &lines) {
    auto *body = new QWidget;
    auto *column = kit::column(body, 6);
    for (QWidget *line : lines)
        column->addWidget(line);
    return new FormSection({appText(context, title), QString(), icon, body});
}
