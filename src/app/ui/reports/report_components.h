#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

struct DateRange;
class BelvantorFooter;
class BusinessEmptyState;
class QLabel;
class RecordListModelBase;
class RecordListView;

// The pieces the report pages are made of.

// One label-and-value line: side by side (each half the width, 16 apart, the value on the right)
// from 340 pixels of width, else the value under the label. The label is a source text shown through
// appText when `translateLabel`; the value is shown as given.
class ReportField : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideBySideWidth = 340;
    ReportField(QString label, QString value, bool translateLabel = true, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QLabel *labelLabel() const { return label_; }
    QLabel *valueLabel() const { return value_; }
    bool isSideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void retranslate();

    QString labelText_;
    bool translateLabel_;
    QLabel *label_;
    QLabel *value_;
    bool sideBySide_ = true;
};

// A report's list: the header views on top, then the rows of the model as painted record cards (a
// report may hold thousands of rows: no widget per row), or, with no rows, the empty state (by
// default "Wax xog ah lama helin muddadan."); the brand footer at the bottom. The headers, the empty
// state, the trailer and the footer scroll with the rows (they are the view's list header and footer),
// so that filters and summaries above a statement leave the whole height to its rows once scrolled.
class GenericListReportView : public QWidget {
    Q_OBJECT
public:
    GenericListReportView(RecordListModelBase *model, QList<QWidget *> headers, QWidget *parent = nullptr);

    RecordListView *view() const { return view_; }
    BusinessEmptyState *emptyState() const { return empty_; }
    BelvantorFooter *footer() const { return footer_; }
    QList<QWidget *> headers() const { return headers_; }
    bool showsEmptyState() const;
    // The empty state's text, a source text shown through appText; none: no empty state (a list with
    // no rows then shows nothing, as while a load runs).
    void setEmptyText(std::optional<QString> text);
    // A row after the records, above the footer (a "load more" button); the view takes it over.
    void addTrailer(QWidget *trailer);
    // While a page's load runs its rows may be kept out of sight without taking them from the model
    // (the load's end replaces them): nothing shows in their place, as for a list without rows and
    // without an empty text.
    void setRowsWithheld(bool withheld);

signals:
    void rowActivated(int row);

private:
    void sync();
    void showEmptyText();

    QPointer<RecordListModelBase> model_;
    std::optional<QString> emptyText_ = QStringLiteral("Wax xog ah lama helin muddadan.");
    QList<QWidget *> headers_;
    bool withheld_ = false;
    RecordListView *view_;
    QWidget *emptyBox_;
    BusinessEmptyState *empty_;
    QWidget *ends_; // what follows the rows: the empty state, the trailers and the footer
    BelvantorFooter *footer_;
};

// The first day a report filter offers.
inline QDate reportFirstDate() { return {2020, 1, 1}; }

// The date-range picker of the report filters: from 1 January 2020 to `lastDate` (today when not
// given), `initial` preselected, with the texts "Dooro Taariikh", "Jooji", "Xaqiiji" and "Keydi".
// Nothing when cancelled.
QCoro::Task<std::optional<DateRange>> pickReportDates(QWidget *context, std::optional<DateRange> initial,
                                                      std::optional<QDate> lastDate = std::nullopt);
