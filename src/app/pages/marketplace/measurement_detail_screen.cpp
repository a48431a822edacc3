/*
 * Shows one set of measurements in two tabs, a list of cards and labels laid over a drawn figure,
 * and shares the set as a WhatsApp message. The constructor builds the fixed frame: app bar, tabs,
 * scroll area, scene and share bar. A theme callback runs rebuild(), which sets the texts and
 * makes the list and the scene's items afresh from measurements_. A missing name or value reads as
 * the same dash in the list, on the figure and in the message.
 */
#include "pages/marketplace/measurement_detail_screen.h"

#include "core/localization.h"
#include "data/marketplace/market_links.h"
#include "pages/marketplace/customer_cards.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_section_tabs.h"
#include "ui/frames/belvantor_footer.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/frames/page_app_bar.h"

#include <platform/url_launcher.h>

#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace {

const QString detailDash = QStringLiteral("\u2014");

// Replaces only an absent text: an optional that holds an empty string stays empty and gets no
// dash.
QString detailShown(const std::optional<QString> &text) { return text.value_or(detailDash); }

QIcon standingPersonIcon() {
    return outlineIcon(QByteArrayLiteral("<circle cx='12' cy='4.5' r='2'/>"
                                         "<path d='M12 8v7M7.5 10.5h9M12 15l-3 6M12 15l3 6'/>"));
}

// The standing figure, 350 high, centred in the 400 x 500 area: head, torso, arms and legs.
QPainterPath figurePath() {
    QPainterPath path;
    // Neighbouring shapes overlap: the torso ends at y 274 while the legs start at 262. Qt's
    // default odd-even rule would leave holes there; the winding rule fills them.
    path.setFillRule(Qt::WindingFill);
    // The head's top is at 105 - 30 = 75 and the legs end at 262 + 163 = 425, which gives the
    // height of 350 and a middle at y 250. The arms span x 128 to 272, centred on 200.
    path.addEllipse(QPointF(200, 105), 28, 30);
    path.addRoundedRect(QRectF(188, 132, 24, 14), 4, 4);    // neck
    path.addRoundedRect(QRectF(156, 142, 88, 132), 22, 22); // torso
    path.addRoundedRect(QRectF(128, 148, 24, 122), 12, 12); // arms
    path.addRoundedRect(QRectF(248, 148, 24, 122), 12, 12);
    path.addRoundedRect(QRectF(162, 262, 34, 163), 14, 14); // legs
    path.addRoundedRect(QRectF(204, 262, 34, 163), 14, 14);
    return path;
}

// A label of the figure: the name (small, bold) over the value (larger, heaviest) in a rounded box of
// the secondary container colour with a light shadow.
class FigureLabel : public QGraphicsItem {
public:
    FigureLabel(QString name, QString value, const ColorScheme &colors)
        : name_(std::move(name)), value_(std::move(value)), colors_(colors),
          nameFont_(kit::font(TextStyle::labelSmall, 700)),
          valueFont_(kit::font(TextStyle::titleMedium, 900)) {
        // The size is fixed here because buildFigure() needs it to place a label by its right or
        // bottom edge. The padding is 8 at each side and 5 above and below: texts 40 and 52 wide
        // give a box 68 wide.
        const QFontMetrics nameMetrics(nameFont_);
        const QFontMetrics valueMetrics(valueFont_);
        const int width =
            std::max(nameMetrics.horizontalAdvance(name_), valueMetrics.horizontalAdvance(value_));
        size_ = QSizeF(width + 16, nameMetrics.height() + valueMetrics.height() + 10);
    }
    QSizeF size() const { return size_; }
    // Larger than the box so that it takes in the shadow, drawn 2 lower, and the antialiased
    // edges. Painting outside this rectangle could leave traces when the item is redrawn.
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), size_).adjusted(-1, -1, 3, 3); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(0, 0), size_);
        QColor shadow = colors_.shadow;
        shadow.setAlphaF(0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(shadow);
        painter->drawRoundedRect(box.translated(0, 2), 8, 8);
        painter->setBrush(colors_.secondaryContainer);
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(colors_.onSecondaryContainer);
        const QFontMetrics nameMetrics(nameFont_);
        painter->setFont(nameFont_);
        painter->drawText(QRectF(8, 5, size_.width() - 16, nameMetrics.height()), Qt::AlignLeft, name_);
        painter->setFont(valueFont_);
        painter->drawText(QRectF(8, 5 + nameMetrics.height(), size_.width() - 16, size_.height()),
                          Qt::AlignLeft, value_);
    }

private:
    QString name_;
    QString value_;
    ColorScheme colors_;
    QFont nameFont_;
    QFont valueFont_;
    QSizeF size_;
};

} // namespace

// ---- the figure's view ----

MeasurementFigureView::MeasurementFigureView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("measurementFigure"));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
}

double MeasurementFigureView::zoom() const { return transform().m11(); }

