#pragma once

#include "data/reports/report_rows.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/kit/page_scope.h"

#include <QDate>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class BusinessEmptyState;
class FormNotice;
class PageAppBar;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReportProvider;

// The page of a list report: the app bar with the date-range and refresh buttons, the filter line
// with its clear button, a thin progress bar while a load runs, and the report's own view once data
// is held, else the not-loaded state (loading, nothing yet, or the failure with a retry). One load
// at a time: asking again while one runs gives one more load afterwards, with the range current then.
//
// A subclass says how to load (`fetch`), whether data is held and for which range (`heldRange`), and
// redraws its view in `redrawData`.
class BaseReportWidget : public QWidget {
    Q_OBJECT
public:
    ~BaseReportWidget() override;

    // Starts a load, or asks for one more after the running one.
    void fetchData();
    // Sets the range (none: all time) and loads, as the picker and the clear button do.
    void setDateRange(std::optional<DateRange> range);
    const std::optional<DateRange> &dateRange() const { return dateRange_; }
    bool isPageLoading() const { return isLoading_; }

    PageAppBar *appBar() const { return appBar_; }
    QToolButton *dateButton() const { return dateButton_; }
    QToolButton *refreshButton() const { return refreshButton_; }
    QPushButton *clearDateButton() const { return clearDate_; }
    QLabel *filterLabel() const { return filterLabel_; }
    FormNotice *errorNotice() const { return notice_; }
    QProgressBar *progressBar() const { return progress_; }
    BusinessEmptyState *notLoadedState() const { return notLoaded_; }
    // Whether the report's own view is shown (data held).
    bool showsData() const;

protected:
    BaseReportWidget(QString title, QWidget *parent = nullptr);

    // Adds the report's view (shown while data is held); call once from the subclass's constructor.
    void setContent(QWidget *content);
    ReportProvider *provider() const { return provider_.get(); }

    virtual QCoro::Task<> fetch(std::optional<ReportRange> range) = 0;
    virtual bool hasData() const = 0;
    // The range of the data held (none: all time or nothing held).
    virtual std::optional<ReportRange> heldRange() const = 0;
    virtual void redrawData() = 0;
    // The last day the range picker offers (default: tomorrow, so that today can be chosen anywhere).
    virtual QDate lastPickableDate() const;
    // Sets the range the first load asks for, without loading.
    void presetDateRange(std::optional<DateRange> range) { dateRange_ = range; }

    void showEvent(QShowEvent *event) override;
    // Redraws the page from its state and the holder's.
    void refresh();

private:
    QCoro::Task<> runLoads();
    QCoro::Task<> selectDateRange();
    std::optional<ReportRange> rangeToSend() const;
    void retranslate();

    QString title_;
    Watched<ReportProvider> provider_;
    std::optional<DateRange> dateRange_;
    bool rangeTaken_ = false;
    bool isLoading_ = false;
    bool reloadPending_ = false;
    bool started_ = false;
    std::optional<QString> error_;
    PageAppBar *appBar_;
    QToolButton *dateButton_;
    QToolButton *refreshButton_;
    QLabel *filterLabel_;
    QPushButton *clearDate_;
    FormNotice *notice_;
    QProgressBar *progress_;
    QStackedWidget *stack_;
    BusinessEmptyState *notLoaded_;
    QWidget *content_ = nullptr;
    PageScope scope_;
};
