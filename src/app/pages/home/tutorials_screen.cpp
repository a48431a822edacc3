/*
 * Lists the tutorials as cards that can be narrowed by a search text and a subject chip, and opens
 * the chosen one on the navigator. The search controller and subject_ are the whole filter state;
 * a change to either ends in refreshList(), which filters the data, updates the count and rebuilds
 * the cards only when the result differs. refresh() restyles and translates the fixed parts, then
 * calls refreshList() too. The constructor creates every widget first and binds the theme last,
 * because refresh() touches all of them.
 */
#include "pages/home/tutorials_screen.h"

#include "core/localization.h"
#include "pages/home/dashboard_cards.h"
#include "pages/home/dashboard_frame.h"
#include "pages/home/home_icons.h"
#include "pages/home/tutorial_player_screen.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/clamped_text.h"
#include "ui/kit/kit_controllers.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/kit/scroll_column.h"
#include "ui/media/network_image.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString headingText = QStringLiteral("Baro Quorvane, tallaabo tallaabo");

QIcon videoCollectionIcon() {
    return outlineIcon(
        R"(<rect x="6" y="6" width="15" height="13" rx="2"/><path d="M3 9v10a2 2 0 0 0 2 2h12"/>)"
        R"(<path d="M11.5 10v5.5l4.5-2.75z"/>)");
}
QIcon playIcon() { return outlineIcon(R"(<path d="M8 5.5v13l10.5-6.5z"/>)"); }

// The still picture's 16:9 frame: a large video icon on a colour gradient, the still over it when it
// can be had, a dark veil, a round play button in the middle and the duration at the lower right.
class TutorialPreview : public QWidget {
public:
    static constexpr int radius = 16;
    static constexpr int badgeInset = 12;

    // The creation order is the stacking order: the still lies under the veil and the duration
    // badge on top of both, while this widget's own paintEvent lies beneath its children. Mouse
    // events pass through, so a click on the preview reaches the card.
    TutorialPreview(const QUrl &still, const QString &duration, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("tutorialPreview"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        image_ = kit::named(new NetworkImage({.url = still, .radius = radius, .placeholder = false}, this),
                            "tutorialStill");
        // Without an address the still is hidden, and the gradient with the large icon remains as
        // the picture.
        image_->setVisible(!still.isEmpty());
        veil_ = new Veil(this);
        duration_ =
            kit::named(new BusinessBadge({duration, kitIcon(KitIcon::schedule), BusinessTone::neutral}, this),
                       "tutorialDuration");
    }

    bool hasHeightForWidth() const override { return true; }
    // Integer arithmetic rounds down: a width of 320 gives 180, a width of 300 gives 168.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }

protected:
    // There is no layout, since the children overlap; they are placed by hand on each resize. At
    // 320 by 180 a badge of 80 by 24 lands at x = 320 - 12 - 80 = 228 and y = 180 - 12 - 24 = 144.
    void resizeEvent(QResizeEvent *) override {
        image_->setGeometry(rect());
        veil_->setGeometry(rect());
        const QSize badge = duration_->sizeHint();
        duration_->setGeometry(width() - badgeInset - badge.width(), height() - badgeInset - badge.height(),
                               badge.width(), badge.height());
    }

    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, c.primaryContainer);
        gradient.setColorAt(1, c.tertiaryContainer);
        painter.fillPath(shape, gradient);
        // The video sign stands large and faint behind the play button.
        const int iconSize = std::max(32, height() * 3 / 4);
        QColor tint = c.onPrimaryContainer;
        tint.setAlphaF(0.18);
        painter.drawPixmap(QRect((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize),
                           kit::tinted(tutorialVideoIcon(), iconSize, tint, devicePixelRatioF()));
    }

private:
    // The veil and the play button over the still.
    class Veil : public QWidget {
    public:
        explicit Veil(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    protected:
        void paintEvent(QPaintEvent *) override {
            const ColorScheme &c = kit::colors(this);
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), radius, radius);
            // An alpha of 64 out of 255 darkens the still by about a quarter. The rounded shape
            // uses the preview's radius, so the veil does not show outside the gradient's corners.
            painter.fillPath(shape, QColor(0, 0, 0, 64));
            const int button = 56;
            const QRect circle((width() - button) / 2, (height() - button) / 2, button, button);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.primary);
            painter.drawEllipse(circle);
            const int icon = 28;
            // QRect::center() rounds down, so the added 2 leaves the icon one pixel right of the
            // exact middle. At width 320 the circle starts at 132, its centre reads 159, and the
            // icon starts at 147 and is centred on 161 instead of 160.
            painter.drawPixmap(
                QRect(circle.center().x() - icon / 2 + 2, circle.center().y() - icon / 2, icon, icon),
                kit::tinted(playIcon(), icon, c.onPrimary, devicePixelRatioF()));
        }
    };

    NetworkImage *image_;
    QWidget *veil_;
    BusinessBadge *duration_;
};