void MeasurementFigureView::zoomBy(double factor) {
    // Clamps the resulting zoom, then turns it back into a ratio because scale() multiplies the
    // current transform. At zoom 3.5 a factor of 1.25 aims at 4.375, is held to 4.0 and applies
    // about 1.143.
    const double next = std::clamp(zoom() * factor, minZoom, maxZoom);
    const double applied = next / zoom();
    scale(applied, applied);
}

void MeasurementFigureView::wheelEvent(QWheelEvent *event) {
    const int steps = event->angleDelta().y();
    // Without a vertical part, as from a sideways wheel, the event goes to the base class to
    // scroll. Otherwise each event is one zoom step, whatever the size of its delta.
    if (steps == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    zoomBy(steps > 0 ? 1.15 : 1 / 1.15);
    event->accept();
}

void MeasurementFigureView::keyPressEvent(QKeyEvent *event) {
    // Many keyboards have + as the shifted = key, so taking both lets the zoom work without Shift.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
        zoomBy(1.25);
        return;
    }
    if (event->key() == Qt::Key_Minus) {
        zoomBy(1 / 1.25);
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

// ---- the page ----

MeasurementDetailScreen::Place MeasurementDetailScreen::placeOf(const QString &name) {
    struct Row {
        std::array<const char *, 2> words;
        Place place;
    };
    // Row order decides when a name holds several words: "Dhererka gacanta" contains both gacan
    // and dherer and takes the gacan place, whose row comes first. The words must be in lower
    // case, as the name is lowered before the search. Each row sets one horizontal and one
    // vertical distance, which is what buildFigure() needs.
    static const Row rows[] = {
        {{"garab", nullptr}, {100, 40, {}, {}}},  {{"laab", nullptr}, {140, 100, {}, {}}},
        {{"dhex", nullptr}, {140, 160, {}, {}}},  {{"calool", nullptr}, {140, 160, {}, {}}},
        {{"gacan", nullptr}, {{}, 120, 80, {}}},  {{"dherer", nullptr}, {{}, {}, 100, 80}},
        {{"surwaal", "lug"}, {120, {}, {}, 120}},
    };
    const QString lower = name.toLower();
    for (const Row &row : rows)
        for (const char *word : row.words)
            if (word && lower.contains(QLatin1String(word)))
                return row.place;
    return {50, 250, {}, {}};
}

QString MeasurementDetailScreen::shareMessage(const QString &language, const QString &setName,
                                              const QList<OwnMeasurement> &measurements) {
    QString message =
        appTextForLanguage(language, QStringLiteral("Kani waa cabbirkayga (Nooca: {name}):\n\n"),
                           {{QStringLiteral("name"), setName}});
    // A measurement garab of 18 gives "- garab: 18". Each line ends in a break, so the break that
    // opens the closing text leaves an empty line before it. Names and values are not translated.
    for (const OwnMeasurement &measurement : measurements)
        message += QStringLiteral("- ") + detailShown(measurement.name) + QStringLiteral(": ") +
                   detailShown(measurement.value) + u'\n';
    message += QStringLiteral("\nQuorvaMarkets.");
    return message;
}

MeasurementDetailScreen::MeasurementDetailScreen(QString shopName, QString setName,
                                                 QList<OwnMeasurement> measurements, QWidget *parent)
    : QWidget(parent), shopName_(std::move(shopName)), setName_(std::move(setName)),
      measurements_(std::move(measurements)) {
    setObjectName(QStringLiteral("measurementDetailScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appBar_ = new PageAppBar({.title = setName_, .actions = {}, .showBack = true}, this);
    layout->addWidget(appBar_);
    const kit::SectionTabs tabs = kit::sectionTabs(this, "measurementDetailTabs",
                                                   {QStringLiteral("Cabbirrada"), QStringLiteral("Muuqaal")},
                                                   {kitIcon(KitIcon::ruler), standingPersonIcon()});
    tabs_ = tabs.controller;
    tabBar_ = tabs.bar;
    layout->addWidget(tabBar_);

    auto *scroll = new QScrollArea(tabs.body);
    scroll->setObjectName(QStringLiteral("measurementDetailList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    kit::styleScrollBars(scroll);
    auto *listContent = new QWidget(scroll);
    listHost_ = new QVBoxLayout(listContent);
    listHost_->setContentsMargins(16, 16, 16, 16);
    // Has to stay last: rebuild() inserts the list at index 0, above the stretch, which keeps a
    // short list at the top.
    listHost_->addStretch(1);
    scroll->setWidget(listContent);
    tabs.body->addWidget(scroll);
    // The fixed scene rectangle matches the coordinates used by figurePath() and placeOf();
    // without it the scene's extent would follow its items.
    scene_ = new QGraphicsScene(0, 0, areaWidth, areaHeight, this);
    view_ = new MeasurementFigureView(scene_, tabs.body);
    tabs.body->addWidget(view_);
    layout->addWidget(tabs.body, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("measurementShareBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    share_ = new AppButton({.label = {}, .onPressed = [this] { shareViaWhatsApp(); }, .loading = false}, bar);
    share_->setObjectName(QStringLiteral("measurementShareButton"));
    kit::iconFollowsTheme(share_, kitIcon(KitIcon::share), 18, &ColorScheme::onPrimary);
    barRow->addWidget(share_);
    layout->addWidget(bar);

    // The one place that calls rebuild(), which uses tabBar_, share_, listHost_ and scene_, so
    // this binding has to come after they are created.
    kit::bindTheme(this, [this, bar] {
        kit::setStyleSheetOnce(bar, QStringLiteral("QWidget#measurementShareBar { background: %1; }")
                                        .arg(kit::css(kit::colors(this).surfaceContainerLow)));
        rebuild();
    });
}

void MeasurementDetailScreen::rebuild() {
    tabBar_->setLabels(
        {appText(this, QStringLiteral("Cabbirrada")), appText(this, QStringLiteral("Muuqaal"))});
    share_->setText(appText(this, QStringLiteral("La wadaag Xarqaanle (Share)")));
    if (list_) {
        listHost_->removeWidget(list_);
        list_->deleteLater();
    }
    list_ = buildList();
    listHost_->insertWidget(0, list_);
    buildFigure();
}

QWidget *MeasurementDetailScreen::buildList() {
    // Made without a parent; rebuild() gives it one by inserting it into listHost_. Colours and
    // pixel ratio are read once, so a new theme reaches the cards through a new list.
    auto *list = new QWidget;
    auto *box = new QVBoxLayout(list);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    const ColorScheme &c = kit::colors(this);
    const qreal ratio = devicePixelRatioF();

    QFrame *shop = customer_cards::card(QStringLiteral("measurementShopCard"), list);
    auto *shopRow = new QHBoxLayout(shop);
    shopRow->setContentsMargins(16, 14, 16, 14);
    QLabel *shopText =
        kit::plainLabel(appText(this, QStringLiteral("Cabbirkan waxaa lagaa qaaday xarunta: {v0}"),
                                {{QStringLiteral("v0"), shopName_}}),
                        shop);
    shopText->setObjectName(QStringLiteral("measurementShopText"));
    shopText->setWordWrap(true);
    kit::styleLabel(shopText, c.onSurface, kit::font(TextStyle::bodyMedium, 600));
    shopRow->addWidget(shopText);
    box->addWidget(shop);

    for (const OwnMeasurement &measurement : measurements_) {
        QFrame *card = customer_cards::card(QStringLiteral("measurementValueCard"), list);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(14);
        auto *icon = new QLabel(card);
        icon->setPixmap(kit::tinted(kitIcon(KitIcon::ruler), 24, c.primary, ratio));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *name = kit::plainLabel(detailShown(measurement.name), card);
        name->setObjectName(QStringLiteral("measurementName"));
        kit::styleLabel(name, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        QLabel *value = kit::plainLabel(detailShown(measurement.value), card);
        value->setObjectName(QStringLiteral("measurementValue"));
        kit::styleLabel(value, c.onSurface, kit::font(TextStyle::headlineSmall, 700));
        texts->addWidget(name);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        box->addWidget(card);
    }
    box->addWidget(new BelvantorFooter(list));
    return list;
}

void MeasurementDetailScreen::buildFigure() {
    // clear() deletes the scene's items, so labels_ is emptied with it to keep the two in step.
    scene_->clear();
    labels_.clear();
    const ColorScheme &c = kit::colors(this);
    QColor tone = c.primary;
    tone.setAlphaF(0.15);
    auto *figure = scene_->addPath(figurePath(), Qt::NoPen, tone);
    figure->setZValue(-1);
    int order = 0;
    for (const OwnMeasurement &measurement : measurements_) {
        auto *label = new FigureLabel(detailShown(measurement.name), detailShown(measurement.value), c);
        // A missing name is looked up as an empty string, matches no word and lands at the place
        // for unmatched names.
        const Place place = placeOf(measurement.name.value_or(QString()));
        const QSizeF size = label->size();
        // With the left edge free, x is counted from the right: a gacan label 60 wide gets 400 -
        // 80 - 60 = 260. With the top free, y is counted from the bottom: a dherer label 40 high
        // gets 500 - 80 - 40 = 380.
        const double x = place.left ? *place.left : areaWidth - place.right.value_or(0) - size.width();
        const double y = place.top ? *place.top : areaHeight - place.bottom.value_or(0) - size.height();
        label->setPos(x, y);
        // Labels that share a place, as dhex and calool do, stack in list order.
        label->setZValue(order++);
        scene_->addItem(label);
        labels_.append(
            {detailShown(measurement.name), detailShown(measurement.value), QRectF(QPointF(x, y), size)});
    }
}

void MeasurementDetailScreen::shareViaWhatsApp() {
    const QString message = shareMessage(currentLanguage(this), setName_, measurements_);
    // StrictMode makes a malformed link invalid, so whatsAppText() has to return the message's
    // spaces and line breaks already percent-encoded. No phone number is given, which leaves the
    // chat open.
    const QUrl link(market_links::whatsAppText(std::nullopt, message), QUrl::StrictMode);
    if (openLink(link, LinkCheck::askFirst))
        return;
    showGlobalSnackBar(QStringLiteral("WhatsApp lama furi karo"));
}
