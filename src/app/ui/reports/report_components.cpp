/*
 * Builds the shared parts of report pages: a label-and-value line that rearranges itself by width,
 * a record list with scrolling headers and ends, and a date picker with the reports' limits. In
 * the list view, changes to the model's rows, the empty text and the withheld flag all lead to
 * sync(), which alone decides whether the empty state shows and which model the inner view has.
 * The model is not owned and may be null or go away.
 */
#include "ui/reports/report_components.h"

#include "core/localization.h"
#include "ui/inputs/filter_range.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/record_card_delegate.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

ReportField::ReportField(QString label, QString value, bool translateLabel, QWidget *parent)
    : QWidget(parent), labelText_(std::move(label)), translateLabel_(translateLabel) {
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 5, 0, 5);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(3);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("reportFieldLabel"));
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    value_ = new QLabel(value, this);
    value_->setObjectName(QStringLiteral("reportFieldValue"));
    value_->setWordWrap(true);
    value_->setTextFormat(Qt::PlainText);
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(label_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    kit::styleLabel(value_, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
    // The label is created without text; retranslate() is the only place that sets it.
    kit::bindTheme(this, [this] { retranslate(); });
    arrange();
}

void ReportField::setValue(const QString &value) { value_->setText(value); }

void ReportField::retranslate() { label_->setText(translateLabel_ ? appText(this, labelText_) : labelText_); }

void ReportField::arrange() {
    auto *grid = static_cast<QGridLayout *>(layout());
    // A width of 339 stacks the two labels and 340 puts them side by side. A width of 0 counts as
    // side by side.
    const bool side = width() >= sideBySideWidth || width() == 0;
    // The count matters on the first call: sideBySide_ starts as true while the grid is still
    // empty, so comparing the flag alone could leave the labels out of the layout.
    if (side == sideBySide_ && grid->count() == 2)
        return;
    sideBySide_ = side;
    // Taking a widget out of the layout neither deletes it nor changes its parent, so both labels
    // can be added again in their new cells.
    grid->removeWidget(label_);
    grid->removeWidget(value_);
    if (side) {
        grid->addWidget(label_, 0, 0, Qt::AlignTop);
        grid->addWidget(value_, 0, 1, Qt::AlignTop);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        value_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    } else {
        grid->addWidget(label_, 0, 0, Qt::AlignLeft);
        grid->addWidget(value_, 1, 0, Qt::AlignLeft);
        // Column 1 is empty when stacked; a stretch left from the side-by-side form would still
        // take width from the label and value.
        grid->setColumnStretch(1, 0);
        value_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void ReportField::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

GenericListReportView::GenericListReportView(RecordListModelBase *model, QList<QWidget *> headers,
                                             QWidget *parent)
    : QWidget(parent), model_(model), headers_(std::move(headers)) {
    setObjectName(QStringLiteral("genericListReportView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new RecordListView(this);
    view_->setObjectName(QStringLiteral("reportList"));
    // A statement is read row after row: dense cards, the badges beside the title where they fit.
    view_->cardDelegate()->setCompact(true);
    // The headers' heights follow the width: a scroll bar that came and went with the range would
    // change the width it is measured at, and with it the range.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setRecordModel(model);
    layout->addWidget(view_, 1);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("reportListHeader"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(0);
    // Adding a part to the layout makes the header widget its parent, so headers_ is only a list
    // of pointers from here on.
    for (QWidget *part : std::as_const(headers_))
        headerColumn->addWidget(part);
    view_->setListHeader(header);

    ends_ = new QWidget;
    ends_->setObjectName(QStringLiteral("reportListEnds"));
    auto *endColumn = new QVBoxLayout(ends_);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(0);
    // The empty state gets a box of its own so that sync() can hide it together with its margins
    // while the footer stays.
    emptyBox_ = new QWidget(ends_);
    auto *emptyLayout = new QVBoxLayout(emptyBox_);
    empty_ = new BusinessEmptyState({}, emptyBox_);
    empty_->setObjectName(QStringLiteral("reportEmpty"));
    emptyLayout->addWidget(empty_);
    endColumn->addWidget(emptyBox_);
    footer_ = new BelvantorFooter(ends_);
    endColumn->addWidget(footer_);
    view_->setListFooter(ends_);

    connect(view_, &RecordListView::openRequested, this, &GenericListReportView::rowActivated);
    if (model) {
        // These three signals cover the changes of row count that sync() looks at; edits within a
        // row do not concern it.
        connect(model, &QAbstractItemModel::rowsInserted, this, &GenericListReportView::sync);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GenericListReportView::sync);
        connect(model, &QAbstractItemModel::modelReset, this, &GenericListReportView::sync);
    }
    kit::bindTheme(this, [this] { showEmptyText(); });
    // Sets the first visibility of the empty state, since a model may arrive already filled.
    sync();
}

void GenericListReportView::addTrailer(QWidget *trailer) {
    auto *box = new QWidget(ends_);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(trailer);
    auto *column = static_cast<QVBoxLayout *>(ends_->layout());
    // Inserting at the footer's index keeps the footer last and the trailers in the order they
    // were added. The first goes in at 1, between the empty state at 0 and the footer, and the
    // second at 2.
    column->insertWidget(column->indexOf(footer_), box);
}

void GenericListReportView::setEmptyText(std::optional<QString> text) {
    if (text == emptyText_)
        return;
    emptyText_ = std::move(text);
    showEmptyText();
    sync();
}

void GenericListReportView::showEmptyText() {
    // Without a text the former one stays in the widget, which sync() hides.
    if (emptyText_)
        empty_->setParams(
            {appText(this, *emptyText_), QString(), kitIcon(KitIcon::barChart), QString(), nullptr});
}

// isHidden() tells whether the box itself was hidden, so the answer also holds while the page is
// not on screen; isVisible() would be false then.
bool GenericListReportView::showsEmptyState() const { return !emptyBox_->isHidden(); }

void GenericListReportView::setRowsWithheld(bool withheld) {
    if (withheld == withheld_)
        return;
    withheld_ = withheld;
    sync();
}

void GenericListReportView::sync() {
    // A model that was destroyed reads as null here and counts as having no rows.
    const bool empty = !model_ || model_->rowCount() == 0;
    // All three conditions are needed: with no rows and a text set the box shows, but it is hidden
    // again while rows are withheld.
    emptyBox_->setVisible(!withheld_ && empty && emptyText_);
    // Rows withheld leave the view without a model for that time: the headers stay, nothing under them.
    RecordListModelBase *shown = withheld_ ? nullptr : model_.get();
    // sync() also runs after each insertion and removal, so the view is given a model only when it
    // differs from the one it has.
    if (view_->recordModel() != shown)
        view_->setRecordModel(shown);
}

QCoro::Task<std::optional<DateRange>> pickReportDates(QWidget *context, std::optional<DateRange> initial,
                                                      std::optional<QDate> lastDate) {
    // Today is read at each call, so a page left open past midnight offers the new day.
    co_return co_await pickFilterRange(context, QStringLiteral("Dooro Taariikh"), reportFirstDate(),
                                       lastDate.value_or(QDate::currentDate()), initial);
}
