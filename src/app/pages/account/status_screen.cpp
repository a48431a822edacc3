/*
 * Shows two full-page account notices: one with the message its creator passes in, one with a
 * fixed text about a suspension. Both pages build the same scrolling frame with a pulsing badge,
 * then add the support button and their own way out. The theme binding runs each page's refresh(),
 * which sets the texts, so the labels and buttons must exist before it is bound. One page leaves
 * by logging out through the session holder, the other by replacing the navigator's pages with a
 * new account router.
 */
#include "pages/account/status_screen.h"

#include "core/app_config.h"
#include "core/localization.h"
#include "core/registry.h"
#include "data/account/auth_provider.h"
#include "pages/account/account_form.h"
#include "pages/account/login_screen.h"
#include "ui/kit/app_button.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/session_exit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The send link of the support contact in the WhatsApp application ("whatsapp://send?phone=...").
QUrl supportSendLink() {
    QUrl link;
    link.setScheme(QStringLiteral("whatsapp"));
    link.setHost(QStringLiteral("send"));
    QString digits = AppConfig::supportWhatsApp();
    // Only plus signs are taken out, since a plus in a query can be read as a space: "+100200"
    // gives "phone=100200". Other separators in the configured number would stay in the link.
    digits.remove(u'+');
    link.setQuery(QStringLiteral("phone=") + digits);
    return link;
}

QIcon padlockIcon() {
    return outlineIcon(
        R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V7a4 4 0 0 1 8 0v4"/>)"
        R"(<path d="M12 15v2"/>)");
}

// Two large soft circles behind a frosted pane: the ground of the status and suspended notices.
class NoticeBackdrop : public QWidget {
public:
    // The circles and the ground are painted from the theme's colours, so a theme change needs
    // only a repaint.
    explicit NoticeBackdrop(QWidget *parent = nullptr) : QWidget(parent) {
        kit::markAsPage(this);
        kit::bindTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), kit::theme(this).pageBackground);
        // The colour is a copy, so changing its opacity leaves the scheme alone. The outer stop is
        // the same colour at zero opacity, which lets the glow fade out with no visible rim.
        const auto circle = [&painter](QPointF centre, qreal radius, QColor colour) {
            QRadialGradient glow(centre, radius);
            colour.setAlphaF(0.22f);
            glow.setColorAt(0, colour);
            colour.setAlphaF(0.0f);
            glow.setColorAt(1, colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre, radius, radius);
        };
        // The longer side sets the radius. On a page of 800 by 600 the first circle has radius 360
        // around (80, 72), the second 324 around (736, 528), so both run past the edges.
        const qreal big = std::max(width(), height()) * 0.45;
        circle(QPointF(width() * 0.1, height() * 0.12), big, c.primary);
        circle(QPointF(width() * 0.92, height() * 0.88), big * 0.9, c.tertiary);
        // The page's own background at 35% goes over everything and mutes the glow: 0.22 at a
        // circle's centre comes down to about 0.14.
        QColor pane = kit::theme(this).pageBackground;
        pane.setAlphaF(0.35f);
        painter.fillRect(rect(), pane);
    }
};

// The scrolling column of a notice: the card centred, the rest under it. The card opens with the
// pulsing badge, the title and the message, named as given.
struct NoticeFrame {
    // The widget tree owns all of these; the struct only hands the pointers to the page's
    // constructor.
    QFrame *card;
    QVBoxLayout *cardLayout;
    QVBoxLayout *below;
    PulseBadge *badge;
    QLabel *title;
    QLabel *text;
};