// One tutorial: the preview, then the subject, the title, the description on at most three lines and
// "Daawo casharka". Clicked anywhere (or Enter / Space while focused) it opens the tutorial.
class TutorialCard : public QAbstractButton {
public:
    static constexpr int radius = 24;
    static constexpr int padding = 12;

    TutorialCard(const TutorialData &tutorial, QWidget *parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("tutorialCard"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A link without a recognisable id still gets a card: the preview receives an empty
        // address and shows only its drawn background.
        const std::optional<QString> id = youtubeVideoId(tutorial.videoLink);
        auto *layout = kit::column(this, 0, {padding, padding, padding, padding + 4});
        layout->addWidget(new TutorialPreview(id ? youtubeStillUrl(*id) : QUrl(), tutorial.duration, this));
        layout->addSpacing(14);
        auto *texts = new QVBoxLayout;
        // These 4 pixels add to the card's padding of 12, so the texts start 16 from the card's
        // edge while the preview starts at 12.
        texts->setContentsMargins(4, 0, 4, 0);
        texts->setSpacing(0);
        auto *subject =
            kit::named(new BusinessBadge({appText(this, tutorial.subject), {}, BusinessTone::primary}, this),
                       "tutorialSubject");
        texts->addWidget(subject, 0, Qt::AlignLeft);
        texts->addSpacing(10);
        // The texts are translated once, here; the theme callback below changes only fonts and
        // colours. A new language therefore needs new cards, which is why refreshList() compares
        // the language too.
        title_ = kit::wrappedLabel(appText(this, tutorial.title), this, "tutorialTitle");
        title_->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title_);
        texts->addSpacing(6);
        description_ = kit::named(new ClampedText(3, this), "tutorialDescription");
        description_->setText(appText(this, tutorial.description));
        texts->addWidget(description_);
        texts->addSpacing(12);
        auto *watch = new QHBoxLayout;
        watch->setSpacing(6);
        watchIcon_ = new QLabel(this);
        watchIcon_->setFixedSize(18, 18);
        watch->addWidget(watchIcon_);
        watchText_ =
            kit::named(new QLabel(appText(this, QStringLiteral("Daawo casharka")), this), "tutorialWatch");
        watch->addWidget(watchText_);
        watch->addStretch(1);
        texts->addLayout(watch);
        layout->addLayout(texts);
        layout->addStretch(1);
        // The button has no text of its own, so assistive tools get the title and description from
        // here. Both labels must be filled before this point.
        setAccessibleName(title_->text());
        setAccessibleDescription(description_->text());
        kit::bindTheme(this, [this] {
            const ColorScheme &c = kit::colors(this);
            kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 700));
            description_->setLook(c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
            kit::styleLabel(watchText_, c.primary, kit::font(TextStyle::labelLarge, 600));
            watchIcon_->setPixmap(kit::tinted(playIcon(), 18, c.primary, devicePixelRatioF()));
            update();
        });
    }

    // The height comes from the card's layout at a width of 320. The preview then has 320 - 24 =
    // 296 pixels of width and takes 296 * 9 / 16 = 166 of the height.
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        // Focus thickens and colours the border, and focus or hover changes the fill. WA_Hover,
        // set in the constructor, causes the repaint when the pointer enters or leaves.
        paintCard(this, QPen(hasFocus() ? c.primary : c.outlineVariant, hasFocus() ? 2 : 1),
                  underMouse() || hasFocus() ? c.surfaceContainerLow : c.surface, radius);
    }

    void keyPressEvent(QKeyEvent *event) override {
        // Return and Enter are turned into a click here; the other keys, Space among them, go to
        // the base class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QLabel *title_;
    ClampedText *description_;
    QLabel *watchIcon_;
    QLabel *watchText_;
};

