/*
 * Shows one tutorial and hands its video to the web browser. The constructor extracts the video id
 * once, and its presence decides which of two widget trees build() makes: the error page or the
 * tutorial's panels. refresh() then fills whichever tree exists with texts and colours, and runs
 * again on theme changes and at each step of an opening. openVideo() only changes opening_ and
 * error_ and calls refresh(), so the button and the error line always follow those two fields.
 */
#include "pages/home/tutorial_player_screen.h"

#include "core/localization.h"
#include "data/home/tutorials.h"
#include "pages/home/home_icons.h"
#include "ui/kit/app_button.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/forms/form_section.h"
#include "ui/kit/icon_badge.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"

#include <platform/url_launcher.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Two open link halves; the last segment, from (3,3) by 18 in both directions, is the diagonal
// that strikes them out.
QIcon brokenLinkIcon() {
    return outlineIcon(R"(<path d="M9.5 7.5l1.8-1.8a4 4 0 0 1 5.7 5.7l-1.8 1.8"/>)"
                       R"(<path d="M14.5 16.5l-1.8 1.8a4 4 0 0 1-5.7-5.7l1.8-1.8M3 3l18 18"/>)");
}

} // namespace

// videoId_ is read from the member videoLink_, because the parameter has been moved from by then.
// This relies on videoLink_ being declared before videoId_ in the class. build() must come before
// bindTheme, since refresh() uses the widgets it creates.
TutorialPlayerScreen::TutorialPlayerScreen(QString videoLink, QString title, QString description,
                                           QWidget *parent)
    : QWidget(parent), videoLink_(std::move(videoLink)), title_(std::move(title)),
      description_(std::move(description)), videoId_(youtubeVideoId(videoLink_)) {
    setObjectName(QStringLiteral("tutorialPlayerScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    build();
    kit::bindTheme(this, [this] { refresh(); });
}

void TutorialPlayerScreen::build() {
    auto *layout = kit::column(this, 0);
    bar_ = new PageAppBar({}, this);
    layout->addWidget(bar_);
    if (!videoId_) {
        // On this path only the bar and the empty state are created; the other widget pointers
        // stay null.
        invalid_ = kit::named(new BusinessEmptyState({}, this), "tutorialInvalidLink");
        layout->addWidget(invalid_);
        layout->addStretch(1);
        return;
    }

    const kit::ScrollColumn body = kit::seeThroughColumn(this, {0, 8, 0, 0}, 0);
    layout->addWidget(kit::named(body.scroll, "tutorialPlayerScroll"), 1);
    QWidget *column = body.body;
    QVBoxLayout *columnLayout = body.column;

    auto *watchBody = new QWidget;
    auto *watchLayout = kit::column(watchBody, 0, {0, 8, 0, 0});
    // The video sign on a primary-container disc.
    auto *videoIcon =
        kit::named(new kit::IconBadge(96, 48, kit::IconBadge::round, watchBody), "tutorialVideoIcon");
    videoIcon->setIcon(tutorialVideoIcon());
    // The field is a plain QWidget pointer, so the icon has to be set through the typed local.
    videoIcon_ = videoIcon;
    watchLayout->addWidget(videoIcon_, 0, Qt::AlignHCenter);
    watchLayout->addSpacing(16);
    browserNotice_ = new FormNotice({}, watchBody);
    watchLayout->addWidget(browserNotice_);
    watchLayout->addSpacing(16);
    watch_ = kit::named(new AppButton({}, watchBody), "watchOnYoutube");
    watchLayout->addWidget(watch_);
    errorLabel_ = kit::wrappedLabel(watchBody, "tutorialOpenError");
    errorLabel_->setContentsMargins(0, 10, 0, 0);
    errorLabel_->hide();
    watchLayout->addWidget(errorLabel_);
    columnLayout->addWidget(new CollectionPanel(watchBody, column));

    auto *aboutBody = new QWidget;
    auto *aboutLayout = kit::column(aboutBody, 0);
    titleLabel_ = kit::wrappedLabel(aboutBody, "tutorialTitle");
    aboutLayout->addWidget(titleLabel_);
    aboutLayout->addSpacing(16);
    aboutHeading_ = kit::wrappedLabel(aboutBody, "tutorialAboutHeading");
    aboutLayout->addWidget(aboutHeading_);
    aboutLayout->addSpacing(6);
    descriptionLabel_ = kit::wrappedLabel(aboutBody, "tutorialDescription");
    aboutLayout->addWidget(descriptionLabel_);
    aboutLayout->addSpacing(16);
    languageNotice_ = new FormNotice({}, aboutBody);
    aboutLayout->addWidget(languageNotice_);
    columnLayout->addWidget(new CollectionPanel(aboutBody, column));
    columnLayout->addWidget(new BelvantorFooter(column));
    columnLayout->addStretch(1);
}

void TutorialPlayerScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    // Without a video id the tutorial's widgets do not exist, so this branch must return before
    // the lines that use them.
    if (!videoId_) {
        bar_->setParams({.title = appText(this, QStringLiteral("Cilad")), .showBack = true});
        invalid_->setParams(
            {.title = appText(this, QStringLiteral("Fadlan hubi in Link-ga YouTube-ka uu sax yahay.")),
             .icon = brokenLinkIcon()});
        return;
    }
    bar_->setParams({.title = appText(this, title_), .showBack = true});
    videoIcon_->update(); // its colours are the theme's
    browserNotice_->setParams(
        {appText(this, QStringLiteral("Casharkan ku daawo YouTube adigoo isticmaalaya browser-ka.")),
         kitIcon(KitIcon::info)});
    QPointer<TutorialPlayerScreen> self(this);
    watch_->setParams({.label = appText(this, QStringLiteral("Ku daawo YouTube")),
                       .onPressed =
                           [self] {
                               if (self)
                                   self->openVideo();
                           },
                       .loading = opening_});
    // error_ holds the untranslated message and is translated here, so a refresh shows it in the
    // language current at that time. An empty error_ hides the label.
    kit::styleLabel(errorLabel_, c.error, kit::font(TextStyle::bodyMedium),
                    error_.isEmpty() ? QString() : appText(this, error_));
    errorLabel_->setVisible(!error_.isEmpty());
    kit::styleLabel(titleLabel_, c.onSurface, kit::font(TextStyle::titleLarge, 700), appText(this, title_));
    kit::styleLabel(aboutHeading_, c.onSurface, kit::font(TextStyle::titleMedium, 600),
                    appText(this, QStringLiteral("Faahfaahinta Casharka")));
    kit::styleLabel(descriptionLabel_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this, description_));
    languageNotice_->setParams({appText(this, tutorialsLanguageNote), kitIcon(KitIcon::info)});
}

