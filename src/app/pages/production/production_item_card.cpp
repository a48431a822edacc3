/*
 * Shows one ordered garment with its materials and photos and, unless only details are wanted, the
 * production work done on it, with the actions open to the signed-in user. The card holds
 * history_, read by loadHistory() or taken from the provider after a write, and
 * refreshProduction() rebuilds the table and the role's button from it. The manager's dialog keeps
 * just the choice being made: it reads free quantities from the card's history and emits a
 * request, upon which the card closes it and runs the write. Reads and writes sit between
 * beginWork() and endWork(), and both of these redraw the production part and an open dialog.
 */
#include "pages/production/production_item_card.h"

#include "core/app_config.h"
#include "core/error_text.h"
#include "core/format.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "data/production/production_provider.h"
#include "data/write_outcome.h"
#include "pages/production/production_icons.h"
#include "pages/production/staff_picker.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/async/busy_bar.h"
#include "ui/kit/combo_wheel.h"
#include "ui/async/first_show.h"
#include "ui/kit/framed_block.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/media/network_image.h"
#include "ui/navigation/navigator.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <utility>

namespace {

// The side of each square photo tile and the height of the strip that holds them. The tile's
// 1-pixel margins leave 80 - 2 = 78 pixels each way for the photo itself.
constexpr int garmentPhotoSize = 80;

// The style of a filled button: `fill` with `text` on it, greyed while disabled.
QString productionFilledStyle(const ColorScheme &c, const QColor &fill, const QColor &text) {
    // Disabled colours are the scheme's onSurface at 12% for the fill and 38% for the text,
    // whatever the role. The icon is not covered by a style sheet, so refreshProduction() applies
    // the same 38% to its pixmap.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                          " min-height: 40px; padding: 0 20px; }"
                          "QPushButton:disabled { background: %3; color: %4; }")
        .arg(kit::css(fill), kit::css(text), kit::css(c.onSurface, 0.12), kit::css(c.onSurface, 0.38));
}

// A filled button in a colour role, with an optional leading icon; greyed while disabled.
QPushButton *productionFilledButton(QWidget *parent, const QIcon &icon, QColor ColorScheme::*role,
                                    QColor ColorScheme::*onRole) {
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    // The colour roles are kept as member pointers, not as colours, so that each run reads the
    // scheme in force. A tinted icon is a finished pixmap and has to be made again with it. The
    // dialog's two buttons pass no icon and skip that step.
    kit::bindTheme(button, [button, icon, role, onRole] {
        const ColorScheme &c = kit::colors(button);
        button->setStyleSheet(productionFilledStyle(c, c.*role, c.*onRole));
        if (!icon.isNull()) {
            button->setIcon(QIcon(kit::tinted(icon, 18, c.*onRole, button->devicePixelRatioF())));
            button->setIconSize(QSize(18, 18));
        }
    });
    return button;
}

// A button's label shown as written: "&" would otherwise mark a shortcut.
QString productionButtonText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

} // namespace

// ---- rules ---------------------------------------------------------------------------------------

ProductionItemCard::RoleAction ProductionItemCard::roleAction(const QString &role, const QString &fullName,
                                                              const QList<ProductionHistoryRow> &history) {
    // An empty task type means that the role does no production task itself, and such a user
    // manages the item. Whoever has a task of their own can at most complete it.
    const QString ownTask = production_task::taskTypeOfRole(role);
    if (ownTask.isEmpty())
        return RoleAction::manage;
    // The worker is matched by full name, exactly as written in the row, and the row must be of
    // the role's own task and still pending. One match is enough. A worker whose rows are all
    // completed falls through to notAssigned, just like one who was never given work.
    for (const ProductionHistoryRow &row : history) {
        if (row.taskType == ownTask && row.workerName == fullName && row.status == QLatin1String("pending"))
            return RoleAction::complete;
    }
    return RoleAction::notAssigned;
}

// Adds up what is still to be handed out for one task: the rows of that type whose worker is the
// unassigned marker. Rows of 3 and 2 with one of -1 give 5, since the -1 is skipped; no matching
// row gives 0. The result always lies between 0 and maxRowQuantity.
qint64 ProductionItemCard::freeQuantity(const QList<ProductionHistoryRow> &history, const QString &taskType) {
    qint64 free = 0;
    for (const ProductionHistoryRow &row : history) {
        if (row.taskType != taskType || row.workerName != production_task::unassignedWorker)
            continue;
        // A negative or absurd quantity is not work anyone can take.
        const qint64 quantity = row.quantity;
        if (quantity <= 0 || quantity > maxRowQuantity)
            continue;
        // The builtin returns true when the sum does not fit in 64 bits, and the second test caps
        // sums that do fit. With free at maxRowQuantity - 1 and a row of 3, the cap is returned at
        // once and later rows are not read.
        if (__builtin_add_overflow(free, quantity, &free) || free > maxRowQuantity)
            return maxRowQuantity;
    }
    return free;
}

// A path that already starts with "http" (https included) is used as it is. Anything else is put
// straight after the storage base with no slash added, so one of the two must bring the separator.
QString ProductionItemCard::photoAddress(const QString &path) {
    return path.startsWith(QLatin1String("http")) ? path : AppConfig::storageBase() + path;
}

