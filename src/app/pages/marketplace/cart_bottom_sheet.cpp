/*
 * Draws the cart sheet and carries its checkout from the button to WhatsApp or the tailor choice.
 * The constructor builds the fixed parts without texts; redraw() fills them from the market
 * holder, rebuilds the rows and stores the checkout groups, and it runs again on a change of the
 * holder or the theme. The step buttons of a row only ask the holder for a new quantity, and the
 * new amount comes back through redraw(). Checkout works on a copy of the groups, asks pickGroup()
 * when there are several, then goes one way for designs and another for a seller's lines.
 */
#include "pages/marketplace/cart_bottom_sheet.h"

#include "core/localization.h"
#include "data/marketplace/market_links.h"
#include "data/marketplace/marketplace_provider.h"
#include "pages/marketplace/choose_tailor_sheet.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/market/market_item_grid.h"
#include "ui/navigation/navigator.h"

#include <platform/url_launcher.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// WhatsApp's own green, behind the checkout.
const QColor whatsAppGreen{0x25, 0xD3, 0x66};

QIcon chatBubbleIcon() {
    return outlineIcon(R"(<path d="M21 12a8 8 0 0 1-11.6 7.1L4 20l1-4.6A8 8 0 1 1 21 12z"/>)");
}
QIcon minusIcon() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12h8"/>)"); }
QIcon plusIcon() { return outlineIcon(R"(<circle cx="12" cy="12" r="9"/><path d="M8 12h8M12 8v8"/>)"); }

} // namespace

// The header, the empty state and the footer are made once and live as long as the sheet; only the
// rows of the lines are replaced later. Texts, colours and icons are left to redraw(), so a part
// added here that depends on the language or the theme has to be set there as well.
CartBottomSheet::CartBottomSheet(QWidget *parent) : SheetFrame({.spacing = 10}, parent) {
    setObjectName(QStringLiteral("cartSheet"));
    auto *header = new QHBoxLayout;
    title_ = kit::plainLabel(this);
    title_->setObjectName(QStringLiteral("cartTitle"));
    header->addWidget(title_, 1);
    count_ = kit::plainLabel(this);
    count_->setObjectName(QStringLiteral("cartCount"));
    header->addWidget(count_);
    this->header()->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    this->header()->addWidget(divider);

    // Both come from the frame: list_ is the layout that redraw() puts the rows into, scroll_ the
    // area around it that is hidden for an empty cart.
    list_ = body();
    scroll_ = scrollArea();
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The empty state goes into the sheet's own layout right after the scroll area, not inside it.
    // redraw() shows one of the two at a time, so the empty state takes the place of the list.
    const int below = layout->indexOf(scroll_) + 1;

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("cartEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty_);
    auto *bag = new QLabel(empty_);
    bag->setObjectName(QStringLiteral("cartEmptyIcon"));
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(bag, 0, Qt::AlignHCenter);
    emptyText_ = kit::plainLabel(empty_);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addStretch(1);
    layout->insertWidget(below, empty_, 1);

    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("cartFooter"));
    auto *footer = new QVBoxLayout(footer_);
    footer->setContentsMargins(0, 8, 0, 0);
    footer->setSpacing(12);
    auto *totalRow = new QHBoxLayout;
    totalCaption_ = kit::plainLabel(footer_);
    totalRow->addWidget(totalCaption_, 1);
    total_ = kit::plainLabel(footer_);
    total_->setObjectName(QStringLiteral("cartTotal"));
    totalRow->addWidget(total_);
    footer->addLayout(totalRow);
    checkout_ = new QPushButton(footer_);
    checkout_->setObjectName(QStringLiteral("cartCheckout"));
    checkout_->setCursor(Qt::PointingHandCursor);
    checkout_->setMinimumHeight(50);
    checkout_->setIconSize(QSize(22, 22));
    // The groups are passed by value, so the running checkout keeps the ones that were there at
    // the click even when a redraw replaces groups_ while it waits.
    connect(checkout_, &QPushButton::clicked, this, [this] { scope_.launch(checkoutWhatsApp(groups_)); });
    footer->addWidget(checkout_);
    // The qualified name is needed: in this class footer() returns footer_ itself, and the local
    // variable of that name is the layout inside it. The frame's own footer is meant here.
    SheetFrame::footer()->addWidget(footer_);

    kit::bindTheme(this, [this] { redraw(); });
    // Until this assignment market_ is empty, and redraw() then draws an empty cart. The call that
    // follows draws the cart with the holder in place, without waiting for its first notice.
    market_ = watch<MarketplaceProvider>(this, [this] { redraw(); });
    redraw();
}