void TutorialPlayerScreen::openVideo() {
    if (opening_ || !videoId_)
        return;
    // opening_ is set before refresh(), so the button is drawn busy and a further call returns at
    // the check above. The error of an earlier try is cleared at the same moment.
    opening_ = true;
    error_.clear();
    refresh();
    // The stored link when it is a web address; a bare id opens the service's watch page.
    QUrl link(videoLink_.trimmed());
    if (link.scheme() != u"https" && link.scheme() != u"http")
        link = QUrl(QStringLiteral("https://www.youtube.com/watch?v=") + *videoId_);
    // The launch runs from the event loop, so that the button shows busy first; the desktop's launcher
    // answers at once, so the button stays busy for a double-click's time, and a second click of a
    // double click opens nothing more.
    QPointer<TutorialPlayerScreen> self(this);
    // With the screen as context the timer is dropped if the screen is destroyed first. self is
    // tested again after openLink returns, before the members are touched.
    QTimer::singleShot(0, this, [self, link] {
        const bool opened = openLink(link);
        if (!self)
            return;
        if (!opened)
            self->error_ = QStringLiteral("Muuqaalka lama furi karin. Isku day mar kale.");
        self->refresh();
        // opening_ is still true here, so a failure's message appears while the button is busy.
        // With a double-click interval of 400 ms the button is free again about 400 ms after
        // openLink returned.
        QTimer::singleShot(QApplication::doubleClickInterval(), self, [self] {
            if (!self)
                return;
            self->opening_ = false;
            self->refresh();
        });
    });
}
