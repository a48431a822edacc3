/*
 * Draws one order's receipt to PNG bytes through a renderer coroutine, shows the picture in a
 * scroll area and gives the same bytes to the platform's share sheet. followLanguage starts a
 * drawing and holds it in image_; when it settles, showRendering turns it into a body state, and
 * refresh brings the widgets in line with that state and sharing_. Sharing waits on the same
 * drawing object, so a press made before the picture is ready still sends it once drawn.
 */
#include "pages/receipts/receipt_preview_screen.h"

#include "core/localization.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/named.h"
#include "ui/frames/page_app_bar.h"
#include "ui/media/receipt_image.h"

#include <platform/share_sheet.h>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoroSignal>

// The drawn receipt at most 640 wide (never wider than its image), its proportions kept, centred.
class ReceiptPictureView : public QWidget {
public:
    explicit ReceiptPictureView(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("receiptPicture"));
    }

    const QImage &image() const { return image_; }
    void setImage(QImage image) {
        image_ = std::move(image);
        // The view's own last width serves here; showRendering fits again to the viewport's width.
        fitTo(width());
        update();
    }

    // Sizes the view for a viewport `available` wide.
    void fitTo(int available) {
        // With 400 available and an 800 x 1200 image, the picture is 368 x 552 and the view 400 x
        // 584, margins included. Without an image just the two margins remain as height.
        const QSize picture = pictureSize(available);
        resize(std::max(available, picture.width()), picture.height() + 2 * margin);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (image_.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize picture = pictureSize(width());
        // fitTo sized the view from the same calculation, so the height always matches. In a view
        // 1000 wide, a picture at the 640 limit starts at x = 180.
        painter.drawImage(QRect((width() - picture.width()) / 2, margin, picture.width(), picture.height()),
                          image_);
    }

private:
    static constexpr int margin = 16;

    QSize pictureSize(int available) const {
        if (image_.isNull() || image_.width() <= 0)
            return {0, 0};
        // The lower bound of 1 keeps the width positive in a viewport narrower than the two
        // margins.
        const int pictureWidth = std::max(
            1, std::min({available - 2 * margin, ReceiptPreviewScreen::maxPictureWidth, image_.width()}));
        // Multiplying before dividing keeps the proportions in whole numbers; the other order
        // would cut the ratio first.
        return {pictureWidth, image_.height() * pictureWidth / image_.width()};
    }

    QImage image_;
};

namespace {

const QString receiptFailedText = QStringLiteral("Rasiidka lama diyaarin karin.");
const QString receiptShareFailedText = QStringLiteral("Rasiidka lama wadaagi karin. Dib u tijaabi.");
const QString receiptShareLabel = QStringLiteral("La wadaag macmiilka · WhatsApp");
// Shown as written in both languages.
const QString receiptShareWaitLabel = QStringLiteral("Fadlan sug…");

// The arguments are taken by value because nobody awaits this task: its frame must own the
// renderer, the order and the rendering while the drawing runs, even after the page has gone. Both
// outcomes settle the rendering, so a waiting share is woken by a failure too.
QCoro::Task<> runReceiptRendering(std::shared_ptr<ReceiptRendering> rendering,
                                  ReceiptPreviewScreen::Renderer renderer, OrderGroup order, QString name) {
    try {
        rendering->succeed(co_await renderer(std::move(order), std::move(name), rendering->language));
    } catch (...) {
        rendering->fail(std::current_exception());
    }
}

// Ends once `rendering` has settled (at once when it has already).
QCoro::Task<> receiptRenderingSettled(std::shared_ptr<ReceiptRendering> rendering) {
    // The signal is emitted once, at settling, so waiting for it afterwards would never end.
    if (!rendering->isSettled())
        co_await qCoro(rendering.get(), &ReceiptRendering::settled);
}

// Shares through `sheet`, which is kept until the sharing has ended, even when the page closes first.
QCoro::Task<FilesShared> receiptSharedThrough(std::shared_ptr<ShareSheet> sheet, QList<ShareFile> files,
                                              QString text, QRect origin) {
    // Awaiting here, rather than returning the inner task, keeps this frame and its pointer to the
    // sheet alive until the sharing is over.
    co_return co_await sheet->shareFiles(std::move(files), std::move(text), origin);
}

// Keeps the picture fitted to the width of the scroll area's viewport.
class ReceiptPictureFitter : public QObject {
public:
    ReceiptPictureFitter(QWidget *viewport, ReceiptPictureView *picture)
        : QObject(viewport), picture_(picture) {
        // The viewport owns the filter and also holds the picture, which can be destroyed first;
        // hence the guarded pointer.
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize && picture_)
            picture_->fitTo(static_cast<QWidget *>(watched)->width());
        // The event is passed on, since the viewport and the scroll area need it for their own
        // layout.
        return false;
    }

private:
    QPointer<ReceiptPictureView> picture_;
};

} // namespace

