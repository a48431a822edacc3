/*
 * Asks the user, in a dialog on the home's navigator, whether to watch the tutorials, and opens
 * them on a yes. The coroutine at the end finds the navigator, shows a freshly built dialog on it
 * and waits for the answer. The dialog says yes by closing with a true QVariant; an empty or false
 * result ends the coroutine with nothing opened.
 */
#include "pages/home/tutorial_invitation.h"

#include "core/localization.h"
#include "pages/home/home_icons.h"
#include "pages/home/tutorials_screen.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString invitationText = QStringLiteral(
    "Baro sida app-ka loo isticmaalo si buuxda. Waxaan diyaarinay muuqaalo gaagaaban oo ku baraya sida loo "
    "xareeyo dalabyada, loo diiwaangeliyo macaamiisha, iyo in badan!");

// The message scrolls when the window is too low for it; its preferred height is the message's.
class ScrollingCard : public QScrollArea {
public:
    explicit ScrollingCard(QWidget *content) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        kit::styleScrollBars(this);
        setWidget(content);
        // The dialog's card shows through.
        viewport()->setAutoFillBackground(false);
        // This has to follow setWidget, which switches the content's background filling on.
        content->setAutoFillBackground(false);
        // Height for width lets the layout ask how tall the wrapped message is at a given width.
        // The Preferred policy still allows less than that, and then the message scrolls.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return widget()->heightForWidth(width); }
    QSize sizeHint() const override { return {420, heightForWidth(420)}; }
};

// The invitation's dialog: "Dib u dhig" ("laterButton") closes it, "Daawado Hadda" ("watchNowButton")
// closes it with yes.
DialogFrame *tutorialInvitationDialog(const QWidget *context) {
    auto *frame = new DialogFrame({.title = QStringLiteral("Booqo Cashirada"),
                                   .cancelLabel = QStringLiteral("Dib u dhig"),
                                   .dismissible = false,
                                   .routeName = QStringLiteral("tutorialInvitation"),
                                   .width = 480,
                                   .titleIcon = tutorialVideoIcon(),
                                   .titleInk = [](const ColorScheme &c) { return c.primary; }});
    frame->setObjectName(QStringLiteral("tutorialInvitation"));
    frame->cancelButton()->setObjectName(QStringLiteral("laterButton"));
    frame->defaultButton()->setObjectName(QStringLiteral("watchNowButton"));
    // The label starts without a parent; setWidget in ScrollingCard makes it the scroll area's
    // child.
    QLabel *message = kit::wrappedLabel(nullptr, "dialogMessage");
    frame->header()->addWidget(new ScrollingCard(message));
    kit::bindTheme(message, [message] {
        kit::styleLabel(message, kit::colors(message).onSurface, kit::fontOfSize(15),
                        appText(message, invitationText));
    });
    // The callback holds the frame weakly, so a call after the frame has gone does nothing.
    const QPointer<DialogFrame> shown(frame);
    frame->setSubmit(appText(context, QStringLiteral("Daawado Hadda")), [shown] {
        if (shown)
            shown->close(QVariant(true));
    });
    return frame;
}

} // namespace

QCoro::Task<> showTutorialInvitation(QWidget *home) {
    // The home may be destroyed while the dialog is open, so it is not used after the co_await;
    // the navigator is held weakly and tested again before the push.
    const QPointer<Navigator> navigator = Navigator::of(home);
    if (!navigator)
        co_return;
    const Navigator::Result answer = co_await DialogFrame::show(navigator, tutorialInvitationDialog(home));
    if (!navigator || !answer || !answer->toBool())
        co_return;
    navigator->push(new TutorialsScreen);
}
