/*
 * Lays out the parts of a report screen: a label and value row that sits side by side or stacked
 * depending on its width, a list page with optional headers and trailers, and a date range prompt.
 * The list page holds a stack of three pages, and sync picks the one to show from the row count,
 * the empty text and the withheld flag. Model signals and the setters both lead to sync, so that
 * choice is made in one place. The empty text is kept as given and looked up again when the theme
 * or language changes.
 */
#include "ui/kit/report_components.h"

#include "core/localization.h"
#include "ui/inputs/filter_range.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/lists/record_list_model.h"
#include "ui/lists/record_list_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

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
    // bindTheme calls retranslate at once, which gives label_ its first text; it was created
    // without one.
    kit::bindTheme(this, [this] { retranslate(); });
    arrange();
}

void ReportField::setValue(const QString &value) { value_->setText(value); }

void ReportField::retranslate() { label_->setText(translateLabel_ ? appText(this, labelText_) : labelText_); }

// Moves both labels to the cells that suit the current width. The early return also asks for two
// items in the grid, so the first call, from the constructor, places them even when sideBySide_
// already matches. A width of 0 counts as wide.
void ReportField::arrange() {
    auto *grid = static_cast<QGridLayout *>(layout());
    const bool side = width() >= sideBySideWidth || width() == 0;
    if (side == sideBySide_ && grid->count() == 2)
        return;
    sideBySide_ = side;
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
        // A grid keeps a column's stretch after its widgets leave, so without this reset the empty
        // second column would go on taking half of the width.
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
    for (QWidget *header : headers_) {
        header->setParent(this);
        layout->addWidget(header);
    }
    stack_ = new QStackedWidget(this);
    view_ = new RecordListView(stack_);
    view_->setObjectName(QStringLiteral("reportList"));
    view_->setRecordModel(model);
    // The order in which pages join the stack fixes the numbers that sync and showsEmptyState use:
    // 0 the list, 1 the empty state, 2 the blank page.
    stack_->addWidget(view_);
    auto *emptyBox = new QWidget(stack_);
    auto *emptyLayout = new QVBoxLayout(emptyBox);
    empty_ = new BusinessEmptyState({}, emptyBox);
    empty_->setObjectName(QStringLiteral("reportEmpty"));
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(1);
    stack_->addWidget(emptyBox);
    stack_->addWidget(new QWidget(stack_)); // in place of rows withheld
    layout->addWidget(stack_, 1);
    footer_ = new BelvantorFooter(this);
    layout->addWidget(footer_);
    connect(view_, &RecordListView::openRequested, this, &GenericListReportView::rowActivated);
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &GenericListReportView::sync);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GenericListReportView::sync);
        connect(model, &QAbstractItemModel::modelReset, this, &GenericListReportView::sync);
    }
    kit::bindTheme(this, [this] { showEmptyText(); });
    sync();
}

void GenericListReportView::addTrailer(QWidget *trailer) {
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(trailer);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Inserting at the footer's index puts the box just above it, so several trailers appear in
    // the order they were added.
    column->insertWidget(column->indexOf(footer_), box);
}

void GenericListReportView::setEmptyText(std::optional<QString> text) {
    if (text == emptyText_)
        return;
    emptyText_ = std::move(text);
    // The text is filled in before sync may turn to the empty page. With no text, showEmptyText
    // leaves the old one in place and sync keeps that page out of view.
    showEmptyText();
    sync();
}

void GenericListReportView::showEmptyText() {
    if (emptyText_)
        empty_->setParams(
            {appText(this, *emptyText_), QString(), kitIcon(KitIcon::barChart), QString(), nullptr});
}

bool GenericListReportView::showsEmptyState() const { return stack_->currentIndex() == 1; }

void GenericListReportView::setRowsWithheld(bool withheld) {
    if (withheld == withheld_)
        return;
    withheld_ = withheld;
    sync();
}

// Withheld wins over everything, and a null model counts as empty. With 0 rows and an empty text
// the page is 1; with 0 rows and no text it stays 0, a bare list; with 5 rows withheld it is 2.
void GenericListReportView::sync() {
    const bool empty = !model_ || model_->rowCount() == 0;
    stack_->setCurrentIndex(withheld_ ? 2 : empty && emptyText_ ? 1 : 0);
}

QCoro::Task<std::optional<DateRange>> pickReportDates(QWidget *context, std::optional<DateRange> initial,
                                                      std::optional<QDate> lastDate) {
    // Without a lastDate, the current date at the time of the call is passed as the end of the
    // range on offer.
    co_return co_await pickFilterRange(context, QStringLiteral("Dooro Taariikh"), reportFirstDate(),
                                       lastDate.value_or(QDate::currentDate()), initial);
}