// Meant for a settled rendering: before that there is no failure to rethrow and the bytes are
// empty.
QByteArray ReceiptRendering::result() const {
    if (error_)
        std::rethrow_exception(error_);
    return png_;
}

void ReceiptRendering::succeed(QByteArray png) {
    png_ = std::move(png);
    // The result and the flag are stored before the signal, because directly connected listeners
    // read them during the emit.
    settled_ = true;
    emit settled();
}

void ReceiptRendering::fail(std::exception_ptr error) {
    error_ = std::move(error);
    settled_ = true;
    emit settled();
}

ReceiptPreviewScreen::ReceiptPreviewScreen(OrderGroup receipt, QString businessName, QWidget *parent,
                                           Renderer renderer)
    : QWidget(parent), receipt_(std::move(receipt)), businessName_(std::move(businessName)),
      renderer_(renderer ? std::move(renderer) : Renderer(&ReceiptImage::render)) {
    setObjectName(QStringLiteral("ReceiptPreviewScreen"));
    QVBoxLayout *layout = kit::column(this, 0);
    bar_ = new PageAppBar({}, this);
    layout->addWidget(bar_);

    body_ = new QStackedWidget(this);
    auto *loading = kit::named(new AppLoading(36, body_), "receiptLoading");
    auto *loadingPage = new QWidget(body_);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(loading, 0, Qt::AlignCenter);
    // The waiting page must stay the first one added: refresh selects it by index 0.
    body_->addWidget(loadingPage);

    scroll_ = kit::named(new QScrollArea(body_), "receiptScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // The picture sets its own size through fitTo; a resizable widget would have that size
    // overridden by the scroll area.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    kit::styleScrollBars(scroll_);
    picture_ = new ReceiptPictureView(scroll_);
    scroll_->setWidget(picture_);
    new ReceiptPictureFitter(scroll_->viewport(), picture_);
    body_->addWidget(scroll_);

    error_ = kit::wrappedLabel(body_, "receiptError", Qt::AlignCenter);
    body_->addWidget(error_);
    layout->addWidget(body_, 1);

    auto *foot = kit::named(new QWidget(this), "receiptShareBar");
    QVBoxLayout *footLayout = kit::column(foot, -1, {16, 12, 16, 16});
    share_ = kit::named(new AppButton({}, foot), "receiptShareButton");
    share_->setIconSize(QSize(20, 20));
    footLayout->addWidget(share_);
    layout->addWidget(foot);

    kit::bindTheme(this, [this] {
        // A changed language replaces image_ first; refresh then restyles the page around whatever
        // the body still shows.
        followLanguage();
        refresh();
    });
}

QString ReceiptPreviewScreen::renderedLanguage() const { return image_ ? image_->language : QString(); }

QImage ReceiptPreviewScreen::shownImage() const { return picture_->image(); }

QWidget *ReceiptPreviewScreen::picture() const { return picture_; }

QString ReceiptPreviewScreen::shareText() const {
    return appText(this, QStringLiteral("Rasiidka")) + u' ' + receipt_.displayId() + QStringLiteral(" · ") +
           businessName_;
}

QString ReceiptPreviewScreen::shareFileName() const {
    return QStringLiteral("Quorvane-") + QString::number(receipt_.id) + QStringLiteral(".png");
}

// Starts a drawing unless the one held, whether pending, done or failed, is already in the current
// language, so a mere change of theme does not draw again.
void ReceiptPreviewScreen::followLanguage() {
    const QString language = currentLanguage(this);
    if (image_ && image_->language == language)
        return;
    auto rendering = std::make_shared<ReceiptRendering>();
    rendering->language = language;
    image_ = rendering;
    // The connection belongs to the rendering, so capturing a shared pointer would make the
    // rendering keep itself alive. The comparison with image_ drops a late answer: if the language
    // changes while the first drawing runs, its result no longer matches and is ignored.
    connect(rendering.get(), &ReceiptRendering::settled, this, [this, weak = std::weak_ptr(rendering)] {
        if (const auto settled = weak.lock(); settled && settled == image_)
            showRendering(settled);
    });
    // Started after connecting, since a renderer that completes without suspending settles before
    // this call returns.
    runReceiptRendering(rendering, renderer_, receipt_, businessName_);
}

void ReceiptPreviewScreen::showRendering(const std::shared_ptr<ReceiptRendering> &rendering) {
    if (rendering->hasFailed()) {
        bodyState_ = BodyState::Failed;
    } else {
        QImage image = QImage::fromData(rendering->png(), "PNG");
        // Bytes that do not decode as a PNG put the page in the same failed state as a renderer
        // that threw.
        bodyState_ = image.isNull() ? BodyState::Failed : BodyState::Shown;
        picture_->setImage(std::move(image));
        picture_->fitTo(scroll_->viewport()->width());
    }
    refresh();
}

// Safe to repeat: it starts no work and derives the title, the body page and the button from the
// current state, so it is called after each change of that state.
void ReceiptPreviewScreen::refresh() {
    bar_->setParams({.title = appText(this, QStringLiteral("Rasiidka")) + u' ' + receipt_.displayId()});
    const ColorScheme &c = kit::colors(this);
    kit::styleLabel(error_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge),
                    appText(this, receiptFailedText));
    picture_->setAccessibleName(appText(this, QStringLiteral("Rasiidka dalabka")));
    // While a new drawing runs after a change of language, the body keeps what it showed.
    switch (bodyState_) {
    case BodyState::Rendering:
        body_->setCurrentIndex(0);
        break;
    case BodyState::Shown:
        body_->setCurrentWidget(scroll_);
        break;
    case BodyState::Failed:
        body_->setCurrentWidget(error_);
        break;
    }
    // While sharing runs the button has no press handler; shareReceipt checks the flag as well.
    if (sharing_)
        share_->setParams({.label = receiptShareWaitLabel});
    else
        share_->setParams({.label = appText(this, receiptShareLabel),
                           .onPressed = [this] { scope_.launch(shareReceipt()); }});
    share_->setIcon(QIcon(kit::tinted(kitIcon(KitIcon::share), 20,
                                      sharing_ ? c.onSurfaceVariant : c.onPrimary, devicePixelRatioF())));
}

