/*
 * Keeps a statement page's range, branch and load in step. The first show settles the branch,
 * draws the page and queues the first reads; after that a new range or branch is stored, drawn and
 * then fetched, in that order. Loads go through load_, which gets pass, canLoad and redraw as
 * callbacks, so the subclass decides what is read and shown.
 */
#include "pages/reports/range_statement_page.h"

#include "data/account/auth_provider.h"
#include "data/account/branch_provider.h"
#include "ui/inputs/date_pickers.h"
#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/page_app_bar.h"
#include "ui/kit/report_components.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

// pass and redraw are pure virtual, so the lambdas only hold the calls for later: load_ must not
// run before the subclass is constructed.
RangeStatementPage::RangeStatementPage(QString title, QList<QWidget *> actions, QDate start, QDate end,
                                       QWidget *parent)
    : StatementPage(std::move(title), new ReportFilters, std::move(actions), parent), start_(start), end_(end),
      load_(
          scope_, [this] { return pass(); }, [this] { return canLoad(); }, [this] { redraw(); }) {
    auth_ = watch<AuthProvider>(this, [this] { redraw(); });
    branches_ = watch<BranchProvider>(this, [this] { redraw(); });
    connect(filters(), &ReportFilters::pickDates, this, [this] { scope_.launch(pickDates()); });
    connect(filters(), &ReportFilters::branchChanged, this, &RangeStatementPage::setBranch);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 acts only while the focus is in this page or one of its children, not elsewhere in the
    // window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { refresh(); });
}

QToolButton *RangeStatementPage::refreshAction(const QString &objectName) {
    QToolButton *button = kit::iconButton(kitIcon(KitIcon::refresh), QString());
    button->setObjectName(objectName);
    return button;
}

QToolButton *RangeStatementPage::bindRefreshAction(const QString &objectName) {
    auto *button = appBar()->findChild<QToolButton *>(objectName);
    if (!button)
        return nullptr;
    connect(button, &QToolButton::clicked, this, [this] { refresh(); });
    kit::bindTheme(button, [button] { button->setToolTip(appText(button, QStringLiteral("Cusbooneysii"))); });
    return button;
}

RangeStatementPage::~RangeStatementPage() = default;

void RangeStatementPage::showEvent(QShowEvent *event) {
    StatementPage::showEvent(event);
    // A page hidden and shown again gets another show event; the flag keeps that from resetting
    // the branch and starting the first reads again.
    if (started_)
        return;
    started_ = true;
    // The page now sits in its frame: a user who is not the owner reads the branch of the user record.
    if (!signedInUser(auth_).isOwner())
        branch_ = signedInUser(auth_).branchId;
    prepareFirstShow();
    redraw();
    // A zero timer fires once control is back in the event loop, after this show event; with
    // `this` as context it is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { startReads(); });
}

bool RangeStatementPage::canLoad() const { return statement::signedIn(auth_); }

void RangeStatementPage::setRange(QDate start, QDate end) {
    start_ = start;
    end_ = end;
    redraw();
    fetch();
}

void RangeStatementPage::setBranch(std::optional<qint64> branch) {
    branch_ = branch;
    redraw();
    fetch();
}

QCoro::Task<> RangeStatementPage::pickDates() {
    const DateRange shown{start_, end_};
    const std::optional<DateRange> picked = co_await scope_(pickReportDates(this, shown));
    // Without a picked range the old one stays and nothing is loaded.
    if (!picked)
        co_return;
    setRange(picked->start, picked->end);
}

void RangeStatementPage::showFilters() {
    ReportFilters::Params params;
    params.startDate = start_;
    params.endDate = end_;
    params.branches = branches_ ? branches_->branches() : QList<Branch>();
    params.isOwner = signedInUser(auth_).isOwner();
    params.selectedBranchId = branch_;
    filters()->setParams(params);
}