// Falls back to the id when the item carries no product: productId 7 gives "Product #7". The
// card's head and the dialog's title both use it, so they name the garment alike.
QString ProductionItemCard::productTitle(const OrderItem &item) {
    return item.product ? item.product->name : QStringLiteral("Product #%1").arg(item.productId);
}

// ---- the card -----------------------------------------------------------------------------------

ProductionItemCard::ProductionItemCard(OrderItem item, qint64 branchId, bool detailsOnly, QWidget *parent)
    : QWidget(parent), item_(std::move(item)), branchId_(branchId), detailsOnly_(detailsOnly) {
    setObjectName(QStringLiteral("productionItemCard"));
    // A plain QWidget subclass does not paint a style sheet's background by itself. Without this
    // attribute the fill and border that refresh() sets would not appear. The object name above is
    // what that style's selector matches.
    setAttribute(Qt::WA_StyledBackground, true);
    auth_ = watch<AuthProvider>(this, {});
    QVBoxLayout *layout = kit::column(this, 12, {16, 16, 16, 16});
    buildGarment(layout);
    // A details-only card never gets the production widgets, so whatever touches them has to stay
    // behind the same flag, as refresh() and the first-show step below do.
    if (!detailsOnly_)
        buildProduction(layout);
    kit::bindTheme(this, [this] { refresh(); });
    // The history is asked for when the card is first shown, not when it is built, so a long list
    // of cards does not send all its requests at once.
    onFirstShow(this, {}, [this] {
        refresh();
        if (!detailsOnly_)
            scope_.launch(loadHistory());
    });
}

// Gives null when no registry is found from the card or nobody is signed in. performAction() and
// confirmRevert() then stop before beginWork(), without a message.
ProductionProvider *ProductionItemCard::production() const {
    Registry *registry = Registry::of(this);
    return registry && signedIn() ? registry->read<ProductionProvider>() : nullptr;
}

// The watched session may still be null, which counts as signed out.
bool ProductionItemCard::signedIn() const {
    AuthProvider *session = auth_;
    return session && session->isSignedIn();
}