// Without a navigator above the given widget nothing is created and the task ends at once.
// Otherwise the sheet is made without a parent and handed to the frame's show().
QCoro::Task<> CartBottomSheet::show(QWidget *from) {
    Navigator *navigator = Navigator::of(from);
    if (!navigator)
        co_return;
    BottomSheetSettings settings{.name = QStringLiteral("CartBottomSheet"), .heightFactor = heightFactor};
    QCoro::Task<Navigator::Result> closing =
        SheetFrame::show(navigator, new CartBottomSheet, std::move(settings));
    co_await std::move(closing);
}

// Builds one row from a snapshot of the line. Nothing in the row is updated afterwards: a changed
// quantity shows because redraw() builds a new row. Signals are connected with the sheet as
// context, while the widgets belong to the row and go with it.
QWidget *CartBottomSheet::lineRow(const CartItem &line, QWidget *parent) {
    const ColorScheme &c = kit::colors(this);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("cartLine"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    auto *picture = new QLabel(row);
    picture->setFixedSize(60, 60);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(kit::css(c.surfaceContainerHigh)));
    picture->setPixmap(
        kit::tinted(marketIcon(MarketIcon::image), 28, c.onSurfaceVariant, devicePixelRatioF()));
    layout->addWidget(picture);
    auto *texts = new QVBoxLayout;
    // The title is optional; a line without one keeps its row, with an empty label.
    auto *title = kit::plainLabel(line.item.title.value_or(QString()), row);
    title->setObjectName(QStringLiteral("cartLineTitle"));
    kit::styleLabel(title, c.primary, kit::font(TextStyle::titleSmall, 700));
    texts->addWidget(title);
    auto *price = kit::plainLabel(QStringLiteral("$") + line.item.shownPrice(), row);
    price->setObjectName(QStringLiteral("cartLinePrice"));
    kit::styleLabel(price, marketHue(MarketHue::lightBlue, this), kit::font(TextStyle::titleSmall, 800));
    texts->addWidget(price);
    layout->addLayout(texts, 1);

    const MarketId id = line.item.id;
    const int quantity = line.quantity;
    QPointer<CartBottomSheet> self(this);
    // The helper captures by reference because it is called only within this method. The click
    // handler inside it outlives the method, so it captures the sheet pointer, the id and the
    // target by value.
    const auto stepButton = [&](const QIcon &icon, const char *name, int next) {
        auto *button = new QToolButton(row);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(QIcon(kit::tinted(icon, 24, c.primary, devicePixelRatioF())));
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // The target is a fixed quantity, not a step: a line of 2 has buttons for 1 and 3. Two
        // quick clicks on plus before the row is rebuilt both ask for 3. Minus on a line of 1 asks
        // for 0, and what that means for the line is left to updateQuantity().
        connect(button, &QToolButton::clicked, this, [self, id, next] {
            // Queued: the row goes with the redraw that the change sets off.
            QMetaObject::invokeMethod(
                self,
                [self, id, next] {
                    // The call runs on a later turn of the event loop, so both the sheet and its
                    // holder are checked again at that point.
                    if (MarketplaceProvider *market = self ? self->market_.get() : nullptr)
                        market->updateQuantity(id, next);
                },
                Qt::QueuedConnection);
        });
        return button;
    };
    layout->addWidget(stepButton(minusIcon(), "cartLineMinus", quantity - 1));
    auto *amount = kit::plainLabel(QString::number(quantity), row);
    amount->setObjectName(QStringLiteral("cartLineQuantity"));
    kit::styleLabel(amount, c.onSurface, kit::font(TextStyle::titleSmall, 700));
    layout->addWidget(amount);
    layout->addWidget(stepButton(plusIcon(), "cartLinePlus", quantity + 1));
    return row;
}

