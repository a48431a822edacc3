/*
 * Provides the common frame of a report page: date and refresh buttons, a filter line, a progress
 * bar and a stack that switches between the report's content and a state for missing data. The
 * subclass hands over its content with setContent, and until then refresh does nothing. Reloads
 * pass through fetchData into runLoads, where isLoading_ and reloadPending_ keep a single load
 * running at a time. What the user sees is derived in refresh from the provider, the chosen range
 * and the last failure.
 */
#include "pages/reports/base_report_widget.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "core/report_values.h"
#include "data/reports/report_provider.h"
#include "pages/reports/report_icons.h"
#include "ui/kit/app_button.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/kit/report_components.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

BaseReportWidget::BaseReportWidget(QString title, QWidget *parent)
    : QWidget(parent), title_(std::move(title)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dateButton_ = kit::iconButton(reportIcon(ReportIcon::calendar), QString());
    dateButton_->setObjectName(QStringLiteral("report-date"));
    refreshButton_ = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    refreshButton_->setObjectName(QStringLiteral("report-refresh"));
    appBar_ = new PageAppBar({QString(), {dateButton_, refreshButton_}, true, false}, this);
    layout->addWidget(appBar_);
    connect(dateButton_, &QToolButton::clicked, this, [this] { scope_.launch(selectDateRange()); });
    connect(refreshButton_, &QToolButton::clicked, this, &BaseReportWidget::fetchData);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 acts while the focus is in this page or its children, so another page in the same window
    // does not reload with it.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &BaseReportWidget::fetchData);

    auto *filter = new QWidget;
    auto *filterLayout = new QVBoxLayout(filter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(12);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *filterIcon = new QLabel(filter);
    filterIcon->setPixmap(
        kit::tinted(reportIcon(ReportIcon::filter), 20, kit::colors(this).primary, devicePixelRatioF()));
    line->addWidget(filterIcon);
    filterLabel_ = new QLabel(filter);
    filterLabel_->setObjectName(QStringLiteral("reportFilterLine"));
    filterLabel_->setWordWrap(true);
    line->addWidget(filterLabel_, 1);
    clearDate_ = kit::textButton(QString(), reportIcon(ReportIcon::clear), filter);
    clearDate_->setObjectName(QStringLiteral("report-clear-date"));
    line->addWidget(clearDate_);
    connect(clearDate_, &QPushButton::clicked, this, [this] { setDateRange(std::nullopt); });
    filterLayout->addLayout(line);
    notice_ = new FormNotice({}, filter);
    notice_->setObjectName(QStringLiteral("reportErrorNotice"));
    filterLayout->addWidget(notice_);
    layout->addWidget(new CollectionPanel(filter, this));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("reportProgress"));
    // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    layout->addWidget(progress_);

    stack_ = new QStackedWidget(this);
    auto *box = new QWidget(stack_);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addStretch(1);
    notLoaded_ = new BusinessEmptyState({}, box);
    notLoaded_->setObjectName(QStringLiteral("reportNotLoaded"));
    boxLayout->addWidget(notLoaded_);
    boxLayout->addStretch(2);
    // Added first, so that it is index 0, which refresh selects when there is no data.
    stack_->addWidget(box);
    layout->addWidget(stack_, 1);

    // Bound last because both callbacks work on the widgets made above.
    provider_ = watch<ReportProvider>(this, [this] { refresh(); });
    kit::bindTheme(this, [this] { retranslate(); });
}

BaseReportWidget::~BaseReportWidget() = default;

// To be called once the subclass has built everything redrawData draws into: when the provider
// already holds data, the refresh here calls it at once.
void BaseReportWidget::setContent(QWidget *content) {
    content_ = content;
    stack_->addWidget(content);
    refresh();
}

bool BaseReportWidget::showsData() const { return content_ && stack_->currentWidget() == content_; }

void BaseReportWidget::retranslate() {
    // Changing a copy of the present parameters keeps the bar's buttons and flags and replaces the
    // title alone.
    PageAppBar::Params bar = appBar_->params();
    bar.title = appText(this, title_);
    appBar_->setParams(bar);
    dateButton_->setToolTip(appText(this, QStringLiteral("Dooro Taariikh")));
    dateButton_->setAccessibleName(dateButton_->toolTip());
    refreshButton_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    refreshButton_->setAccessibleName(refreshButton_->toolTip());
    clearDate_->setText(appText(this, QStringLiteral("Nadiifi")));
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(filterLabel_, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(kit::css(c.primaryContainer), kit::css(c.primary)));
    refresh();
}

// Only the first showing takes over a held range or starts a load; later ones leave the page as it
// is.
void BaseReportWidget::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // A held slot shows at once with the range it was loaded for, and the next load keeps that range.
    if (!rangeTaken_) {
        rangeTaken_ = true;
        if (provider_ && hasData()) {
            if (const auto held = heldRange()) {
                const QDate start = QDate::fromString(held->startDate, Qt::ISODate);
                const QDate end = QDate::fromString(held->endDate, Qt::ISODate);
                // Unless both ends parse, the range stays unset and the filter line says that all
                // time is covered.
                if (start.isValid() && end.isValid())
                    dateRange_ = DateRange{start, end};
            }
        }
    }
    refresh();
    if (provider_ && hasData())
        return;
    // Deferred to the event loop so that showing the page finishes first. A page hidden again by
    // then does not load, and one destroyed by then is not called.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            fetchData();
    });
}