// Makes the widgets once from item_ and leaves colours, fonts and translated texts to the theme
// callback at the end. Optional parts are made only when the item has them; their pointers stay
// null otherwise, and the callback tests wearer, notes and details before styling them.
void ProductionItemCard::buildGarment(QVBoxLayout *layout) {
    auto *garment = kit::named(new QWidget(this), "garmentSection");
    QVBoxLayout *column = kit::column(garment, 10);

    // The head row.
    auto *head = kit::nestedRow(12);
    auto *quantity = kit::plainLabel(QStringLiteral("%1x").arg(item_.quantity), garment);
    quantity->setObjectName(QStringLiteral("garmentQuantity"));
    quantity->setFixedSize(45, 45);
    quantity->setAlignment(Qt::AlignCenter);
    head->addWidget(quantity, 0, Qt::AlignTop);
    auto *names = kit::nestedColumn(2);
    QLabel *product = kit::wrappedLabel(productTitle(item_), garment, "garmentProduct");
    names->addWidget(product);
    QLabel *wearer = nullptr;
    if (item_.wearerName)
        names->addWidget(
            wearer = kit::wrappedLabel(QStringLiteral("👤 ") + *item_.wearerName, garment, "garmentWearer"));
    head->addLayout(names, 1);
    QLabel *price = kit::plainLabel(garment, "garmentPrice");
    head->addWidget(price, 0, Qt::AlignTop);
    column->addLayout(head);

    // The materials.
    auto *materials = kit::named(new QFrame(garment), QStringLiteral("inventory-usage-%1").arg(item_.id));
    QVBoxLayout *materialsLayout = kit::column(materials, 4, {12, 10, 12, 10});
    auto *materialsHead = kit::nestedRow(6);
    QLabel *icon = nullptr;
    // The icon is made under exactly the conditions of the callback's first two branches, which
    // use it without a null test. Changing the condition here means changing those branches too.
    if (item_.isCustomerFabric || !item_.inventoryUsages.isEmpty()) {
        icon = kit::plainLabel(materials, "materialsIcon");
        icon->setFixedSize(16, 16);
        materialsHead->addWidget(icon);
    }
    QLabel *title = kit::wrappedLabel(materials, "materialsTitle");
    materialsHead->addWidget(title, 1);
    materialsLayout->addLayout(materialsHead);
    QLabel *notes = nullptr;
    QList<QLabel *> lines;
    // Customer fabric shows its notes and no usage lines, even if the item has usages. Otherwise
    // there is one label per usage in list order, and the callback finds the usage of a label by
    // its index, so the two lists must stay the same length and order.
    if (item_.isCustomerFabric && item_.fabricNotes && !item_.fabricNotes->isEmpty()) {
        materialsLayout->addWidget(notes = kit::wrappedLabel(*item_.fabricNotes, materials, "fabricNotes"));
    } else if (!item_.isCustomerFabric) {
        for (int i = 0; i < item_.inventoryUsages.size(); ++i)
            materialsLayout->addWidget(lines.emplace_back(kit::wrappedLabel(materials, "materialLine")));
    }
    column->addWidget(materials);

    QLabel *details = nullptr;
    if (item_.details && !item_.details->isEmpty())
        column->addWidget(
            details = kit::wrappedLabel(QStringLiteral("📝 ") + *item_.details, garment, "garmentDetails"));

    if (!item_.photos.isEmpty()) {
        auto *strip = kit::named(new QScrollArea(garment), "garmentPhotos");
        strip->setFrameShape(QFrame::NoFrame);
        strip->setFixedHeight(garmentPhotoSize);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The row keeps its own width and scrolls sideways; a resizable widget would be fitted to
        // the strip instead.
        strip->setWidgetResizable(false);
        strip->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *row = new QWidget;
        QHBoxLayout *rowLayout = kit::row(row, 8);
        for (const OrderPhoto &photo : std::as_const(item_.photos)) {
            auto *tile = kit::named(new QFrame(row), "garmentPhotoTile");
            tile->setFixedSize(garmentPhotoSize, garmentPhotoSize);
            tile->setStyleSheet(
                QStringLiteral("#garmentPhotoTile { border: 1px solid %1; border-radius: 8px; }")
                    .arg(kit::css(QColor(0xE0, 0xE0, 0xE0))));
            QVBoxLayout *tileLayout = kit::column(tile, -1, {1, 1, 1, 1});
            auto *image = new NetworkImage(
                {.url = QUrl(photoAddress(photo.photoPath)), .radius = 8, .placeholder = false}, tile);
            image->setObjectName(QStringLiteral("garmentPhoto"));
            tileLayout->addWidget(image);
            rowLayout->addWidget(tile);
        }
        // Must come after the last tile is added, because the scroll area leaves the size alone.
        // Three photos need 3 × 80 + 2 × 8 = 256 pixels, apart from the row's margins.
        row->adjustSize();
        strip->setWidget(row);
        kit::styleScrollBars(strip);
        column->addWidget(strip);
    }
    layout->addWidget(garment);

    // The label pointers are captured by value, as the locals are gone when a later theme change
    // runs this. The item is read through the card.
    kit::bindTheme(garment, [=, this] {
        const ColorScheme &c = kit::colors(this);
        quantity->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; }")
                                    .arg(kit::css(c.primary, 0.12), kit::css(c.primary)));
        quantity->setFont(kit::fontOfSize(15, 700));
        kit::styleLabel(product, c.onSurface, kit::fontOfSize(16, 700));
        if (wearer)
            kit::styleLabel(wearer, c.onSurfaceVariant, kit::fontOfSize(13));
        kit::styleLabel(price, c.onSurface, kit::fontOfSize(16, 700), format::money(item_.price));
        // The id fills %1 first, and the two colours then take the markers left, %2 and %3. The
        // selector matches only because the frame's object name was built from the same id: item
        // 42 gives inventory-usage-42 in both places.
        materials->setStyleSheet(QStringLiteral("#inventory-usage-%1 { background: %2; border: 1px solid %3;"
                                                " border-radius: 8px; }")
                                     .arg(item_.id)
                                     .arg(kit::css(c.surfaceContainerLow), kit::css(c.outlineVariant)));
        const QColor deepOrange(0xE6, 0x4A, 0x19);
        if (item_.isCustomerFabric) {
            kit::styleLabel(title, deepOrange, kit::fontOfSize(13, 700),
                            appText(this, QStringLiteral("Dhar Banaan (Customer Fabric)")));
            icon->setPixmap(kit::tinted(production_icons::scissors(), 16, deepOrange, devicePixelRatioF()));
            if (notes) {
                QFont italic = kit::fontOfSize(13);
                italic.setItalic(true);
                kit::styleLabel(notes, c.onSurface, italic);
            }
        } else if (!item_.inventoryUsages.isEmpty()) {
            kit::styleLabel(title, c.onSurfaceVariant, kit::fontOfSize(12, 700),
                            appText(this, QStringLiteral("Agabka Laga Jaray Baqaarka:")));
            icon->setPixmap(
                kit::tinted(kitIcon(KitIcon::store), 16, c.onSurfaceVariant, devicePixelRatioF()));
            for (int i = 0; i < lines.size(); ++i) {
                const OrderItemInventory &usage = item_.inventoryUsages.at(i);
                // The 'g' format with 12 significant digits drops trailing zeros: 3.0 shows as "3"
                // and 2.5 as "2.5". All three values go into one arg call, so an item name that
                // contains "%2" is shown unchanged.
                kit::styleLabel(lines[i], c.onSurface, kit::fontOfSize(12),
                                QStringLiteral("• %1 (%2 %3)")
                                    .arg(usage.itemName, QString::number(usage.quantityUsed, 'g', 12),
                                         appText(this, QStringLiteral("La isticmaalay"))));
            }
        } else {
            kit::styleLabel(title, c.onSurfaceVariant, kit::fontOfSize(12),
                            appText(this, QStringLiteral("Lama diiwaangelin dharka la isticmaalay.")));
        }
        if (details)
            kit::styleLabel(details, c.onSurface, kit::fontOfSize(13));
    });
}

