/*
 * Lays out one expense as a summary, titled sections of icon, caption and value lines, and a
 * footer. The constructor makes the frame and the width-limited column once; rebuild then empties
 * and refills that column from expense_, at construction and whenever the theme binding calls
 * back. The helpers return widgets without a parent, which the layouts they are added to take
 * over. Nothing is fetched here, so the page keeps showing the expense as it was when opened.
 */
#include "pages/finance/expense_detail_screen.h"

#include "core/format.h"
#include "core/localization.h"
#include "pages/finance/expense_support.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/frames/detail_page_frame.h"
#include "ui/forms/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A line of a section: the icon, the small label and the selectable value.
QWidget *expenseLine(QWidget *context, const QIcon &icon, const QString &label, const QString &value,
                     const QString &name) {
    // context supplies the colours, the translation and the pixel ratio but does not become the
    // parent. The label is translated here while the value is shown as given, so a caller must
    // translate a value that needs it.
    const ColorScheme &c = kit::colors(context);
    auto *line = kit::named(new QWidget, name);
    auto *row = kit::row(line, 12, {0, 8, 0, 8});
    auto *mark = kit::plainLabel(line);
    // The pixel ratio is passed along because a 20-pixel mark covers 40 device pixels a side at a
    // ratio of 2.
    mark->setPixmap(kit::tinted(icon, 20, c.primary, context->devicePixelRatioF()));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *caption = kit::plainLabel(appText(context, label), line);
    kit::styleLabel(caption, c.onSurfaceVariant, kit::fontOfSize(12));
    texts->addWidget(caption);
    auto *shown = kit::wrappedLabel(value, line, "value");
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    kit::styleLabel(shown, c.onSurface, kit::fontOfSize(15, 600));
    texts->addWidget(shown);
    // The texts take all width left beside the icon, which gives a long value room before it
    // wraps.
    row->addLayout(texts, 1);
    return line;
}

// Dividers go between lines and not before the first, so four lines get three. The section
// returned has no parent, and the caller has to add it to a layout.
QWidget *expenseSection(QWidget *context, const QString &title, const QIcon &icon,
                        const QList<QWidget *> &lines) {
    auto *body = new QWidget;
    auto *column = kit::column(body, 0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(body);
            divider->setFrameShape(QFrame::HLine);
            divider->setProperty("role", QStringLiteral("divider"));
            column->addWidget(divider);
        }
        column->addWidget(lines.at(i));
    }
    return new FormSection({appText(context, title), QString(), icon, body}, nullptr);
}

} // namespace

// The column is limited in width here and lives as long as the page; only its contents are
// replaced later.
ExpenseDetailScreen::ExpenseDetailScreen(OperationalExpense expense, QWidget *parent)
    : QWidget(parent), expense_(std::move(expense)) {
    setObjectName(QStringLiteral("expenseDetailScreen"));
    kit::markAsPage(this);
    frame_ = new DetailPageFrame({QStringLiteral("Faahfaahinta Kharashka"), {}}, this);
    auto *layout = kit::column(this);
    layout->addWidget(frame_);
    // Width beyond the limit is left at the sides: with 1000 pixels available the column takes 840
    // and 80 stay free on the left and on the right.
    auto *centre = new QHBoxLayout;
    column_ = kit::named(new QWidget, "expenseDetailColumn");
    column_->setMaximumWidth(maxWidth);
    centre->addWidget(column_, 1);
    frame_->column()->addLayout(centre);
    // The stretch takes the spare height, so a short expense stays at the top of the page.
    frame_->column()->addStretch(1);
    // Widgets keep the colours and translated texts they were made with, so the title is set again
    // and the column is made anew.
    kit::bindTheme(this, [this] {
        frame_->setTitle(appText(this, QStringLiteral("Faahfaahinta Kharashka")));
        rebuild();
    });
    rebuild();
}

// A widget holds one layout at a time, so the old one must go before kit::column makes the next.
// Deleting a layout leaves its widgets alive, which is why they are deleted separately.
void ExpenseDetailScreen::rebuild() {
    delete column_->layout();
    // Direct children are enough, since each deletes its own. A recursive search would also list
    // the nested widgets, and they would then be deleted twice.
    qDeleteAll(column_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *column = kit::column(column_, 16);
    const QString category = appText(this, expense_.category);
    // Expense 12 in a category shown as "Rent" gives "#12 · Rent". The category is filled in last,
    // so a percent sign in it is not taken for a placeholder.
    column->addWidget(
        kit::named(new BusinessSummary({appText(this, QStringLiteral("Wadarta Kharashka")),
                                        format::money(expense_.amount),
                                        QStringLiteral("#%1 · %2").arg(expense_.id).arg(category)},
                                       column_),
                   "expenseSummary"));

    QList<QWidget *> general{
        expenseLine(this, expense_pages::categoryIcon(), QStringLiteral("Nooca Kharashka"), category,
                    QStringLiteral("expenseCategory")),
        expenseLine(this, expense_pages::calendarIcon(), QStringLiteral("Taariikhda Kharashka"),
                    expense_pages::shownDay(expense_.expenseDate), QStringLiteral("expenseDate")),
        expenseLine(this, expense_pages::calendarIcon(), QStringLiteral("Taariikhda Diiwaangelinta"),
                    expense_pages::shownDayAndTime(expense_.createdAt), QStringLiteral("expenseCreatedAt")),
        expenseLine(this, kitIcon(KitIcon::wallet), QStringLiteral("Habka lacag-bixinta"),
                    appText(this, expense_.paymentMethod), QStringLiteral("expenseMethod"))};
    // The line appears when the expense names an account, and gives the id because the page does
    // not read the accounts themselves.
    if (expense_.financialAccountId)
        general.append(expenseLine(this, kitIcon(KitIcon::wallet), QStringLiteral("Aqoonsiga koontada"),
                                   QStringLiteral("#%1").arg(*expense_.financialAccountId),
                                   QStringLiteral("expenseAccount")));
    // The sections are made without a parent: the column takes them over.
    column->addWidget(
        expenseSection(this, QStringLiteral("Macluumaadka Guud"), kitIcon(KitIcon::receipt), general));
    // A missing description and an empty one are treated alike: the section is left out.
    if (expense_.description && !expense_.description->isEmpty()) {
        QWidget *notes =
            expenseSection(this, QStringLiteral("Faahfaahin Dheeraad ah"), expense_pages::notesIcon(),
                           {expenseLine(this, expense_pages::notesIcon(), QString(), *expense_.description,
                                        QStringLiteral("expenseDescription"))});
        notes->setObjectName(QStringLiteral("expenseNotes"));
        column->addWidget(notes);
    }
    // The branch and the user may be absent from the expense; a translated text then fills the
    // line, so both lines are always there.
    column->addWidget(expenseSection(
        this, QStringLiteral("Macluumaadka Maamulka"), kitIcon(KitIcon::store),
        {expenseLine(this, kitIcon(KitIcon::store), QStringLiteral("Laanta"),
                     expense_.branch ? expense_.branch->name
                                     : appText(this, QStringLiteral("Laan La Waayay")),
                     QStringLiteral("expenseBranch")),
         expenseLine(this, kitIcon(KitIcon::person), QStringLiteral("Waxaa Diiwaangeliyay"),
                     expense_.user ? expense_.user->fullName : appText(this, QStringLiteral("Qof La Waayay")),
                     QStringLiteral("expenseRecorder"))}));
    // The footer is a child of the column too, so it is removed and made again with the rest.
    column->addWidget(new BelvantorFooter(column_));
}
