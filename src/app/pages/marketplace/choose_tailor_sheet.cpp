/*
 * Fills a bottom sheet with tailor branches and turns the chosen one into a WhatsApp link. Two
 * coroutines start on the first show and finish in either order: one reads the position and builds
 * the branch entries, the other reads the measurements that decide whether the include box
 * appears. Both store their result, clear their own loading flag and call redraw, which rebuilds
 * the list body from those fields. A row's button launches sendOrderToTailor with its own copy of
 * the entry, and the sheet closes from there.
 */
#include "pages/marketplace/choose_tailor_sheet.h"

#include "core/localization.h"
#include "data/customers/measurement_provider.h"
#include "data/marketplace/market_links.h"
#include "data/marketplace/marketplace_provider.h"
#include "ui/feedback/app_toast.h"
#include "ui/async/app_loading.h"
#include "ui/async/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/navigation/navigator.h"

#include <platform/position_source.h>
#include <platform/url_launcher.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QtDebug>

#include <chrono>

namespace {

QIcon locationPinIcon() {
    return outlineIcon(
        R"(<path d="M12 21s-7-6.2-7-11a7 7 0 0 1 14 0c0 4.8-7 11-7 11z"/><circle cx="12" cy="10" r="2.5"/>)");
}

// Gives the wording for the debug line in readPosition. The last two values share the text after
// the switch; as there is no default label, a compiler can warn when a new Failure value is not
// handled.
const char *failureName(PositionReading::Failure failure) {
    switch (failure) {
    case PositionReading::Failure::timedOut:
        return "timed out";
    case PositionReading::Failure::denied:
        return "access denied";
    case PositionReading::Failure::unavailable:
    case PositionReading::Failure::none:
        break;
    }
    return "no position available";
}

} // namespace

// The arguments go into enquiry_, from which the message is written later. Every widget that
// redraw dereferences (title_, includeBox_, includeHint_, includeHost_, list_) has to exist before
// bindTheme receives the callback that runs it.
ChooseTailorBottomSheet::ChooseTailorBottomSheet(std::optional<QList<CartItem>> cartItems, bool isTemplate,
                                                 std::optional<QString> imageUrl,
                                                 std::optional<QString> title, QWidget *parent)
    : SheetFrame({.title = QStringLiteral("Dooro Laanta kugu dhow")}, parent), enquiry_{isTemplate,
                                                                                        std::move(cartItems),
                                                                                        std::move(imageUrl),
                                                                                        std::move(title)} {
    setObjectName(QStringLiteral("chooseTailorSheet"));
    title_ = titleLabel();
    title_->setObjectName(QStringLiteral("chooseTailorTitle"));

    includeHost_ = new QWidget(this);
    auto *include = new QVBoxLayout(includeHost_);
    include->setContentsMargins(0, 0, 0, 0);
    include->setSpacing(2);
    includeBox_ = new QCheckBox(includeHost_);
    includeBox_->setObjectName(QStringLiteral("chooseTailorIncludeMeasurements"));
    includeBox_->setChecked(true);
    // Connected after setChecked(true), so the initial tick does not reach the slot;
    // includeMeasurement_ starts as true in its declaration and the two agree from the outset.
    connect(includeBox_, &QCheckBox::toggled, this, [this](bool on) { includeMeasurement_ = on; });
    include->addWidget(includeBox_);
    includeHint_ = kit::plainLabel(includeHost_);
    includeHint_->setWordWrap(true);
    include->addWidget(includeHint_);
    header()->addWidget(includeHost_);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    header()->addWidget(divider);

    list_ = body();
    list_->setSpacing(6);

    kit::bindTheme(this, [this] { redraw(); });
    // No redraw is passed to either watch: new rows come from the two fetches, not from a later
    // change in these providers.
    market_ = watch<MarketplaceProvider>(this, {});
    measurements_ = watch<MeasurementProvider>(this, {});
    redraw();
    // Both loads at once when the sheet opens.
    onFirstShow(this, [this] {
        scope_.launch(fetchTailorsAndLocation());
        scope_.launch(fetchMyMeasurement());
    });
}