// Makes the lasting widgets of the production part: progress bar, empty text and action button.
// Texts, visibility and the button's look are left to refreshProduction().
void ProductionItemCard::buildProduction(QVBoxLayout *layout) {
    QFrame *divider = kit::named(kit::divider(this), "productionDivider");
    layout->addWidget(divider);
    progress_ = kit::busyBar(this, "productionProgress", 2, true);
    layout->addWidget(progress_);
    // An empty column that keeps the table's place between the progress bar and the empty text.
    // The table is deleted and made again, and each new one is added here.
    productionLayout_ = kit::nestedColumn(8);
    layout->addLayout(productionLayout_);
    emptyHistory_ = kit::plainLabel(this, "productionEmpty");
    layout->addWidget(emptyHistory_);
    action_ = kit::named(new QPushButton(this), "productionAction");
    action_->setCursor(Qt::PointingHandCursor);
    auto *actionRow = new QHBoxLayout;
    actionRow->addStretch(1);
    actionRow->addWidget(action_);
    layout->addLayout(actionRow);
    connect(action_, &QPushButton::clicked, this, [this] {
        if (isLoading())
            return;
        // The role's action is worked out again from the present user and history instead of from
        // what the button last showed. A worker completes the task of their own role, so no worker
        // id or quantity is passed.
        const SessionUser user = ::signedInUser(auth_);
        switch (roleAction(user.roleText, user.fullName.value_or(QString()), history_)) {
        case RoleAction::manage:
            showActionDialog();
            break;
        case RoleAction::complete:
            scope_.launch(performAction(false, production_task::taskTypeOfRole(user.roleText)));
            break;
        case RoleAction::notAssigned:
            break;
        }
    });
}

ProductionManageDialog *ProductionItemCard::openDialog() const { return dialog_.data(); }

// The buttons belong to the present table and are destroyed with it at the next
// refreshProduction(), so the returned pointers must not be kept across a refresh.
QList<QToolButton *> ProductionItemCard::undoButtons() const {
    return table_ ? table_->findChildren<QToolButton *>(QStringLiteral("productionUndo"))
                  : QList<QToolButton *>{};
}

void ProductionItemCard::refresh() {
    const ColorScheme &c = kit::colors(this);
    setStyleSheet(QStringLiteral("#productionItemCard { background: %1; border: 1px solid %2;"
                                 " border-radius: 12px; }")
                      .arg(kit::css(c.surfaceContainerLowest), kit::css(c.outlineVariant)));
    if (!detailsOnly_)
        refreshProduction();
}