NoticeFrame noticeFrame(QWidget *page, const char *titleName, const char *messageName) {
    auto *outer = kit::column(page);
    auto *scroll = kit::named(new QScrollArea(page), "noticeScroll");
    // Lets the ground grow to the viewport's height, which gives the stretches below some room to
    // share. Content taller than the viewport scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::styleScrollBars(scroll);
    // Made without a parent because setWidget() takes ownership of it.
    auto *ground = new NoticeBackdrop;
    scroll->setWidget(ground);
    outer->addWidget(scroll);
    auto *column = kit::column(ground, 0, {24, 24, 24, 0});
    // This stretch and the equal one after `below` centre the card together with what lies under
    // it, while the footer stays at the bottom.
    column->addStretch(1);
    auto *card = kit::named(new QFrame(ground), "noticeCard");
    card->setProperty("role", QStringLiteral("card"));
    card->setMaximumWidth(460);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *cardLayout = kit::column(card, 0, {28, 28, 28, 24});
    // As wide as the column allows, up to 460.
    auto *row = new QHBoxLayout;
    // The stretches share the row 1:20:1. A row of 440 gives the card about 400; from about 506
    // the card stops at 460 and the sides take the rest.
    row->addStretch(1);
    row->addWidget(card, 20);
    row->addStretch(1);
    column->addLayout(row);
    auto *below = new QVBoxLayout;
    below->setSpacing(0);
    column->addLayout(below);
    column->addStretch(1);
    column->addWidget(new BelvantorFooter(ground));

    auto *badge = new PulseBadge(card);
    cardLayout->addWidget(badge, 0, Qt::AlignHCenter);
    cardLayout->addSpacing(20);
    QLabel *title = kit::wrappedLabel(card, titleName, Qt::AlignCenter);
    cardLayout->addWidget(title);
    cardLayout->addSpacing(12);
    QLabel *text = kit::wrappedLabel(card, messageName, Qt::AlignCenter);
    cardLayout->addWidget(text);
    // Only the look is bound here; the words come from the page's refresh().
    kit::bindTheme(card, [card, title, text] {
        kit::styleLabel(title, kit::colors(card).onSurface, kit::font(TextStyle::headlineSmall, 700));
        kit::styleLabel(text, kit::colors(card).onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    });
    return {card, cardLayout, below, badge, title, text};
}

// "La Xiriir Maamulka": the filled button that opens the support chat.
QPushButton *supportButton(QWidget *page, QWidget *card) {
    auto *button = kit::named(new QPushButton(card), "contactSupportButton");
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    // The tinted icon is a picture in one fixed colour, so it has to be made again whenever the
    // theme changes.
    kit::bindTheme(button, [button] {
        button->setText(appText(button, QStringLiteral("La Xiriir Maamulka")));
        button->setIcon(QIcon(kit::tinted(account::supportAgentIcon(), 20, kit::colors(button).onPrimary,
                                          button->devicePixelRatioF())));
    });
    // The link is built at the click, so it uses the number configured at that moment.
    QObject::connect(button, &QPushButton::clicked, page,
                     [] { account::openSupportChat(supportSendLink()); });
    return button;
}

} // namespace

// ---- PulseBadge ----

PulseBadge::PulseBadge(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pulseBadge"));
    setFixedSize(side, side);
    auto *group = new QSequentialAnimationGroup(this);
    // Two halves of two seconds make a four-second cycle. Each half starts at the value where the
    // other ends, so the endless loop has no jump.
    for (const auto &[from, to] : {std::pair{0.95, 1.05}, std::pair{1.05, 0.95}}) {
        auto *half = new QVariantAnimation(group);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setDuration(2000);
        half->setEasingCurve(QEasingCurve::InOutCubic);
        // Each animation step stores the scale and asks for a repaint; paintEvent() does the rest.
        connect(half, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            scale_ = value.toDouble();
            update();
        });
        group->addAnimation(half);
    }
    group->setLoopCount(-1);
    pulse_ = group;
    group->start();
    kit::bindTheme(this, [this] { update(); });
}

void PulseBadge::setIcon(const QIcon &icon) {
    icon_ = icon;
    update();
}

void PulseBadge::paintEvent(QPaintEvent *) {
    const ColorScheme &c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle before the scaling, so the badge grows and shrinks around its
    // centre.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    // Dividing by 1.05, the animation's largest scale, keeps the circle inside the widget at its
    // peak. With a side of 105 the radius would be 49, and 51.45 at the peak, within the half side
    // of 52.5. A larger peak in the constructor needs the same change here.
    const qreal radius = side / 2.0 / 1.05 - 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryContainer);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    const int iconSide = 44;
    painter.drawPixmap(QRect(-iconSide / 2, -iconSide / 2, iconSide, iconSide),
                       kit::tinted(icon_, iconSide, c.onPrimaryContainer, devicePixelRatioF()));
}

// ---- StatusScreen ----

