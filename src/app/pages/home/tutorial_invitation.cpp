#include "pages/home/tutorial_invitation.h"

#include "core/localization.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/home_icons.h"
#include "pages/home/tutorials_screen.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_dialog.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString invitationText = QStringLiteral(
    "Baro sida app-ka loo isticmaalo si buuxda. Waxaan diyaarinay muuqaalo gaagaaban oo ku baraya sida loo "
    "xareeyo dalabyada, loo diiwaangeliyo macaamiisha, iyo in badan!");

// The card's content scrolls when the window is too low for it; its preferred height is the content's.
class ScrollingCard : public QScrollArea {
public:
    explicit ScrollingCard(QWidget *content) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kit::styleScrollBars(this);
        setWidget(content);
        // The dialog's own rounded card shows through.
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return widget()->heightForWidth(width); }
    QSize sizeHint() const override { return {420, heightForWidth(420)}; }
};

// The invitation's card; its buttons ("laterButton", "watchNowButton") call `answer` with false / true.
QWidget *tutorialInvitationCard(std::function<void(bool)> answer) {
    auto *content = kit::named(new QWidget, "tutorialInvitation");
    auto *layout = kit::column(content, 0, {24, 24, 24, 20});

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *icon = new QLabel(content);
    icon->setFixedSize(28, 28);
    titleRow->addWidget(icon, 0, Qt::AlignTop);
    QLabel *title = kit::wrappedLabel(content, "dialogTitle");
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);
    QLabel *message = kit::wrappedLabel(content, "dialogMessage");
    layout->addWidget(message);
    layout->addSpacing(24);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    QPushButton *later = kit::named(kit::textButton(QString(), {}, content), "laterButton");
    auto *watch = kit::named(new QPushButton(content), "watchNowButton");
    watch->setDefault(true);
    watch->setCursor(Qt::PointingHandCursor);
    actions->addWidget(later);
    actions->addWidget(watch);
    layout->addLayout(actions);

    QObject::connect(later, &QPushButton::clicked, content, [answer] { answer(false); });
    QObject::connect(watch, &QPushButton::clicked, content, [answer] { answer(true); });
    kit::bindTheme(content, [content, icon, title, message, later, watch] {
        const ColorScheme &c = kit::colors(content);
        icon->setPixmap(kit::tinted(tutorialVideoIcon(), 28, homeHue(HomeHue::lightBlue, content),
                                    content->devicePixelRatioF()));
        kit::styleLabel(title, c.primary, kit::font(TextStyle::titleLarge, 700),
                        appText(content, QStringLiteral("Booqo Cashirada")));
        kit::styleLabel(message, c.onSurface, kit::fontOfSize(15), appText(content, invitationText));
        later->setText(appText(content, QStringLiteral("Dib u dhig")));
        watch->setText(appText(content, QStringLiteral("Daawado Hadda")));
        watch->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                            " border-radius: 20px; min-height: 40px; padding: 0 24px; }")
                                 .arg(kit::css(c.primary), kit::css(c.onPrimary)));
        content->setAccessibleName(title->text());
    });
    return new ScrollingCard(content);
}

} // namespace

QCoro::Task<> showTutorialInvitation(QWidget *home) {
    const QPointer<Navigator> navigator = Navigator::of(home);
    if (!navigator)
        co_return;
    // A named local: a braced temporary inside a co_await expression is not safe with GCC 12.
    DialogSettings settings{.name = QStringLiteral("tutorialInvitation"),
                            .barrierDismissible = false,
                            .maxWidth = 480,
                            .barrierLabel = appText(home, QStringLiteral("Booqo Cashirada"))};
    const bool watch = co_await AppDialog::ask(navigator, &tutorialInvitationCard, std::move(settings));
    if (!navigator || !watch)
        co_return;
    navigator->push(new TutorialsScreen);
}