// Brings the whole sheet in line with the holder. It sets everything anew on each call and keeps
// no difference to the last state, so it may be called at any time after the constructor has built
// the parts.
void CartBottomSheet::redraw() {
    const ColorScheme &c = kit::colors(this);
    const MarketplaceProvider *market = market_;
    // Without a holder the cart counts as empty: the pill shows 0 and the footer is hidden, so the
    // total with its bare dollar sign is not seen.
    const QList<CartItem> cart = market ? market->cart() : QList<CartItem>();
    // Kept in a member because the checkout button reads it at the click. It is computed from the
    // same cart as the rows, so the groups match what the customer sees.
    groups_ = cartCheckoutGroups(cart);
    storefront_ = std::any_of(groups_.cbegin(), groups_.cend(),
                              [](const CartCheckoutGroup &group) { return group.isTemplate; });

    title_->setText(appText(this, QStringLiteral("Dambiishaada")));
    kit::styleLabel(title_, c.primary, kit::font(TextStyle::titleLarge, 800));
    count_->setText(appText(this, QStringLiteral("{v0} Qaybood"),
                            {{QStringLiteral("v0"), QString::number(market ? market->cartCount() : 0)}}));
    count_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 10px;"
                                         " font-weight: 700;")
                              .arg(kit::css(marketHue(MarketHue::lightBlue, this), 0.15),
                                   kit::css(marketHue(MarketHue::lightBlue, this))));

    // The rows drawn last go on the next turn: this rebuild may run inside one of their signals.
    kit::retireLater(listBody_);
    // Cleared together with the old body, so that lineRows() does not hand out rows that are about
    // to be deleted.
    rows_.clear();
    // Made without a parent; it gets one when it is inserted into the frame's layout below.
    listBody_ = new QWidget;
    auto *body = new QVBoxLayout(listBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    for (const CartItem &line : cart) {
        QWidget *row = lineRow(line, listBody_);
        rows_.append(row);
        body->addWidget(row);
    }
    // Position 0 keeps the lines above whatever else the frame's body layout holds.
    list_->insertWidget(0, listBody_);

    const bool hasLines = !cart.isEmpty();
    scroll_->setVisible(hasLines);
    empty_->setVisible(!hasLines);
    footer_->setVisible(hasLines);
    if (auto *bag = empty_->findChild<QLabel *>(QStringLiteral("cartEmptyIcon")))
        bag->setPixmap(
            kit::tinted(marketIcon(MarketIcon::shoppingBag), 80, c.outlineVariant, devicePixelRatioF()));
    emptyText_->setText(appText(this, QStringLiteral("Dambiishaadu way madhan tahay")));
    kit::styleLabel(emptyText_, c.onSurfaceVariant, kit::font(TextStyle::titleMedium));

    totalCaption_->setText(appText(this, QStringLiteral("Wadarta Guud")));
    kit::styleLabel(totalCaption_, c.onSurface, kit::font(TextStyle::titleMedium, 600));
    total_->setText(QStringLiteral("$") + (market ? market->cartTotal().text() : QString()));
    kit::styleLabel(total_, c.primary, kit::font(TextStyle::headlineSmall, 800));

    // The label follows the number of groups, the icon follows storefront_. A single design group
    // offers the choice of a tailor, a single seller group offers WhatsApp, and several ask for a
    // choice first. A cart with one design group and one seller group therefore has the choice
    // label together with the storefront icon.
    QString label;
    if (groups_.size() == 1)
        label = groups_.first().isTemplate ? QStringLiteral("Dooro Xarqaanle kuu tola")
                                           : QStringLiteral("Dalbo via WhatsApp");
    else
        label = QStringLiteral("Dooro dalabka aad dirayso");
    checkout_->setText(appText(this, label));
    checkout_->setIcon(QIcon(kit::tinted(storefront_ ? marketIcon(MarketIcon::storefront) : chatBubbleIcon(),
                                         22, marketHue(MarketHue::darkBlue, this), devicePixelRatioF())));
    checkout_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " font-weight: 700; font-size: 15px; padding: 0 16px; }")
            .arg(kit::css(whatsAppGreen), kit::css(marketHue(MarketHue::darkBlue, this))));
}