// Brings the whole production part in line with history_, the user and the loading state. It runs
// on theme changes and at each beginWork() and endWork(), so code that replaces history_ inside
// such a pair needs no redraw of its own.
void ProductionItemCard::refreshProduction() {
    const ColorScheme &c = kit::colors(this);
    progress_->setVisible(isLoading());

    const SessionUser user = ::signedInUser(auth_);
    const QString &role = user.roleText;
    // Decides only who sees the undo buttons. The action button goes by roleAction() instead.
    const bool manager = role == QLatin1String("owner") || role == QLatin1String("branch_manager");

    // The history table, made again from the rows.
    delete table_;
    // With no rows no new table is made, so the pointer must not keep the deleted one:
    // undoButtons() tests it, and the next refresh deletes it again.
    table_ = nullptr;
    const QList<ProductionHistoryRow> &rows = history_;
    if (!rows.isEmpty()) {
        auto *frame = kit::named(new QFrame(this), QStringLiteral("production-history-%1").arg(item_.id));
        frame->setStyleSheet(
            QStringLiteral("#production-history-%1 { border: 1px solid %2; border-radius: 6px; }"
                           " QLabel { border: none; }")
                .arg(item_.id)
                .arg(kit::css(c.outlineVariant)));
        auto *grid = new QGridLayout(frame);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        const QStringList headers{appText(this, QStringLiteral("Shaqada")),
                                  appText(this, QStringLiteral("Shaqaalaha")),
                                  appText(this, QStringLiteral("Status"))};
        for (int column = 0; column < headers.size(); ++column) {
            auto *cell = kit::named(kit::plainLabel(headers[column], frame), "historyHeader");
            cell->setContentsMargins(8, 6, 8, 6);
            cell->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: none; }")
                                    .arg(kit::css(c.surfaceContainerHigh), kit::css(c.onSurface)));
            cell->setFont(kit::fontOfSize(11, 700));
            grid->addWidget(cell, 0, column);
        }
        // Row 0 of the grid holds the headers, so the history starts at 1.
        int line = 1;
        const auto cell = [&](const QString &text, const char *name, const QColor &colour,
                              const QFont &font) {
            QLabel *label = kit::wrappedLabel(frame, name);
            label->setContentsMargins(8, 6, 8, 6);
            kit::styleLabel(label, colour, font, text);
            return label;
        };
        for (const ProductionHistoryRow &row : rows) {
            auto *task = cell(appText(this, row.taskType), "historyTask", c.onSurface, kit::fontOfSize(12));
            auto *worker =
                cell(appText(this, row.workerName), "historyWorker", c.onSurface, kit::fontOfSize(12));
            // Any status other than "completed" is shown as pending, and only completed rows show
            // the pay and can be undone.
            const bool completed = row.status == QLatin1String("completed");
            auto *statusCell = new QWidget(frame);
            QHBoxLayout *statusLayout = kit::row(statusCell, 0, {0, 0, 4, 0});
            QLabel *status =
                cell(completed ? appText(this, QStringLiteral("completed")) +
                                     QStringLiteral(" (%1)").arg(format::money(row.pay))
                               : appText(this, QStringLiteral("pending")),
                     "historyStatus", completed ? c.primary : c.onSurface, kit::fontOfSize(10, 700));
            statusLayout->addWidget(status, 1);
            if (completed && manager) {
                auto *undo = kit::named(new QToolButton(statusCell), "productionUndo");
                undo->setIcon(QIcon(kit::tinted(production_icons::undo(), 16, c.error, devicePixelRatioF())));
                undo->setIconSize(QSize(16, 16));
                undo->setFixedSize(24, 24);
                undo->setAutoRaise(true);
                undo->setCursor(Qt::PointingHandCursor);
                undo->setToolTip(appText(this, QStringLiteral("Ka Noqo (Undo)?")));
                // The state is fixed when the button is made. It still follows the work, because
                // beginWork() and endWork() rebuild the table.
                undo->setEnabled(!isLoading());
                // The row is a reference into history_, which may be replaced while the button
                // lives, so the handler keeps its own copy of the type. The type and the item's id
                // are all that a revert sends; it does not name a single row.
                const QString taskType = row.taskType;
                connect(undo, &QToolButton::clicked, this, [this, taskType] {
                    if (!isLoading())
                        scope_.launch(confirmRevert(taskType));
                });
                statusLayout->addWidget(undo);
            }
            grid->addWidget(task, line, 0);
            grid->addWidget(worker, line, 1);
            grid->addWidget(statusCell, line, 2);
            ++line;
        }
        // Spare width is shared 2 : 3 : 3, so a table 800 pixels wide gives about 200, 300 and
        // 300.
        grid->setColumnStretch(0, 2);
        grid->setColumnStretch(1, 3);
        grid->setColumnStretch(2, 3);
        productionLayout_->addWidget(frame);
        table_ = frame;
    }

    // Hidden while loading as well, so that the first read does not claim that no work has been
    // done before the answer is in.
    emptyHistory_->setVisible(rows.isEmpty() && !isLoading());
    emptyHistory_->setText(appText(this, QStringLiteral("Weli shaqo lagama qaban.")));
    QFont italic = kit::fontOfSize(12);
    italic.setItalic(true);
    kit::styleLabel(emptyHistory_, c.onSurfaceVariant, italic);

    // The one button of the user's role.
    const RoleAction kind = roleAction(role, user.fullName.value_or(QString()), history_);
    // The label and icon of each kind, in the order of RoleAction.
    const std::pair<QString, QIcon> looks[] = {
        {appText(this, QStringLiteral("Maaree Shaqadan")), production_icons::settings()},
        {appText(this, QStringLiteral("Dhammeystir")), production_icons::check()},
        {appText(this, QStringLiteral("Laguma Xilsaarin")), production_icons::clockLock()}};
    // The enum's value is used directly as the index, so a new RoleAction needs its entry in the
    // table at the same position; without one the read would run past the end.
    const auto &[label, icon] = looks[static_cast<int>(kind)];
    const bool complete = kind == RoleAction::complete;
    const bool outlined = kind == RoleAction::notAssigned;
    const QColor fill = complete ? QColor(0x2E, 0x7D, 0x32) : c.primary;
    const QColor text = complete ? QColor(Qt::white) : c.onPrimary;
    action_->setText(productionButtonText(label));
    action_->setProperty("roleAction", static_cast<int>(kind));
    action_->setEnabled(kind != RoleAction::notAssigned && !isLoading());
    // Has to follow setEnabled(), since the colour depends on the enabled state. The fade is drawn
    // into the pixmap to match the faded label.
    QColor iconColour = action_->isEnabled() ? text : c.onSurface;
    if (!action_->isEnabled())
        iconColour.setAlphaF(0.38f);
    action_->setIcon(QIcon(kit::tinted(icon, 18, iconColour, devicePixelRatioF())));
    action_->setIconSize(QSize(18, 18));
    action_->setStyleSheet(
        outlined ? QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                  " border-radius: 20px; min-height: 40px; padding: 0 20px; }")
                       .arg(kit::css(c.onSurface, 0.38), kit::css(c.onSurface, 0.12))
                 : productionFilledStyle(c, fill, text));
    // An open dialog computes its free quantity and busy state from this card, so it is refreshed
    // whenever the card is.
    if (dialog_)
        dialog_->refresh();
}

// A count and not a flag, because work nests. In performAction() it goes to 1, a loadHistory()
// inside raises it to 2 and drops it to 1, and the last endWork() brings it to 0. Each way out
// after a beginWork() needs exactly one endWork().
void ProductionItemCard::beginWork() {
    ++running_;
    refreshProduction();
}

void ProductionItemCard::endWork() {
    // The floor of 0 keeps a surplus call from leaving a negative count, which would swallow the
    // next beginWork().
    running_ = std::max(0, running_ - 1);
    refreshProduction();
}