QCoro::Task<> ChooseTailorBottomSheet::show(QWidget *from, ChooseTailorBottomSheet *sheet) {
    BottomSheetSettings settings{.name = QStringLiteral("ChooseTailorBottomSheet"),
                                 .heightFactor = heightFactor};
    // Neither `from` nor `sheet` is touched here after the co_await, so this coroutine does not
    // need them to outlive the wait.
    QCoro::Task<Navigator::Result> closing =
        SheetFrame::show(Navigator::of(from), sheet, std::move(settings));
    co_await std::move(closing);
}

// Tries in turn the permission check, a permission request, the last known position and a fresh
// reading. A failure in one of these steps ends as nullopt rather than as an exception, so the
// caller can still build its list.
QCoro::Task<std::optional<Position>> ChooseTailorBottomSheet::readPosition() {
    const std::shared_ptr<PositionSource> source = positionSource();
    PositionPermission permission = PositionPermission::denied;
    try {
        QCoro::Task<PositionPermission> checking = source->checkPermission();
        permission = co_await scope_(std::move(checking));
    } catch (const PageClosed &) {
        // PageClosed has to pass before the catch-all: swallowed there, it would count as a denial
        // and the code would go on to request permission for a page that has closed.
        throw;
    } catch (...) {
        permission = PositionPermission::denied;
    }
    // A check that threw arrives here as denied too, so the user may still be asked. A status that
    // is neither denied nor granted would skip the question and end in nullopt below.
    if (permission == PositionPermission::denied) {
        try {
            QCoro::Task<PositionPermission> asking = source->requestPermission();
            permission = co_await scope_(std::move(asking));
        } catch (const PageClosed &) {
            throw;
        } catch (...) {
            permission = PositionPermission::denied;
        }
    }
    if (permission != PositionPermission::granted)
        co_return std::nullopt;
    try {
        // A last known position is returned at once, whatever its age, and no fresh reading is
        // started. This favours a quick list over an exact distance.
        QCoro::Task<std::optional<Position>> last = source->lastKnownPosition();
        const std::optional<Position> known = co_await scope_(std::move(last));
        if (known)
            co_return known;
        PositionRequest request;
        request.highAccuracy = true;
        // The limit is 10000 ms, so 10 seconds, and covers the fresh reading alone; the permission
        // steps above carry no timeout of their own here.
        request.timeout = std::chrono::milliseconds(positionTimeoutMs);
        QCoro::Task<PositionReading> reading = source->currentPosition(request);
        const PositionReading current = co_await scope_(std::move(reading));
        if (current.position)
            co_return current.position;
        // A reading without a position is no exception: it carries its failure as a value, which
        // is logged before the nullopt at the end.
        qDebug("Error getting position: %s", failureName(current.failure));
    } catch (const PageClosed &) {
        throw;
    } catch (const std::exception &e) {
        qDebug("Error getting position: %s", e.what());
    } catch (...) {
        qDebug("Error getting position: unknown failure");
    }
    co_return std::nullopt;
}

// The tailors are taken once, before the wait, so those that reach the market holder while the
// position is being read are not in this list. The spinner stays until the position is settled,
// even though the tailors are known from the start. Without a provider the list is empty and
// redraw shows its empty text.
QCoro::Task<> ChooseTailorBottomSheet::fetchTailorsAndLocation() {
    const MarketplaceProvider *market = market_;
    const QList<TopTailor> tailors = market ? market->topTailors() : QList<TopTailor>();
    QCoro::Task<std::optional<Position>> locating = readPosition();
    const std::optional<Position> here = co_await std::move(locating);
    QList<TailorBranchEntry> entries = tailorBranchEntries(tailors, here);
    entries_ = std::move(entries);
    loading_ = false;
    redraw();
}

