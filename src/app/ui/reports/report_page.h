#pragma once

#include "data/reports/report_rows.h"
#include "ui/binding/watch.h"
#include "ui/inputs/date_pickers.h"
#include "ui/async/page_scope.h"
#include "ui/reports/report_icons.h"
#include "ui/reports/report_load.h"
#include "ui/reports/report_tab.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppSectionTabs;
class AuthProvider;
class BranchProvider;
class BusinessEmptyState;
class CollectionPanel;
class FormNotice;
class GenericListReportView;
class PageAppBar;
class QAbstractButton;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RecordListModelBase;
class ReportFilters;
class ReportProvider;
class TabController;

// The one frame of the report pages: the app bar with the title and the page's actions, a thin
// progress bar while a load runs, the error panel (the failure in a notice, with a retry), the filters
// and the figures: the page's sections and, for a page of records, the records painted by a list view
// (a report may hold thousands of rows: no widget per row), the empty state and the brand footer.
// Everything under the error panel scrolls as one, the filters included, so that a low window gives
// its height to the records once the filters are scrolled away.
//
// The frame owns the range, the branch and the load: one load at a time, the loading flag and the
// error of the page's own newest load (never a shared holder's), so that what the filters say always
// describes the figures shown. Filters come in two styles: the list reports' line ("Shaandho: …",
// with the date button in the app bar and "Nadiifi") and the statement pages' filter section
// (ReportFilters: the owner's branch drop-down, the page's controls and the date button).
//
// A page says how to load (`pass`), whether figures are held (`hasData`; none: the not-loaded state
// with its retry), and draws them in `redrawData`; its body is a ReportTab without a tab bar. A page of tabs
// (`Params::tabs`) says so of each tab (ReportTab::Setup), each with its own load and states; its filters
// (the line, the section or the page's own controls) stand between the tab bar and the tabs, and `redrawData`
// draws them. A page that reads ReportProvider loads again when the registry replaces that holder (a session
// notice), instead of showing that nothing is held.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    enum class FilterStyle { line, section, own }; // own: the page's controls
    struct Params {
        QString title{};
        bool titleIsName = false; // the title is shown as given (a person's name), not as a text
        FilterStyle filters = FilterStyle::line;
        QString refreshKey = QStringLiteral("report-refresh"); // empty: no refresh button
        std::optional<DateRange> range{};                      // the first range; none: all time
        bool canClearDates = false;               // the line's "Nadiifi", the section's "Nadiifi taariikhda"
        std::optional<QDate> firstPickable{};     // none: reportFirstDate()
        std::optional<QDate> lastPickable{};      // none: tomorrow on the line, today in the section
        bool followsReports = false;              // reads ReportProvider: loads again when it is replaced
        bool needsSession = false;                // no load starts without a session
        ReportIcon lineIcon = ReportIcon::filter; // before the line's text
        // The not-loaded state's title when a load found nothing.
        QString notLoadedTitle = QStringLiteral("Wax xog ah lama helin. Soo cusbooneysii.");
        QList<ReportTab::Params> tabs{}; // none: one body without a tab bar
        QString tabBarName{};
    };

    ~ReportPage() override;

    const std::optional<DateRange> &dateRange() const { return dateRange_; }
    std::optional<qint64> branch() const { return branch_; }
    // The load of the page's body (of its first tab on a page of tabs); whether any load of the page runs.
    const ReportLoad &load() const { return tabs_.first()->load(); }
    bool isPageLoading() const;

    // Starts a load, or asks for one more after the running one; on a page of tabs, every tab's.
    void fetchData();
    void fetch() { fetchData(); }
    // Sets the range (none: all time), redraws and loads, as the picker and the clear buttons do.
    void setDateRange(std::optional<DateRange> range);
    void setRange(QDate start, QDate end) { setDateRange(DateRange{start, end}); }
    // As the branch drop-down does: the new branch, a redraw and a load.
    virtual void setBranch(std::optional<qint64> branch);
    // What F5 and the refresh button do: by default, a load.
    virtual void refresh() { fetchData(); }

    PageAppBar *appBar() const { return appBar_; }
    QToolButton *refreshButton() const { return refreshButton_; }
    QAbstractButton *dateButton() const { return dateButton_; } // the line's, or the page's own
    QLabel *filterLabel() const { return filterLabel_; }        // the line's; null with the section
    QPushButton *clearDateButton() const;                       // "Nadiifi" or "Nadiifi taariikhda"
    ReportFilters *filters() const { return filters_; }         // the section; null with the line
    QComboBox *branchBox() const { return branchBox_; }         // the section's, or the page's own
    // The body's parts (the first tab's on a page of tabs).
    QProgressBar *progressBar() const { return tabs_.first()->progressBar(); }
    CollectionPanel *errorPanel() const { return tabs_.first()->errorPanel(); }
    FormNotice *errorNotice() const { return tabs_.first()->errorNotice(); }
    QPushButton *retryButton() const { return tabs_.first()->retryButton(); }
    BusinessEmptyState *notLoadedState() const { return tabs_.first()->state(); }
    BusinessEmptyState *emptyState() const { return tabs_.first()->emptyState(); }
    GenericListReportView *listView() const { return tabs_.first()->listView(); } // null without records
    QWidget *sections() const { return tabs_.first()->sections(); }
    // Whether the figures are shown (else the not-loaded state).
    bool showsData() const { return tabs_.first()->showsData(); }
    ReportTab *tab(int index) const { return tabs_.value(index); }
    TabController *tabController() const { return tabController_; }