// Replaces history_ with a fresh read of this item. It can run on its own at first show or inside
// another action's work, and returns before beginWork() when nobody is signed in. The service is
// made at the first read and kept for later ones.
QCoro::Task<> ProductionItemCard::loadHistory() {
    if (!signedIn())
        co_return;
    if (!productionService_)
        productionService_ = std::make_unique<ProductionService>();
    beginWork();
    QCoro::Task<QList<ProductionHistoryRow>> reading =
        productionService_->getProductionHistory(auth_.get(), item_.id);
    // A failed read comes back as a value instead of an exception, so endWork() is reached either
    // way. On failure the rows already shown stay, and the error goes only to the log.
    const Attempted<QList<ProductionHistoryRow>> read = co_await scope_.attempt(std::move(reading));
    if (read)
        history_ = *read.value;
    else
        qDebug().noquote() << "Error loading item history:" << errorTextOf(read.failure);
    endWork();
}

// Runs one write, assign or complete, and then brings the history up to date. staffId and
// assignedQty count only when assigning. Nothing is changed on the card before the service has
// confirmed the write, so a failure leaves the table as it was.
QCoro::Task<> ProductionItemCard::performAction(bool assign, QString taskType, qint64 staffId,
                                                qint64 assignedQty) {
    // Held weakly because the provider may be destroyed while the write is awaited; it is tested
    // again before its last history is read.
    const QPointer<ProductionProvider> provider(production());
    if (!provider)
        co_return;
    beginWork();
    QCoro::Task<WriteOutcome> writing = assign
                                            ? provider->assignTask(item_.id, taskType, staffId, assignedQty)
                                            : provider->completeTask(item_.id, taskType);
    const WriteOutcome outcome = co_await scope_(std::move(writing));
    if (!outcome.isSaved()) {
        endWork();
        showGlobalSnackBar(outcome.text.isEmpty() ? QStringLiteral("❌ Cilad ayaa dhacday") : outcome.text,
                           true);
        co_return;
    }
    bool taken = false;
    // The provider's last history may belong to another item by now, so it is taken only when the
    // id matches this card's. That spares a second request; without a match the history is read
    // anew below.
    if (provider && provider->lastItemId() == item_.id && provider->lastHistory()) {
        history_ = *provider->lastHistory();
        taken = true;
    }
    showGlobalSnackBar(assign ? QStringLiteral("✅ Shaqada waa la qoray.")
                              : QStringLiteral("✅ Shaqada waa la dhameeyay."));
    if (!taken) {
        // The history is read again before the action counts as ended.
        co_await loadHistory();
    }
    endWork();
}

// Asks first, then reverts the task and reads the history again. The wording warns that the
// worker's pay is deducted, and the task type is translated on its own before it goes into the
// sentence.
QCoro::Task<> ProductionItemCard::confirmRevert(QString taskType) {
    const QString message = appText(this,
                                    QStringLiteral("Ma hubtaa inaad ka noqoto shaqada {task}?\n"
                                                   "Lacagta shaqaalaha waa laga jarayaa."),
                                    {{QStringLiteral("task"), appText(this, taskType)}});
    QCoro::Task<bool> asking =
        AppDialog::confirm(this, appText(this, QStringLiteral("Ka Noqo (Undo)?")), message,
                           appText(this, QStringLiteral("Haa")), appText(this, QStringLiteral("Maya")));
    const bool yes = co_await scope_(std::move(asking));
    // Checked again after the answer, since other work may have begun while the question was open.
    if (!yes || isLoading())
        co_return;
    // Looked up only now, so that a sign-out during the question ends the revert here.
    const QPointer<ProductionProvider> provider(production());
    if (!provider)
        co_return;
    beginWork();
    QCoro::Task<WriteOutcome> reverting = provider->revertTask(item_.id, taskType);
    const WriteOutcome reverted = co_await scope_(std::move(reverting));
    if (!reverted.isSaved()) {
        endWork();
        showGlobalSnackBar(QStringLiteral("❌ Lama sameyn karin Undo."), true);
        co_return;
    }
    // Awaited inside this action's own work, so the card stays busy until the reverted rows have
    // been read, and the success message comes after that.
    co_await loadHistory();
    endWork();
    showGlobalSnackBar(QStringLiteral("✅ Shaqada waa laga noqday (Reversed)."));
}

void ProductionItemCard::showActionDialog() {
    // One dialog at a time: a second request while one is open does nothing.
    if (!signedIn() || dialog_)
        return;
    // The navigator around the card is preferred, with the application-wide one as the fallback.
    // This is settled before the dialog is made, so none is created that could not be shown.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        navigator = navigatorKey()->navigator();
    if (!navigator)
        return;
    auto *dialog = new ProductionManageDialog(this);
    dialog_ = dialog;
    // A weak pointer, so that closing does nothing if the dialog is already gone.
    const QPointer<ProductionManageDialog> shown(dialog);
    const auto close = [shown] {
        if (shown)
            shown->close();
    };
    // The dialog only reports the choice. The card closes it and runs the write in its own scope,
    // so the write does not depend on the dialog still being there.
    connect(dialog, &ProductionManageDialog::assignRequested, this,
            [this, close](const QString &taskType, qint64 workerId, qint64 quantity) {
                close();
                scope_.launch(performAction(true, taskType, workerId, quantity));
            });
    connect(dialog, &ProductionManageDialog::completeRequested, this, [this, close](const QString &taskType) {
        close();
        scope_.launch(performAction(false, taskType));
    });
    (void)DialogFrame::show(navigator, dialog); // it closes itself
}