// The chips' row scrolls sideways: by the wheel, and to a chip that takes the focus.
class ChipStrip : public QScrollArea {
public:
    explicit ChipStrip(QWidget *parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("tutorialSubjects"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        // The row's margins take 4 pixels above and below, which leaves 32 for the chips.
        setFixedHeight(40);
        viewport()->setAutoFillBackground(false);
        row_ = new QWidget;
        auto *layout = kit::row(row_, 8, {0, 4, 0, 4});
        layout->addStretch(1);
        setWidget(row_);
        // This has to come after setWidget, which turns the filling on.
        row_->setAutoFillBackground(false); // the panel shows through
    }

    // The row's last item is a stretch that keeps the chips to the left, so each chip goes in just
    // before it: the first at index 0, the second at index 1. The cast relies on the row having a
    // QHBoxLayout. The strip also filters the chip's events, so that it sees the focus arrive.
    void addChip(QPushButton *chip) {
        auto *layout = static_cast<QHBoxLayout *>(row_->layout());
        layout->insertWidget(layout->count() - 1, chip);
        chip->installEventFilter(this);
    }
    QWidget *row() const { return row_; }

protected:
    void wheelEvent(QWheelEvent *event) override {
        const QPoint delta = event->angleDelta();
        // A sideways delta wins; a plain vertical wheel is used when there is none. One ordinary
        // notch is 120, so it moves the row by 60 pixels.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = horizontalScrollBar();
        if (bar->maximum() == 0) {
            event->ignore(); // nothing to scroll: the page scrolls
            return;
        }
        // The bar limits the value to its range. The event is accepted even at either end, so the
        // page does not start to scroll while the pointer is over a strip that overflows.
        bar->setValue(bar->value() - step / 2);
        event->accept();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // A chip reached by the keyboard may lie outside the visible part; it is scrolled in with
        // 16 pixels to spare at the side.
        if (event->type() == QEvent::FocusIn)
            if (auto *chip = qobject_cast<QWidget *>(watched))
                ensureWidgetVisible(chip, 16, 0);
        // The base class must still get the events: QScrollArea filters its own widget and updates
        // the scroll bars when that widget resizes.
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QWidget *row_;
};

} // namespace

// The thresholds are tested from the widest down, so a width that meets both gets three columns.
int TutorialsScreen::columnsFor(int width) {
    if (width >= threeColumnsFrom)
        return 3;
    if (width >= twoColumnsFrom)
        return 2;
    return 1;
}

TutorialsScreen::TutorialsScreen(QWidget *parent)
    : QWidget(parent), searchText_(new TextController(this)), subject_(allTutorialsSubject) {
    setObjectName(QStringLiteral("tutorialsScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = kit::column(this, 0);
    bar_ = new PageAppBar({}, this);
    layout->addWidget(bar_);

    const kit::ScrollColumn body = kit::seeThroughColumn(this, {0, 8, 0, 0}, 0);
    scroll_ = kit::named(body.scroll, "tutorialsScroll");
    layout->addWidget(scroll_, 1);
    QWidget *column = kit::named(body.body, "tutorialsColumn");
    QVBoxLayout *columnLayout = body.column;

    // The panel: heading, language note, search, subjects, count.
    auto *panelBody = new QWidget;
    auto *panelLayout = kit::column(panelBody, 0);
    heading_ = kit::wrappedLabel(panelBody, "tutorialsHeading");
    panelLayout->addWidget(heading_);
    panelLayout->addSpacing(4);
    language_ = kit::wrappedLabel(panelBody, "tutorialsLanguageNote");
    panelLayout->addWidget(language_);
    panelLayout->addSpacing(16);
    search_ = kit::named(new AppTextField({.controller = searchText_}, panelBody), "tutorial-search");
    panelLayout->addWidget(search_);
    clear_ = kit::named(search_->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition),
                        "clearTutorialSearch");
    clear_->setVisible(false);
    // Clearing goes through the controller, so the text handler below hides the button and
    // refreshes the list just as it does for typing.
    connect(clear_, &QAction::triggered, this, [this] { searchText_->clear(); });
    connect(searchText_, &TextController::textChanged, this, [this](const QString &text) {
        clear_->setVisible(!text.isEmpty());
        refreshList();
    });
    panelLayout->addSpacing(12);
    auto *strip = new ChipStrip(panelBody);
    chips_ = new QButtonGroup(this);
    chips_->setExclusive(true);
    for (const QString &subject : tutorialSubjects()) {
        // A subject choice (styled with the kit's choice chip in refresh).
        auto *chip = kit::named(new QPushButton(strip->row()), "tutorialSubjectChip");
        // The property keeps the untranslated subject, which is what setSubject() compares; the
        // visible text is set in refresh() and may change with the language.
        chip->setProperty("subject", subject);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::StrongFocus);
        chip->setChecked(subject == subject_);
        chips_->addButton(chip);
        strip->addChip(chip);
    }
    // buttonClicked is not emitted by setChecked, so the checks that setSubject() makes cannot
    // call it again.
    connect(chips_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *chip) { setSubject(chip->property("subject").toString()); });
    panelLayout->addWidget(strip);
    panelLayout->addSpacing(12);
    count_ = kit::wrappedLabel(panelBody, "tutorialsCount");
    panelLayout->addWidget(count_);
    auto *panel = kit::named(new CollectionPanel(panelBody, column), "tutorialsPanel");
    columnLayout->addWidget(panel);