StatusScreen::StatusScreen(QString message, QWidget *parent) : QWidget(parent), message_(std::move(message)) {
    setObjectName(QStringLiteral("statusScreen"));
    const NoticeFrame frame = noticeFrame(this, "statusTitle", "statusMessage");
    badge_ = frame.badge;
    title_ = frame.title;
    text_ = frame.text;
    frame.cardLayout->addSpacing(12);
    QLabel *note = kit::wrappedLabel(frame.card, "statusNote", Qt::AlignCenter);
    kit::textFollowsTheme(note, QStringLiteral("Fadlan la xiriir maamulka wixii faahfaahin dheeraad ah."),
                          &ColorScheme::onSurfaceVariant, kit::font(TextStyle::bodySmall));
    frame.cardLayout->addWidget(note);
    frame.cardLayout->addSpacing(24);
    frame.cardLayout->addWidget(supportButton(this, frame.card));
    frame.cardLayout->addSpacing(12);
    signOut_ =
        kit::named(kit::outlinedButton(QString(), account::signOutIcon(), frame.card), "backToLoginButton");
    signOut_->setMinimumHeight(52);
    frame.cardLayout->addWidget(signOut_);

    // Signs out here, then tells the service; the account router shows the sign-in page.
    connect(signOut_, &QPushButton::clicked, this, [this] {
        // Without a registry above the page the click does nothing.
        if (Registry *registry = Registry::of(this))
            registry->read<AuthProvider>()->logout();
    });
    // Bound after the badge, labels and button are stored, since refresh() uses them all.
    kit::bindTheme(this, [this] { refresh(); });
    // The page itself holds the focus at first: no button is singled out before the user moves.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

// Looks for either word stem anywhere in the message, whatever its case, so "XANNIBAY" counts as
// blocked. An empty message does not.
bool StatusScreen::isBlockedMessage(const QString &message) {
    const QString lower = message.toLower();
    return lower.contains(QStringLiteral("xiray")) || lower.contains(QStringLiteral("xannib"));
}

void StatusScreen::refresh() {
    // The test reads the message as passed in, before appText(), so the display language can't
    // change which icon and title are chosen.
    const bool blocked = isBlockedMessage(message_);
    badge_->setIcon(blocked ? padlockIcon() : account::hourglassIcon());
    title_->setText(
        appText(this, blocked ? QStringLiteral("Akoon Xanniban") : QStringLiteral("Fadlan Sug...")));
    text_->setText(appText(this, message_));
    signOut_->setText(appText(this, QStringLiteral("Dib ugu laabo Login")));
}

// ---- SuspendedScreen ----

SuspendedScreen::SuspendedScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("suspendedScreen"));
    const NoticeFrame frame = noticeFrame(this, "suspendedTitle", "suspendedMessage");
    badge_ = frame.badge;
    // This icon never varies, so it is set once here, and refresh() renews only the texts. The
    // badge tints it at each paint.
    badge_->setIcon(padlockIcon());
    title_ = frame.title;
    text_ = frame.text;
    frame.cardLayout->addSpacing(24);
    frame.cardLayout->addWidget(supportButton(this, frame.card));
    frame.below->addSpacing(12);
    // Made without a parent; the layout it joins belongs to the ground, which becomes its parent.
    back_ = kit::named(kit::textButton(QString(), kitIcon(KitIcon::arrowBack)), "goBackButton");
    frame.below->addWidget(back_, 0, Qt::AlignHCenter);

    // A fresh account router in place of every page, so that a sign-in afterwards leads somewhere.
    connect(back_, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this)) {
            // When no router is made, a plain sign-in page takes its place. The predicate accepts
            // no route, so none of the earlier pages is kept.
            QWidget *router = makeAccountRouter();
            navigator->pushAndRemoveUntil(router ? router : new LoginScreen, {},
                                          [](const RouteInfo &) { return false; });
        }
    });
    kit::bindTheme(this, [this] { refresh(); });
    // Click focus lets the page hold the focus at first but keeps it out of the Tab order, so Tab
    // goes to the buttons.
    setFocusPolicy(Qt::ClickFocus);
    account::focusWhenShown(this, this);
}

void SuspendedScreen::refresh() {
    title_->setText(appText(this, QStringLiteral("Akoonkaaga Waa La Xannibay")));
    text_->setText(appText(
        this,
        QStringLiteral("Nidaamkeena ammaanka ayaa si kumeel gaar ah u xannibay akoonkaaga. Tani waxay "
                       "noqon kartaa sababo la xiriira ammaankaaga ama ku xad-gudub shuruudaha. Fadlan la "
                       "xiriir kooxdayada taageerada.")));
    back_->setText(appText(this, QStringLiteral("Ku Noqo Boggii Hore")));
}