protected:
    explicit ReportPage(Params params, QWidget *parent = nullptr);
    // The list reports' frame: the range line, all time at first (and again after "Nadiifi"), reading
    // ReportProvider.
    static Params listReportParams(QString title);
    // The range to send (none: all time).
    std::optional<ReportRange> rangeToSend() const;
    // A pass that sends nothing (no holder, no token).
    static QCoro::Task<std::optional<QString>> nothingToLoad();

    // One load of the page's report: the outcome of the page's own request.
    virtual QCoro::Task<std::optional<QString>> pass() { return nothingToLoad(); }
    // Whether a load may start: by default, unless the page needs a session and none is open (a holder
    // without a token says so itself).
    virtual bool canLoad() const;
    // Whether figures are held; without, the not-loaded state shows in their place.
    virtual bool hasData() const { return true; }
    // The range the held figures were loaded for (none: all time or not known); a page opened over
    // held figures takes it, so that its filters describe them.
    virtual std::optional<ReportRange> heldRange() const { return std::nullopt; }
    // Fills the sections and the records from what is held, as the load's state allows.
    virtual void redrawData() {}
    // The empty text shown when there is no record and no load runs; none: no empty state.
    virtual std::optional<QString> emptyText() const;
    // On the first show, after the branch is settled and before the first redraw.
    virtual void prepareFirstShow() {}
    // Right after the first show has been drawn: by default, the section's branches and a load; on the
    // line, a load unless figures are held.
    virtual void startReads();
    // The retry buttons: by default, a load.
    virtual void retry() { fetchData(); }

    // The page's records, painted under the headers and the sections; call before `ready`.
    void setRecords(RecordListModelBase *model) { model_ = model; }
    // The page is made (the last step of its constructor): the frame draws it from now on.
    void ready();
    // Redraws the whole page from its state and the holders'.
    void redraw();
    // Headers above the sections, full width (a search panel in its own card); the frame takes them
    // over. A summary is a section: it lines up with the records.
    void addHeader(QWidget *header) { headers_.append(header); }
    void addFilterControl(QWidget *control);
    // The filter section's search field, first in the section; the frame takes it over.
    void setSearchField(QWidget *field);
    // A row after the records (a "load more" button); call before `ready`.
    void setTrailer(QWidget *trailer) { trailer_ = trailer; }
    // For the owner with a token, the branches of the drop-down (not awaited).
    void readBranches();
    // The running load was sent for filters that are gone: its outcome is dropped.
    void forgetLoad() { tabs_.first()->load().forget(); }
    // As fetchData, and waits until the load it started ends.
    QCoro::Task<> loadAndWait() { return tabs_.first()->load().runAndWait(); }
    // Removes the page's sections; then add the new ones with addSection. Sections (a summary, the
    // figures' groups) stand in the records' column.
    void clearSections() { tabs_.first()->clearSections(); }
    void addSection(QWidget *section) { tabs_.first()->addSection(section); }
    // A titled group of label-and-value lines (reportSection) named `name`, added as a section.
    QWidget *addSection(const char *name, const QString &title, const QIcon &icon,
                        const QList<QWidget *> &lines);
    void presetBranch(std::optional<qint64> branch) { branch_ = branch; }
    ReportProvider *reports() const;

    void showEvent(QShowEvent *event) override;

    QAbstractButton *dateButton_ = nullptr; // made by the line; a page of its own filters sets its own
    QComboBox *branchBox_ = nullptr;        // the section's; a page of its own filters sets its own
    Watched<AuthProvider> auth_;
    Watched<BranchProvider> branches_;
    PageScope scope_;

private:
    QCoro::Task<> pickDates();
    void buildTabs(QVBoxLayout *layout);
    void showFilters();
    void retranslate();

    Params params_;
    std::optional<DateRange> dateRange_;
    std::optional<qint64> branch_;
    bool started_ = false;
    bool built_ = false;
    Watched<ReportProvider> reports_;
    QPointer<ReportProvider> seenReports_;
    PageAppBar *appBar_;
    TabController *tabController_ = nullptr;
    AppSectionTabs *tabBar_ = nullptr;
    QList<ReportTab *> tabs_;
    QToolButton *refreshButton_ = nullptr;
    QLabel *filterIcon_ = nullptr;
    QLabel *filterLabel_ = nullptr;
    QPushButton *clearDate_ = nullptr;
    ReportFilters *filters_ = nullptr;
    QWidget *filterBox_ = nullptr; // the line's panel, the section or the page's own controls
    RecordListModelBase *model_ = nullptr;
    QWidget *trailer_ = nullptr;
    QList<QWidget *> headers_;
};

// A titled group of label-and-value lines (a ReportSection).
QWidget *reportSection(QWidget *context, const QString &title, const QIcon &icon,
                       const QList<QWidget *> &lines);