// Holds the drawing that was current at the press, so a later change of language does not swap the
// picture being shared.
QCoro::Task<FilesShared> ReceiptPreviewScreen::renderAndShare(std::shared_ptr<ReceiptRendering> rendering) {
    co_await scope_(receiptRenderingSettled(rendering));
    // Rethrows a failed drawing, which shareReceipt then reports like a failed share.
    const QByteArray png = rendering->result();
    // Measured after the wait, in screen coordinates, so that the sheet gets the button's present
    // place.
    const QRect origin(share_->mapToGlobal(QPoint(0, 0)), share_->size());
    QList<ShareFile> files{ShareFile{png, QStringLiteral("image/png"), shareFileName()}};
    QString text = shareText();
    const std::shared_ptr<ShareSheet> sheet = shareSheet();
    co_return co_await scope_(receiptSharedThrough(sheet, std::move(files), std::move(text), origin));
}

QCoro::Task<> ReceiptPreviewScreen::shareReceipt() {
    if (sharing_)
        co_return;
    sharing_ = true;
    refresh();
    QCoro::Task<FilesShared> sharing = renderAndShare(image_);
    // The failure comes back as a value instead of an exception, so the flag below is reset after
    // a failed share too.
    const Attempted<FilesShared> attempted = co_await scope_.attempt(std::move(sharing));
    const FilesShared shared = attempted.value.value_or(FilesShared());
    if (!attempted) {
        showGlobalSnackBar(receiptShareFailedText, true);
    } else if (!shared.busy) {
        const QString path = shared.savedTo;
        if (!path.isEmpty() && shared.copied)
            showGlobalSnackBar(appText(this,
                                       QStringLiteral("Rasiidka waa lagu keydiyay {v0}. Sawirka iyo qoraalka "
                                                      "waa la koobiyeeyay."),
                                       {{QStringLiteral("v0"), path}}));
        else if (!path.isEmpty())
            showGlobalSnackBar(appText(this, QStringLiteral("Rasiidka waa lagu keydiyay {v0}."),
                                       {{QStringLiteral("v0"), path}}));
        else if (shared.copied)
            showGlobalSnackBar(QStringLiteral("Sawirka iyo qoraalka rasiidka waa la koobiyeeyay."));
    }
    sharing_ = false;
    refresh();
}