// ---- the manager's dialog -----------------------------------------------------------------------

ProductionManageDialog::ProductionManageDialog(ProductionItemCard *card)
    : DialogFrame({.cancelLabel = QStringLiteral("Xir"),
                   .routeName = QStringLiteral("productionManageDialog"),
                   .width = 480}),
      card_(card) {
    setObjectName(QStringLiteral("productionManageDialog"));
    // Its actions are the two boxes' buttons; the frame's own button only closes it.
    setDefaultShown(false);
    QVBoxLayout *layout = header();
    taskLabel_ = kit::plainLabel(this);
    layout->addWidget(taskLabel_);
    taskBox_ = kit::named(new QComboBox(this), "productionTaskType");
    kit::keepWheelForScrolling(taskBox_);
    for (const QString &type : production_task::all())
        taskBox_->addItem(type, type);
    // Each entry starts with the task type as both text and data. refresh() later replaces the
    // text with its translation, while the data keeps the type that the handler below reads.
    layout->addWidget(taskBox_);
    // The activated signal comes only from a choice by the user. The setCurrentIndex() in
    // refresh() does not raise it, so refreshing cannot call setTaskType() and clear the chosen
    // worker.
    connect(taskBox_, &QComboBox::activated, this,
            [this](int index) { setTaskType(taskBox_->itemData(index).toString()); });

    // A box of the dialog tinted with `tint`, its title (a source text) on top in that colour; the
    // caller adds the rest to its column.
    const auto box = [this, layout](const char *name, const QColor &tint, const char *title) {
        auto *frame = kit::named(new QFrame(this), QString::fromLatin1(name));
        frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 8px; }")
                                 .arg(QString::fromLatin1(name), kit::css(tint, 0.08)));
        QVBoxLayout *column = kit::column(frame, 8, {12, 12, 12, 12});
        QLabel *heading = kit::plainLabel(frame);
        // The title is kept as a bare pointer and translated at each run, so callers must pass a
        // string literal or other text that outlives the frame.
        kit::bindTheme(heading, [heading, tint, title] {
            kit::styleLabel(heading, tint, kit::fontOfSize(14, 700),
                            appText(heading, QString::fromUtf8(title)));
        });
        column->addWidget(heading);
        layout->addWidget(frame);
        return column;
    };
    QVBoxLayout *assignLayout = box("assignBox", QColor(0x19, 0x76, 0xD2), "1. Qor (Assign)");
    // The helper returns only the column; its parent widget is the tinted frame, which becomes the
    // parent of the controls.
    QWidget *assignBox = assignLayout->parentWidget();
    worker_ = kit::outlinedButton(QString(), production_icons::personSearch(), assignBox);
    worker_->setObjectName(QStringLiteral("productionWorker"));
    assignLayout->addWidget(worker_);
    quantityRow_ = new QWidget(assignBox);
    QHBoxLayout *quantityLayout = kit::row(quantityRow_);
    quantityCaption_ = kit::plainLabel(quantityRow_);
    minus_ = kit::iconButton(production_icons::minus(), QStringLiteral("-"), quantityRow_);
    minus_->setObjectName(QStringLiteral("productionMinus"));
    quantityText_ = kit::plainLabel(quantityRow_, "productionQuantity");
    quantityText_->setAlignment(Qt::AlignCenter);
    plus_ = kit::iconButton(production_icons::plus(), QStringLiteral("+"), quantityRow_);
    plus_->setObjectName(QStringLiteral("productionPlus"));
    quantityLayout->addWidget(quantityCaption_);
    quantityLayout->addStretch(1);
    quantityLayout->addWidget(minus_);
    quantityLayout->addWidget(quantityText_);
    quantityLayout->addWidget(plus_);
    assignLayout->addWidget(quantityRow_);
    noFree_ = kit::wrappedLabel(assignBox, "productionNoFree");
    assignLayout->addWidget(noFree_);
    assign_ = productionFilledButton(assignBox, {}, &ColorScheme::primary, &ColorScheme::onPrimary);
    assign_->setObjectName(QStringLiteral("productionAssign"));
    assignLayout->addWidget(assign_);

    QVBoxLayout *completeLayout = box("completeBox", QColor(0x2E, 0x7D, 0x32), "2. Dhameystir (Complete)");
    complete_ = productionFilledButton(completeLayout->parentWidget(), {}, &ColorScheme::tertiary,
                                       &ColorScheme::onTertiary);
    complete_->setObjectName(QStringLiteral("productionComplete"));
    completeLayout->addWidget(complete_);

    connect(worker_, &QPushButton::clicked, this, [this] { scope_.launch(pickWorker()); });
    // The quantity stops at 1: from 2 it goes to 1, and at 1 a click changes nothing.
    connect(minus_, &QToolButton::clicked, this, [this] {
        if (quantity_ >= 2)
            --quantity_;
        refresh();
    });
    // The upper limit is computed from the card's history at the click, so it follows rows that
    // changed while the dialog was open.
    connect(plus_, &QToolButton::clicked, this, [this] {
        if (quantity_ < freeQuantity())
            ++quantity_;
        refresh();
    });
    // Repeats the conditions under which refresh() enables the button, because the worker id is
    // dereferenced here and must be set.
    connect(assign_, &QPushButton::clicked, this, [this] {
        if (workerId_ && freeQuantity() > 0 && !(card_ && card_->isLoading()))
            emit assignRequested(taskType_, *workerId_, quantity_);
    });
    // Completing needs neither a worker nor free quantity, only that the card is not busy.
    connect(complete_, &QPushButton::clicked, this, [this] {
        if (!(card_ && card_->isLoading()))
            emit completeRequested(taskType_);
    });
    // Bound last, since refresh() uses the widgets made above.
    kit::bindTheme(this, [this] { refresh(); });
}