// Without a provider, values stays nullopt and the include box stays hidden. The flag is cleared
// in either case, since redraw needs both the finished load and a value to show the box.
QCoro::Task<> ChooseTailorBottomSheet::fetchMyMeasurement() {
    MeasurementProvider *provider = measurements_;
    std::optional<QList<SharedMeasurement>> values;
    if (provider) {
        QCoro::Task<std::optional<QList<SharedMeasurement>>> reading = provider->readSharedMeasurements();
        values = co_await scope_(std::move(reading));
    }
    myMeasurement_ = std::move(values);
    loadingMeasurement_ = false;
    redraw();
}

// Checks the phone first, so an entry without a usable number ends in a toast before a message is
// written. The entry is taken by value, so the coroutine owns it independently of the row that
// started it.
QCoro::Task<> ChooseTailorBottomSheet::sendOrderToTailor(TailorBranchEntry entry) {
    const std::optional<QString> phone = tailorEnquiryPhone(entry);
    if (!phone) {
        showGlobalSnackBar(QStringLiteral("Lambarka xarqaanka maqan ama sax ma aha."), true);
        co_return;
    }
    // A ticked box alone attaches nothing: while the measurements are loading, or when none came
    // back, myMeasurement_ is nullopt and the message is written without them.
    const std::optional<QList<SharedMeasurement>> attached =
        includeMeasurement_ ? myMeasurement_ : std::optional<QList<SharedMeasurement>>();
    const QString message = tailorEnquiryMessage(enquiry_, entry, attached, currentLanguage(this));
    // The link text is handed over as already percent-encoded, which is why it is parsed with
    // fromEncoded from its UTF-8 bytes.
    const QUrl link = QUrl::fromEncoded(market_links::whatsAppText(phone, message).toUtf8());
    // The sheet closes only once WhatsApp took the message; otherwise it stays open with the toast.
    if (!openLink(link, LinkCheck::askFirst)) {
        showGlobalSnackBar(QStringLiteral("Lama furi karo WhatsApp"));
        co_return;
    }
    close();
}

// Builds one row for redraw and also appends its button to chooseButtons_. The order of calls
// therefore sets the order of that list, which must match the rows on screen.
QWidget *ChooseTailorBottomSheet::entryRow(const TailorBranchEntry &entry, QWidget *parent) {
    const ColorScheme &c = kit::colors(this);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("chooseTailorEntry"));
    row->setStyleSheet(QStringLiteral("#chooseTailorEntry { background: %1; border-radius: 12px; }")
                           .arg(kit::css(c.surfaceContainerHigh)));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    const QString name = entry.tailor.businessName;
    // The badge shows the first letter in upper case, so "abc" gives "A", and "T" when the name is
    // empty. At 40 by 40 with a radius of 20 it is a circle.
    auto *badge = kit::plainLabel(name.isEmpty() ? QStringLiteral("T") : name.left(1).toUpper(), row);
    badge->setObjectName(QStringLiteral("chooseTailorBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 20px;")
                             .arg(kit::css(c.primaryContainer), kit::css(c.onPrimaryContainer)));
    badge->setFont(kit::font(TextStyle::titleMedium, 700));
    line->addWidget(badge);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString branchLabel;
    // An entry without a branch stands for the tailor's main location; a branch with an empty name
    // gets the general word. A tailor "Abc" thus reads "Abc - Xarunta Dhexe", "Abc - " and the
    // branch name, or "Abc - Laan".
    if (!entry.branch)
        branchLabel = appText(this, QStringLiteral("Xarunta Dhexe"));
    else if (!entry.branch->name.isEmpty())
        branchLabel = entry.branch->name;
    else
        branchLabel = appText(this, QStringLiteral("Laan"));
    auto *title = kit::plainLabel(name + QStringLiteral(" - ") + branchLabel, row);
    title->setObjectName(QStringLiteral("chooseTailorEntryTitle"));
    title->setWordWrap(true);
    kit::styleLabel(title, c.onSurface, kit::font(TextStyle::titleSmall, 700));
    texts->addWidget(title);
    auto *distanceRow = new QHBoxLayout;
    distanceRow->setSpacing(4);
    // Without a distance label the pin is left out and the text falls back to a general phrase, so
    // the row keeps its second line.
    const std::optional<DistanceLabel> distance = distanceLabel(entry.distance);
    if (distance) {
        auto *pin = new QLabel(row);
        pin->setPixmap(kit::tinted(locationPinIcon(), 14, c.primary, devicePixelRatioF()));
        distanceRow->addWidget(pin);
    }
    auto *distanceText = kit::plainLabel(
        distance ? appText(this, distance->text, {{QStringLiteral("distance"), distance->distance}})
                 : appText(this, QStringLiteral("Xarun firfircoon")),
        row);
    distanceText->setObjectName(QStringLiteral("chooseTailorDistance"));
    kit::styleLabel(distanceText, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    distanceRow->addWidget(distanceText);
    distanceRow->addStretch(1);
    texts->addLayout(distanceRow);
    line->addLayout(texts, 1);

    auto *choose = new QPushButton(appText(this, QStringLiteral("Dooro")), row);
    choose->setObjectName(QStringLiteral("chooseTailorSend"));
    choose->setCursor(Qt::PointingHandCursor);
    choose->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                         " border-radius: 10px; padding: 8px 16px; font-weight: 700; }")
                              .arg(kit::css(c.primary), kit::css(c.onPrimary)));
    // The entry is captured by value because entries_ can be replaced while the button still
    // exists; a reference into the list would then dangle.
    connect(choose, &QPushButton::clicked, this, [this, entry] { scope_.launch(sendOrderToTailor(entry)); });
    chooseButtons_.append(choose);
    line->addWidget(choose);
    return row;
}