// No range means no date limit, matching the text of the filter line.
std::optional<ReportRange> BaseReportWidget::rangeToSend() const {
    if (!dateRange_)
        return std::nullopt;
    return ReportRange{reportDay(dateRange_->start), reportDay(dateRange_->end)};
}

void BaseReportWidget::setDateRange(std::optional<DateRange> range) {
    dateRange_ = range;
    // During a running load fetchData merely notes the request, so this refresh is what makes the
    // filter line follow the choice at once.
    refresh();
    fetchData();
}

// Requests made during a load are merged: three presses of refresh while one runs lead to one
// further load, not three.
void BaseReportWidget::fetchData() {
    if (scope_.isClosed())
        return;
    if (isLoading_) {
        reloadPending_ = true;
        return;
    }
    scope_.launch(runLoads());
}

// Repeats while requests came in during the load. The range is read anew on each turn, so if two
// ranges are picked while the first load runs, the next turn fetches the second pick alone.
QCoro::Task<> BaseReportWidget::runLoads() {
    isLoading_ = true;
    error_.reset();
    refresh();
    do {
        // Cleared before the fetch is awaited; clearing it afterwards would lose a request made in
        // the meantime.
        reloadPending_ = false;
        const std::optional<ReportRange> range = rangeToSend();
        try {
            if (provider_)
                co_await scope_(fetch(range));
            // Removes the failure of an earlier turn once a repeated load succeeds.
            error_.reset();
        } catch (const PageClosed &) {
            throw;
        } catch (const std::exception &failure) {
            error_ = failureText(failure, ExceptionPrefix::kept);
        }
    } while (reloadPending_);
    // Nothing is awaited between the loop's last check and this line, so no request can slip in
    // between and be forgotten.
    isLoading_ = false;
    refresh();
}

QCoro::Task<> BaseReportWidget::selectDateRange() {
    const QDate today = QDate::currentDate();
    // Without a range the picker starts with the current month so far: on the 15th, from the 1st
    // to the 15th.
    const DateRange initial = dateRange_.value_or(DateRange{QDate(today.year(), today.month(), 1), today});
    const QDate lastDate = lastPickableDate();
    const std::optional<DateRange> picked = co_await scope_(pickReportDates(this, initial, lastDate));
    // Closing the picker without a choice keeps the present range and loads nothing.
    if (!picked)
        co_return;
    setDateRange(picked);
}

QDate BaseReportWidget::lastPickableDate() const {
    // A day's worth of seconds from now normally falls on tomorrow, so the day after today can
    // still be picked.
    return QDateTime::currentDateTime().addSecs(86400).date();
}

void BaseReportWidget::refresh() {
    if (!content_)
        return; // the subclass is still being made
    ReportProvider *holder = provider_.get();
    const bool data = holder && hasData();
    const bool loading = isLoading_ || (holder && holder->isLoading());
    // The page's own failure comes before the provider's message.
    const std::optional<QString> error = error_ ? error_ : (holder ? holder->errorMessage() : std::nullopt);

    filterLabel_->setText(dateRange_ ? appText(this, QStringLiteral("Shaandho: {start} ilaa {end}"),
                                               {{QStringLiteral("start"), reportDay(dateRange_->start)},
                                                {QStringLiteral("end"), reportDay(dateRange_->end)}})
                                     : appText(this, QStringLiteral("Shaandho: Waqti Walba")));
    clearDate_->setVisible(dateRange_.has_value());
    // With data at hand a failure appears as a notice above it and the data stays; without data
    // the same text goes into the empty state below.
    notice_->setVisible(error && data);
    if (error && data)
        notice_->setParams({*error, kitIcon(KitIcon::info)});
    progress_->setVisible(loading);

    if (data && content_) {
        redrawData();
        stack_->setCurrentWidget(content_);
        return;
    }
    BusinessEmptyState::Params state;
    // Loading decides the title before any error does, while the icon and message still follow an
    // error that is held.
    state.title = appText(this, loading  ? QStringLiteral("Xogta waa la soo rarayaa...")
                                : !error ? QStringLiteral("Wax xog ah lama helin. Soo cusbooneysii.")
                                         : QStringLiteral("Xogta lama soo helin."));
    state.icon = error ? kitIcon(KitIcon::cloudOff) : kitIcon(KitIcon::barChart);
    state.message = error.value_or(QString());
    // The retry is offered once nothing is loading.
    if (!loading) {
        state.actionLabel = appText(this, QStringLiteral("Isku day mar kale"));
        state.onAction = [this] { fetchData(); };
    }
    notLoaded_->setParams(state);
    stack_->setCurrentIndex(0);
}
