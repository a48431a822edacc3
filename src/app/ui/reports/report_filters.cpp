/*
 * Builds the filter section and the search row of the report pages and keeps their texts, colors
 * and choices in step with what the page hands in. ReportFilters holds nothing but the last
 * Params: setParams stores them and refresh rewrites the widgets from them, while clicks and
 * choices leave as signals. A choice therefore lasts only once the page has sent it back through
 * setParams. ReportSearchRow stands apart and reports through the callback it was given.
 */
#include "ui/reports/report_filters.h"

#include "core/localization.h"
#include "core/report_values.h"
#include "data/account/auth_provider.h"
#include "ui/kit/app_button.h"
#include "ui/kit/combo_wheel.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/reports/report_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

ReportFilters::ReportFilters(QWidget *parent) : QWidget(parent) {
    auto *outer = kit::column(this, -1, {16, 8, 16, 8});
    auto *body = new QWidget;
    column_ = kit::column(body, 0);
    branchBox_ = new QWidget(body);
    auto *branchColumn = kit::column(branchBox_, 4, {0, 0, 0, 16});
    branchLabel_ = new QLabel(branchBox_);
    branchColumn->addWidget(branchLabel_);
    branch_ = kit::named(new QComboBox(branchBox_), "report-branch");
    statement::setUpChoice(branch_);
    branch_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    branchColumn->addWidget(branch_);
    column_->addWidget(branchBox_);
    date_ = kit::named(kit::outlinedButton(QString(), reportIcon(ReportIcon::calendar), body), "report-date");
    column_->addWidget(date_);
    clear_ =
        kit::named(kit::textButton(QString(), reportIcon(ReportIcon::clear), body), "report-clear-dates");
    column_->addWidget(clear_, 0, Qt::AlignLeft);
    section_ = new FormSection({QString(), QString(), reportIcon(ReportIcon::filter), body}, this);
    outer->addWidget(section_);

    connect(date_, &QPushButton::clicked, this, &ReportFilters::pickDates);
    connect(clear_, &QPushButton::clicked, this, &ReportFilters::clearDates);
    // QComboBox emits activated only for a choice by the user, so the rebuild in refresh never
    // comes back here. The first entry carries no data; its invalid value becomes nullopt, which
    // means all branches.
    connect(branch_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = branch_->itemData(index);
        emit branchChanged(value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt);
    });
    kit::bindTheme(this, [this] { refresh(); });
}

// The field goes to index 0 and its gap to index 1, which pushes the branch box down to index 2.
void ReportFilters::setSearchField(QWidget *field) {
    column_->insertWidget(0, field);
    column_->insertSpacing(1, 16);
}

// The position of the date button is looked up on each call, so controls keep the order in which
// they were added: with the button at index 1, the first control takes 1 and the next takes 2.
void ReportFilters::addControl(QWidget *control) { column_->insertWidget(column_->indexOf(date_), control); }

void ReportFilters::setParams(Params params) {
    params_ = std::move(params);
    refresh();
}

void ReportFilters::refresh() {
    const ColorScheme &c = kit::colors(this);
    // The present params are copied and only the title is replaced, so the icon and the body stay
    // as they were.
    FormSection::Params section = section_->params();
    section.title = appText(this, QStringLiteral("Shaandhooyinka"));
    section_->setParams(section);
    kit::styleLabel(branchLabel_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this, QStringLiteral("Laanta")));
    branchBox_->setVisible(params_.isOwner);
    {
        // The list is rebuilt on every refresh. Without the blocker, clearing, filling and
        // selecting would announce index changes to whoever listens to branchField().
        const QSignalBlocker quiet(branch_);
        branch_->clear();
        const QIcon store(kit::tinted(kitIcon(KitIcon::store), branch_->iconSize().width(),
                                      c.onSurfaceVariant, devicePixelRatioF()));
        branch_->addItem(store, appText(this, QStringLiteral("Dhammaan Laamaha")));
        // Index 0 is the entry for all branches and stays chosen without a matching id. With
        // branches 5 and 9 and 9 selected, the count is 3 after adding 9, so index 2 is shown.
        int shown = 0;
        for (const Branch &branch : params_.branches) {
            branch_->addItem(branch.name, QVariant::fromValue<qint64>(branch.id));
            if (params_.selectedBranchId && branch.id == *params_.selectedBranchId)
                shown = branch_->count() - 1;
        }
        branch_->setCurrentIndex(shown);
    }
    // "Waqti Walba" without both ends, else "start — end".
    date_->setText(params_.startDate && params_.endDate
                       ? reportDay(*params_.startDate) + QStringLiteral(" — ") + reportDay(*params_.endDate)
                       : appText(this, QStringLiteral("Waqti Walba")));
    clear_->setText(appText(this, QStringLiteral("Nadiifi taariikhda")));
    clear_->setVisible(params_.canClearDates && params_.startDate.has_value());
}

ReportSearchRow::ReportSearchRow(Params params, QWidget *parent) : QWidget(parent) {
    auto *row = kit::row(this, 4);
    field_ = kit::named(new QLineEdit(this), params.fieldName);
    kit::addSearchGlass(field_);
    field_->setMinimumHeight(params.fieldHeight);
    row->addWidget(field_, 1);
    clear_ = kit::named(kit::iconButton(kitIcon(KitIcon::close), QString(), this), params.clearName);
    row->addWidget(clear_);
    // The field is emptied first, so that onSearch reads the empty text. A page without onSearch
    // still hears of it: clear() emits textChanged, though not textEdited.
    connect(clear_, &QToolButton::clicked, this, [this, onSearch = params.onSearch] {
        field_->clear();
        if (onSearch)
            onSearch();
    });
    // Calling an empty std::function throws, so Enter is connected only when there is something to
    // run.
    if (params.onSearch)
        connect(field_, &QLineEdit::returnPressed, this, params.onSearch);
    // The lambda keeps the source text of the hint, so each run looks up the translation afresh.
    kit::bindTheme(this, [this, hint = params.hint] {
        kit::setTip(clear_, appText(this, QStringLiteral("Nadiifi")));
        if (hint.isEmpty())
            return;
        field_->setPlaceholderText(appText(this, hint));
        field_->setAccessibleName(field_->placeholderText());
    });
}

namespace statement {

bool signedIn(const AuthProvider *auth) { return auth && auth->isSignedIn(); }

void setUpChoice(QComboBox *field) {
    kit::keepWheelForScrolling(field);
    // The width follows eight characters and the icon instead of the longest name, so a long
    // branch name cannot widen the page.
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->setMinimumContentsLength(8);
    if (auto *list = qobject_cast<QListView *>(field->view()))
        list->setTextElideMode(Qt::ElideRight);
}

} // namespace statement