// Lets the customer choose one group in a second sheet and gives it back, or nothing when there is
// no navigator or the sheet closes without a usable choice. Each row closes the picker with its
// position in the list, which is turned back into a group at the end.
QCoro::Task<std::optional<CartCheckoutGroup>> CartBottomSheet::pickGroup(QList<CartCheckoutGroup> groups) {
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return std::nullopt;
    const ColorScheme &c = kit::colors(this);
    const QString language = currentLanguage(this);
    auto *picker = new SheetFrame({.title = QStringLiteral("Dooro dalabka aad dirayso"), .spacing = 6});
    picker->setObjectName(QStringLiteral("cartGroupPicker"));
    kit::styleLabel(picker->titleLabel(), c.primary, kit::font(TextStyle::titleLarge, 800));
    auto *subtitle = kit::plainLabel(
        appText(this,
                QStringLiteral("Xarqaanle kasta si gooni ah ula xiriir. Dambiishu way kuu kaydsan tahay.")),
        picker);
    subtitle->setWordWrap(true);
    kit::styleLabel(subtitle, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    picker->header()->addWidget(subtitle);
    QVBoxLayout *rows = picker->body();
    const QPointer<SheetFrame> pickerAlive(picker);
    for (int i = 0; i < groups.size(); ++i) {
        const CartCheckoutGroup &group = groups.at(i);
        // A design group is named by the action, whatever seller name it carries. A seller without
        // a name gets the general word for a tailor, and a known name is shown as it is,
        // untranslated.
        QString name;
        if (group.isTemplate)
            name = appTextForLanguage(language, QStringLiteral("Dooro Xarqaanle kuu tola"));
        else if (group.sellerName.isEmpty())
            name = appTextForLanguage(language, QStringLiteral("Xarqaanle"));
        else
            name = group.sellerName;
        // The titles stand on one line with the total under them: two lines titled A and B with a
        // total text of 25 give "A, B" and then "$25". A line without a title leaves an empty
        // place between the commas.
        QStringList titles;
        for (const CartItem &line : group.items)
            titles << line.item.title.value_or(QString());
        auto *row = new QPushButton(rows->parentWidget());
        row->setObjectName(QStringLiteral("checkout-group-") + group.key);
        row->setCursor(Qt::PointingHandCursor);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 10, 12, 10);
        auto *texts = new QVBoxLayout;
        auto *rowTitle = kit::plainLabel(name, row);
        rowTitle->setObjectName(QStringLiteral("cartGroupTitle"));
        kit::styleLabel(rowTitle, c.onSurface, kit::font(TextStyle::titleSmall, 700));
        texts->addWidget(rowTitle);
        auto *rowSubtitle =
            kit::plainLabel(titles.join(QStringLiteral(", ")) + u'\n' + u'$' + group.total().text(), row);
        rowSubtitle->setObjectName(QStringLiteral("cartGroupSubtitle"));
        kit::styleLabel(rowSubtitle, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
        texts->addWidget(rowSubtitle);
        rowLayout->addLayout(texts, 1);
        auto *chevron = new QLabel(row);
        chevron->setPixmap(
            kit::tinted(kitIcon(KitIcon::chevronRight), 20, c.onSurfaceVariant, devicePixelRatioF()));
        rowLayout->addWidget(chevron);
        // The row is at least as tall as its lines once they are styled (its layout keeps its least
        // size): the button's own height, or one taken while it is built, cuts the total under the
        // titles.
        rowLayout->setSizeConstraint(QLayout::SetMinimumSize);
        row->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; }"
                           " QPushButton:hover { background: %1; border-radius: 10px; }")
                .arg(kit::css(c.surfaceContainerHigh)));
        // The loop index is captured by value, since the loop has long ended when a row is
        // clicked. The picker is closed only while it stands under a navigator.
        connect(row, &QPushButton::clicked, picker, [pickerAlive, i] {
            if (pickerAlive && Navigator::of(pickerAlive))
                pickerAlive->close(QVariant(i));
        });
        picker->addRow(row);
    }

    BottomSheetSettings settings{.name = QStringLiteral("cartGroupPicker"), .heightFactor = heightFactor};
    QCoro::Task<Navigator::Result> picking = SheetFrame::show(navigator, picker, std::move(settings));
    // The coroutine owns its copy of the groups, so the position that comes back still points into
    // the list the rows were built from, even if the cart changed meanwhile.
    const Navigator::Result picked = co_await scope_(std::move(picking));
    if (!picked || !picked->canConvert<int>())
        co_return std::nullopt;
    // The result is a general variant, so its range is checked before at(), which requires a valid
    // index.
    const int index = picked->toInt();
    if (index < 0 || index >= groups.size())
        co_return std::nullopt;
    co_return groups.at(index);
}