    // The cards, or the empty state.
    auto *gridHost = new QWidget(column);
    auto *gridHostLayout = kit::column(gridHost, -1, {16, 4, 16, 0});
    grid_ = kit::named(new QWidget(gridHost), "tutorialsGrid");
    // The columns follow the page's width, not the grid's.
    new dashboard_frame::CardColumnsLayout(
        gridSpacing, [this](int) { return columns(); }, grid_);
    gridHostLayout->addWidget(grid_);
    columnLayout->addWidget(gridHost);
    empty_ = kit::named(new BusinessEmptyState({}, column), "tutorialsEmpty");
    empty_->hide();
    columnLayout->addWidget(empty_);
    columnLayout->addWidget(new BelvantorFooter(column));
    columnLayout->addStretch(1);

    // This comes last because refresh() uses the bar, chips, grid and empty state made above. It
    // also builds the first cards.
    kit::bindTheme(this, [this] { refresh(); });
}

QString TutorialsScreen::query() const { return searchText_->text(); }

QList<QAbstractButton *> TutorialsScreen::subjectChips() const { return chips_->buttons(); }

QList<QWidget *> TutorialsScreen::cards() const {
    QList<QWidget *> shown;
    // The list holds weak pointers, so a card that has been destroyed is left out.
    for (const QPointer<QWidget> &card : cards_)
        if (card)
            shown.append(card);
    return shown;
}

void TutorialsScreen::setSubject(const QString &subject) {
    // An unknown subject changes nothing. The empty state's action therefore works only as long as
    // allTutorialsSubject is among tutorialSubjects().
    if (!tutorialSubjects().contains(subject))
        return;
    subject_ = subject;
    // After a click the right chip is already checked and this changes nothing; it matters when
    // the subject is set from code. The group is exclusive, so checking one chip unchecks the
    // former one.
    for (QAbstractButton *chip : chips_->buttons())
        chip->setChecked(chip->property("subject").toString() == subject_);
    refreshList();
}

void TutorialsScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    bar_->setParams({.title = appText(this, QStringLiteral("Casharrada & Caawimaadda")), .showBack = true});
    kit::styleLabel(heading_, c.onSurface, kit::font(TextStyle::titleLarge, 700), appText(this, headingText));
    kit::styleLabel(language_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium),
                    appText(this, tutorialsLanguageNote));
    // The current parameters are copied and only the label and icon changed, so that the
    // controller given in the constructor is kept.
    AppTextField::Params field = search_->params();
    field.decoration.label = appText(this, QStringLiteral("Raadi cashar..."));
    field.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_->setParams(field);
    clear_->setIcon(QIcon(kit::tinted(kitIcon(KitIcon::close), 20, c.onSurfaceVariant, devicePixelRatioF())));
    clear_->setToolTip(appText(this, QStringLiteral("Nadiifi raadinta")));
    clear_->setText(clear_->toolTip());
    for (QAbstractButton *button : chips_->buttons()) {
        auto *chip = static_cast<QPushButton *>(button);
        chip->setText(appText(this, chip->property("subject").toString()));
        kit::styleChoiceChip(chip);
    }
    kit::styleLabel(count_, c.onSurfaceVariant, kit::font(TextStyle::labelLarge));
    empty_->setParams({.title = appText(this, QStringLiteral("Lama helin wax cashar ah.")),
                       .message = {},
                       .icon = videoCollectionIcon(),
                       .actionLabel = appText(this, QStringLiteral("Nadiifi raadinta")),
                       .onAction = [this] {
                           searchText_->clear();
                           setSubject(allTutorialsSubject);
                       }});
    refreshList();
}

void TutorialsScreen::refreshList() {
    const QString language = currentLanguage(this);
    const QList<TutorialData> matches =
        filterTutorials(tutorialsData(), searchText_->text(), subject_,
                        [this](const QString &text) { return appText(this, text); });
    // The count is set before the early return below, so its text follows the language and the
    // number on each call.
    count_->setText(appText(this, QStringLiteral("Casharro: {count}"),
                            {{QStringLiteral("count"), QString::number(matches.size())}}));
    // Tutorials are compared by title and position only; a difference in another field alone does
    // not rebuild the cards. The sizes must be compared first, because this form of std::equal
    // reads as many items from matches_ as matches has.
    const bool same =
        language == shownLanguage_ && matches.size() == matches_.size() &&
        std::equal(matches.begin(), matches.end(), matches_.begin(),
                   [](const TutorialData &a, const TutorialData &b) { return a.title == b.title; });
    matches_ = matches;
    empty_->setVisible(matches_.isEmpty());
    grid_->setVisible(!matches_.isEmpty());
    // When typing one more letter leaves the same tutorials, the existing cards stay, with their
    // focus and loaded stills. The second test makes sure that cards exist exactly when there are
    // matches.
    if (same && !cards_.isEmpty() == !matches_.isEmpty())
        return;
    shownLanguage_ = language;
    for (const QPointer<QWidget> &card : std::as_const(cards_))
        if (card) {
            // Deletion waits for the event loop, so the old card is taken out of the layout and
            // hidden at once; otherwise it would still be drawn among the new ones until then.
            grid_->layout()->removeWidget(card);
            card->hide();
            card->deleteLater();
        }
    cards_.clear();
    for (const TutorialData &tutorial : std::as_const(matches_)) {
        auto *card = new TutorialCard(tutorial, grid_);
        // The click handler owns a copy, because matches_ is replaced by the next refresh. The
        // navigator is looked up at the click, and without one nothing opens.
        const TutorialData opened = tutorial;
        connect(card, &QAbstractButton::clicked, this, [this, opened] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->push(new TutorialPlayerScreen(opened.videoLink, opened.title, opened.description));
        });
        grid_->layout()->addWidget(card);
        // A child created under a parent that is already visible stays hidden until it is shown.
        card->show();
        cards_.append(card);
    }
    // The number of cards decides the grid's height, so the surrounding layout is told to ask for
    // it again.
    grid_->updateGeometry();
}