// Without a card there is nothing to hand out, so the answer is 0, which also turns assigning off.
qint64 ProductionManageDialog::freeQuantity() const {
    return card_ ? ProductionItemCard::freeQuantity(card_->history(), taskType_) : 0;
}

// A worker is picked for the role of one task, so changing the task drops the choice. The quantity
// is kept; refresh() lowers it if the new task has less free.
void ProductionManageDialog::setTaskType(const QString &taskType) {
    taskType_ = taskType;
    workerId_.reset();
    workerName_.clear();
    refresh();
}

// Takes the picker's answer only if one was chosen and the task is still the one it was asked for.
// Someone picked for the earlier task after a switch is dropped, as their role would not fit.
void ProductionManageDialog::takeWorker(const QString &askedFor,
                                        const std::optional<ProductionWorker> &member) {
    if (!member || askedFor != taskType_)
        return;
    workerId_ = member->id;
    workerName_ = member->fullName;
    refresh();
}

QCoro::Task<> ProductionManageDialog::pickWorker() {
    if (!card_)
        co_return;
    // Copied before the wait, because taskType_ may change while the picker is open. takeWorker()
    // compares the two afterwards.
    const QString askedFor = taskType_;
    QCoro::Task<std::optional<ProductionWorker>> picking =
        pickProductionWorker(this, card_->branchId(), production_task::roleFor(askedFor));
    const std::optional<ProductionWorker> member = co_await scope_(std::move(picking));
    takeWorker(askedFor, member);
}

// Derives texts, visibility and enabled states from the chosen task, worker and quantity together
// with the card's history and busy state. Each handler that changes one of these ends by calling
// it.
void ProductionManageDialog::refresh() {
    const ColorScheme &c = kit::colors(this);
    const auto text = [this](const char *source) { return appText(this, QString::fromUtf8(source)); };
    const qint64 free = freeQuantity();
    // Only ever lowers the quantity: 5 with 3 free becomes 3. With nothing free it is left alone,
    // as the quantity row is then hidden and assigning is disabled.
    if (free > 0 && free < quantity_)
        quantity_ = free;
    const bool busy = card_ && card_->isLoading();

    const QString product = card_ ? ProductionItemCard::productTitle(card_->item()) : QString();
    setTitle(text("Maamulka") + QStringLiteral(": ") + product);
    kit::styleLabel(taskLabel_, c.onSurfaceVariant, kit::font(TextStyle::labelMedium), text("Nooca Shaqada"));
    for (int i = 0; i < taskBox_->count(); ++i)
        taskBox_->setItemText(i, appText(this, taskBox_->itemData(i).toString()));
    // Relies on the box being filled in the order of production_task::all(). A type not in that
    // list gives index -1, which is raised to 0, so the first entry is shown.
    taskBox_->setCurrentIndex(std::max(0, static_cast<int>(production_task::all().indexOf(taskType_))));

    worker_->setText(productionButtonText(workerId_ ? workerName_ : text("Dooro Shaqaale")));
    worker_->setEnabled(!busy);
    // The free quantity is never negative, so exactly one of this row and the notice that nothing
    // is free is visible.
    quantityRow_->setVisible(free >= 1);
    kit::styleLabel(quantityCaption_, c.onSurface, kit::fontOfSize(13, 700), text("Tirada la bixinayo: "));
    kit::styleLabel(quantityText_, c.onSurface, kit::fontOfSize(16, 700),
                    QStringLiteral("%1 / %2").arg(quantity_).arg(free));
    minus_->setEnabled(quantity_ >= 2 && !busy);
    plus_->setEnabled(quantity_ < free && !busy);
    noFree_->setVisible(free == 0);
    kit::styleLabel(noFree_, c.error, kit::fontOfSize(12), text("Ma jiraan tiro banaan oo la bixin karo."));
    assign_->setText(productionButtonText(text("Qor (Assign)")));
    assign_->setEnabled(workerId_.has_value() && free != 0 && !busy);
    complete_->setText(productionButtonText(text("Dhameystir & Bixi")));
    complete_->setEnabled(!busy);
}