// Sends one group per call and leaves the cart as it is, so a customer with three sellers comes
// back to the button for each of them. An empty list does nothing, a single group goes on without
// a question, and leaving the picker ends the checkout silently.
QCoro::Task<> CartBottomSheet::checkoutWhatsApp(QList<CartCheckoutGroup> groups) {
    if (groups.isEmpty())
        co_return;
    CartCheckoutGroup group;
    if (groups.size() == 1) {
        group = groups.first();
    } else {
        QCoro::Task<std::optional<CartCheckoutGroup>> picking = pickGroup(groups);
        const std::optional<CartCheckoutGroup> picked = co_await std::move(picking);
        if (!picked)
            co_return;
        group = *picked;
    }
    // The picker can stay open for any length of time, so the scope is asked again before another
    // sheet or a link is opened.
    if (scope_.isClosed())
        co_return;
    // This comes before the phone check: a design group has no need of a phone here, because the
    // tailor is chosen in the next sheet. Its lines are handed over and the method ends there.
    if (group.isTemplate) {
        auto *sheet = new ChooseTailorBottomSheet(group.items, false, std::nullopt, std::nullopt);
        QCoro::Task<> choosing = ChooseTailorBottomSheet::show(this, sheet);
        co_await scope_(std::move(choosing));
        co_return;
    }
    // The phone is optional and is dereferenced for the link below, so a group without one has to
    // stop here, with a notice to the customer.
    if (!group.phone) {
        showGlobalSnackBar(QStringLiteral("Lambarka xarqaanka maqan ama sax ma aha."), true);
        co_return;
    }
    const QString message = cartWhatsAppMessage(group, currentLanguage(this));
    // The text is read as an already encoded link, so whatsAppOrder() has to return the message
    // with its special characters escaped.
    const QUrl link = QUrl::fromEncoded(market_links::whatsAppOrder(*group.phone, message).toUtf8());
    const bool opened = openLink(link);
    // The notice appears only when the link could not be opened and the scope is still open.
    if (!opened && !scope_.isClosed())
        showGlobalSnackBar(QStringLiteral("Lama furi karo WhatsApp"), true);
}
