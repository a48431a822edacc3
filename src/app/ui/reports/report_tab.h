#pragma once

#include "ui/frames/business_controls.h"
#include "ui/reports/report_load.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FormNotice;
class GenericListReportView;
class PageScope;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RecordListModelBase;

// One tab of a report page: its own load, with its progress, its failure (a notice with a retry,
// beside the figures still held) and, while it holds no figures, its state in their place; then the
// tab's headers and sections over its records, painted by a list view, or, without records, in a
// scrolling column with the empty state under them. Everything in the tab scrolls as one.
//
// The body of a page without tabs (`Params::single`) keeps its progress and failure above what
// scrolls, and shows either its state or its figures; the filters head whichever shows, and a page
// without records ends with the brand footer.
class ReportTab : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString name{};  // "<name>-tab", "-progress", "-error", "-error-retry", "-state", "-empty"
        QString title{}; // in the tab bar, a source text
        QIcon icon{};
        bool single = false; // the body of a page without tabs
    };
    // What the page says of the tab; given once, before the page is ready.
    struct Setup {
        ReportLoad::Pass pass{};            // one load: the outcome of the page's own request
        std::function<bool()> hasData{};    // whether figures are held; none: always
        std::function<void()> redrawData{}; // draws what is held, with or without figures
        // The state shown while no figures are held; none: the frame's.
        std::function<std::optional<BusinessEmptyState::Params>()> idleState{};
        RecordListModelBase *records = nullptr;
        QWidget *filters = nullptr; // the tab's own filters, above its progress
        QList<QWidget *> headers{};
        std::function<void()> retry{}; // the retry buttons; none: a load
        std::optional<QString> emptyText = QStringLiteral("Wax xog ah lama helin muddadan.");
        std::function<std::optional<QString>()> emptyTextNow{}; // asked at each redraw, over emptyText
        QWidget *trailer = nullptr;                             // a row after the records
        QIcon emptyIcon{};                                      // none: a bar chart
        bool emptyWhileBusy = false; // the empty text shows through a load and beside a failure too
    };

    // `changed` runs when the load's flags change; none: the tab's redraw.
    ReportTab(PageScope &scope, Params params, std::function<bool()> canLoad,
              std::function<void()> changed = {}, QWidget *parent = nullptr);

    void setUp(Setup setup);
    const Params &params() const { return params_; }
    ReportLoad &load() { return load_; }
    const ReportLoad &load() const { return load_; }
    bool hasData() const { return !setup_.hasData || setup_.hasData(); }
    // Removes the tab's sections; then add the new ones with addSection.
    void clearSections();
    void addSection(QWidget *section);

    QProgressBar *progressBar() const { return progress_; }
    CollectionPanel *errorPanel() const { return errorPanel_; }
    FormNotice *errorNotice() const { return errorNotice_; }
    QPushButton *retryButton() const { return retry_; }
    BusinessEmptyState *state() const { return state_; }
    BusinessEmptyState *emptyState() const;
    GenericListReportView *listView() const { return list_; } // null without records
    QWidget *sections() const;
    // Whether the figures show (else the state); a tab shows both.
    bool showsData() const;

    // Fills the tab from what is held and shows the load's states.
    void redraw();

private:
    void layOutTab();
    void layOutSingle();
    // Puts the single body's filters at the head of the part that shows.
    void placeFilters();
    void retry();

    Params params_;
    Setup setup_;
    ReportLoad load_;
    QProgressBar *progress_ = nullptr;
    CollectionPanel *errorPanel_ = nullptr;
    FormNotice *errorNotice_ = nullptr;
    QPushButton *retry_ = nullptr;
    BusinessEmptyState *state_ = nullptr;
    QVBoxLayout *sections_ = nullptr;
    QStackedWidget *stack_ = nullptr;    // the single body's state, then its figures
    QVBoxLayout *idleFilters_ = nullptr; // the single body's filters over the state
    QVBoxLayout *dataFilters_ = nullptr; // and over the figures
    GenericListReportView *list_ = nullptr;
    BusinessEmptyState *empty_ = nullptr; // without records
};

// The state of a report while it holds no figures: loading, failed (its error, with a retry) or
// found nothing (`title`, with a retry).
BusinessEmptyState::Params reportIdleState(QWidget *context, const ReportLoad &load, const QString &title,
                                           std::function<void()> retry);
