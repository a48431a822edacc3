/*
 * Builds the fixed frame of a statement page once and lets the page change its state and sections
 * afterwards. The constructor stacks the bar, the progress line and the scrolling column;
 * `showFrame` then switches the progress line, error panel and empty text without touching the
 * sections. To renew its content a page calls `clearSections` and then `addSection` for each
 * group, for instance one made by `statementSection`. The title is kept in its source language and
 * translated whenever the theme hook runs.
 */
#include "pages/reports/statement_page.h"

#include "core/localization.h"
#include "pages/reports/statement_filters.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

StatementPage::StatementPage(QString title, ReportFilters *filters, QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent), title_(std::move(title)), filters_(filters) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({QString(), std::move(actions), true, false}, this);
    layout->addWidget(appBar_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("statementProgress"));
    // Equal ends make Qt draw a busy bar without a percentage, as the length of a load isn't
    // known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    layout->addWidget(progress_);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 24);
    columnLayout->setSpacing(8);
    filters_->setParent(column);
    columnLayout->addWidget(filters_);
    errorPanel_ = new BusinessEmptyState({}, column);
    errorPanel_->setObjectName(QStringLiteral("statementError"));
    columnLayout->addWidget(errorPanel_);
    // The sections get a container and layout of their own, so `clearSections` can empty that
    // layout without reaching the filters, error panel or footer.
    sections_ = new QWidget(column);
    sectionsLayout_ = new QVBoxLayout(sections_);
    sectionsLayout_->setContentsMargins(16, 0, 16, 0);
    sectionsLayout_->setSpacing(12);
    columnLayout->addWidget(sections_);
    empty_ = new QLabel(column);
    empty_->setObjectName(QStringLiteral("statementEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    columnLayout->addWidget(empty_);
    columnLayout->addStretch(1);
    columnLayout->addWidget(new BelvantorFooter(column));
    scroll->setWidget(column);
    layout->addWidget(scroll, 1);
    kit::bindTheme(this, [this] {
        // Starts from the current parameters, so the actions given to the constructor stay when
        // the title is replaced.
        PageAppBar::Params bar = appBar_->params();
        bar.title = appText(this, title_);
        appBar_->setParams(bar);
        const ColorScheme &c = kit::colors(this);
        kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
        progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                                "QProgressBar::chunk { background: %2; }")
                                     .arg(kit::css(c.primaryContainer), kit::css(c.primary)));
    });
}

void StatementPage::showFrame(bool loading, const std::optional<QString> &error,
                              const std::optional<QString> &emptyText, std::function<void()> retry) {
    progress_->setVisible(loading);
    // An error stays on screen through a reload, beside whatever the page still shows; only its retry
    // waits for the load to end.
    errorPanel_->setVisible(error.has_value());
    if (error) {
        BusinessEmptyState::Params state;
        state.title = appText(this, QStringLiteral("Xogta lama soo helin."));
        state.message = appText(this, *error);
        state.icon = kitIcon(KitIcon::cloudOff);
        state.actionLabel = appText(this, QStringLiteral("Isku day mar kale"));
        state.onAction = std::move(retry);
        state.actionEnabled = !loading;
        errorPanel_->setParams(state);
    }
    empty_->setVisible(emptyText.has_value() && !loading);
    if (emptyText)
        empty_->setText(appText(this, *emptyText));
}

void StatementPage::clearSections() {
    while (QLayoutItem *item = sectionsLayout_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A section may be cleared from a handler of one of its own controls, so its deletion
            // waits for the event loop. Hiding and unparenting it first takes it off the page at
            // once, before new sections are added.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The layout gives up the item with `takeAt`, and deleting the item does not delete its
        // widget.
        delete item;
    }
}

void StatementPage::addSection(QWidget *section) { sectionsLayout_->addWidget(section); }

QWidget *statementSection(QWidget *context, const QString &title, const QIcon &icon,
                          const QList<QWidget *> &lines) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (QWidget *line : lines)
        column->addWidget(line);
    // Returned without a parent; `addSection` gives it one through the layout. `context` serves
    // the title's translation and isn't made the owner.
    return new FormSection({appText(context, title), QString(), icon, body});
}