// Restyles the header widgets in place but replaces the whole list body, so it can run at any
// point after construction: on a theme change or when either load ends.
void ChooseTailorBottomSheet::redraw() {
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(title_, c.primary, kit::font(TextStyle::titleLarge, 800));
    includeBox_->setText(appText(this, QStringLiteral("Raaci Cabbirkayga?")));
    includeHint_->setText(
        appText(this, QStringLiteral("Xarqaanlaha wuxuu arki doonaa cabbirkaaga si uu kuugu tolo.")));
    kit::styleLabel(includeHint_, c.onSurfaceVariant, kit::font(TextStyle::bodySmall));
    // Tests for a value, not for content: a list that was read but is empty still shows the box.
    includeHost_->setVisible(!loadingMeasurement_ && myMeasurement_.has_value());

    // The rows drawn last go on the next turn: this rebuild may run inside one of their signals.
    kit::retireLater(listBody_);
    // These pointers belong to the rows just retired; keeping them would leave chooseButtons()
    // handing out buttons about to be deleted.
    chooseButtons_.clear();
    listBody_ = new QWidget;
    auto *body = new QVBoxLayout(listBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    // Loading is tested first because entries_ is also empty until the fetch ends, and the sheet
    // would otherwise claim that there are no branches.
    if (loading_) {
        auto *spinner = new AppLoading(32, listBody_);
        spinner->setObjectName(QStringLiteral("chooseTailorLoading"));
        body->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (entries_.isEmpty()) {
        auto *none = kit::plainLabel(appText(this, QStringLiteral("Laamo lama helin")), listBody_);
        none->setObjectName(QStringLiteral("chooseTailorEmpty"));
        none->setAlignment(Qt::AlignCenter);
        kit::styleLabel(none, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
        body->addWidget(none);
    } else {
        for (const TailorBranchEntry &entry : entries_)
            body->addWidget(entryRow(entry, listBody_));
    }
    // The new body has no parent until the layout takes it in here; index 0 keeps it ahead of
    // anything else in that layout.
    list_->insertWidget(0, listBody_);
}
