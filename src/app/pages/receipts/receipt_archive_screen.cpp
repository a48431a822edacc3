#include "pages/receipts/receipt_archive_screen.h"

#include "core/error_text.h"
#include "core/localization.h"
#include "data/account/auth_provider.h"
#include "data/receipts/receipt_business_name.h"
#include "pages/receipts/receipt_preview_screen.h"
#include "ui/feedback/app_toast.h"
#include "ui/kit/app_button.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/first_show.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/lazy_widget_list.h"
#include "ui/kit/page_app_bar.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString archiveIntroText =
    QStringLiteral("Nuqulkii rasiidka ee waqtigii dalabka la keydiyay. Macmiil kasta si gaar ah ula wadaag.");

// One archive entry: a card with a receipt icon, the title, the date and batch lines and a share
// sign; pressed anywhere (or Enter / Space while focused) it opens the receipt.
class ReceiptArchiveTile : public QAbstractButton {
public:
    static constexpr int radius = 16;

    ReceiptArchiveTile(const ReceiptArchiveEntry &entry, QWidget *parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("receiptArchiveTile"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(16);
        icon_ = new QLabel(this);
        icon_->setFixedSize(24, 24);
        row->addWidget(icon_, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto *title = new ElidedLabel(this);
        title->setFullText(entry.title());
        title_ = title;
        title_->setObjectName(QStringLiteral("receiptArchiveTitle"));
        texts->addWidget(title_);
        subtitle_ = kit::plainLabel(this);
        subtitle_->setObjectName(QStringLiteral("receiptArchiveSubtitle"));
        texts->addWidget(subtitle_);
        row->addLayout(texts, 1);
        share_ = new QLabel(this);
        share_->setFixedSize(24, 24);
        row->addWidget(share_, 0, Qt::AlignVCenter);
        for (QLabel *label : {icon_, title_, subtitle_, share_})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        kit::bindTheme(this, [this, entry] {
            const ColorScheme &c = kit::colors(this);
            kit::styleLabel(title_, c.onSurface, kit::font(TextStyle::titleMedium, 600));
            kit::styleLabel(subtitle_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
            subtitle_->setText(appTextForLanguage(
                currentLanguage(this), QStringLiteral("{v0}\nKoox: {v1}"),
                {{QStringLiteral("v0"), entry.createdAt}, {QStringLiteral("v1"), entry.batchLabel()}}));
            icon_->setPixmap(kit::tinted(kitIcon(KitIcon::receipt), 24, c.primary, devicePixelRatioF()));
            share_->setPixmap(
                kit::tinted(kitIcon(KitIcon::share), 24, c.onSurfaceVariant, devicePixelRatioF()));
            setAccessibleName(entry.title());
            setAccessibleDescription(subtitle_->text());
            update();
        });
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override {
        const ColorScheme &c = kit::colors(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(shape, underMouse() || hasFocus() ? c.surfaceContainerHigh : c.surfaceContainerLow);
        painter.setPen(QPen(c.outlineVariant, 1));
        painter.drawPath(shape);
    }

private:
    QLabel *icon_;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *share_;
};

// A row of the list with side margins.
QWidget *archiveRow(QWidget *child, QWidget *parent, int top = 6, int bottom = 6) {
    auto *row = new QWidget(parent);
    row->hide(); // shown by the list while it is given to it
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, top, 16, bottom);
    layout->addWidget(child);
    return row;
}

} // namespace

ReceiptArchiveScreen::ReceiptArchiveScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiptArchiveScreen"));
    auth_ = watch<AuthProvider>(this, {});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    refresh_ = kit::iconButton(kitIcon(KitIcon::refresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("receiptArchiveRefresh"));
    connect(refresh_, &QToolButton::clicked, this, [this] { scope_.launch(load(true)); });
    bar_ = new PageAppBar({.actions = {refresh_}}, this);
    layout->addWidget(bar_);

    list_ = new LazyWidgetList(this);
    list_->setObjectName(QStringLiteral("receiptArchiveList"));
    layout->addWidget(list_, 1);

    intro_ = kit::wrappedLabel(list_, "receiptArchiveIntro");
    progress_ = new QProgressBar(list_);
    progress_->setObjectName(QStringLiteral("receiptArchiveProgress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    errorLabel_ = kit::wrappedLabel(list_, "receiptArchiveError");
    empty_ = kit::wrappedLabel(list_, "receiptArchiveEmpty");
    loadMore_ = kit::textButton(QString(), {}, list_);
    loadMore_->setObjectName(QStringLiteral("receiptArchiveLoadMore"));
    connect(loadMore_, &QPushButton::clicked, this, [this] { scope_.launch(load(false)); });

    // The fixed rows are wrapped once and handed to the list again on each refresh.
    for (QWidget *child : std::initializer_list<QWidget *>{intro_, errorLabel_, empty_})
        archiveRow(child, list_, 16, 8);
    archiveRow(progress_, list_, 4, 4);
    archiveRow(loadMore_, list_, 8, 24);

    kit::bindTheme(this, [this] { refresh(); });
    // After the first frame, when the page is still there.
    onFirstShow(this, [this] { scope_.launch(load(false)); });
}

void ReceiptArchiveScreen::clearEntries() {
    entries_.clear();
    shown_.clear();
}

// The entries of a new page, and those of them shown, each copied once as it arrives.
void ReceiptArchiveScreen::appendEntries(const QList<ReceiptArchiveEntry> &more) {
    entries_.append(more);
    for (const ReceiptArchiveEntry &entry : more)
        if (entry.hasReceipt())
            shown_.append(entry);
}

QWidget *ReceiptArchiveScreen::tile(int shownIndex) const {
    QWidget *row = list_->itemWidget(shownIndex);
    return row ? row->findChild<QAbstractButton *>(QStringLiteral("receiptArchiveTile")) : nullptr;
}

QCoro::Task<> ReceiptArchiveScreen::load(bool refresh) {
    AuthProvider *auth = auth_.get();
    if (!auth || !auth->isSignedIn())
        co_return;
    const std::optional<qint64> branchId = auth->selectedBranchId();
    loading_ = true;
    error_.reset();
    if (refresh) {
        clearEntries();
        currentPage_ = 0;
    }
    this->refresh();
    if (!service_)
        service_.emplace();
    std::optional<QString> failure;
    try {
        const ReceiptArchivePage page = co_await scope_(service_->page(auth, branchId, currentPage_ + 1));
        appendEntries(page.entries);
        if (!page.currentPage || !page.lastPage)
            throw ReplyShapeError("the receipt archive's page numbers are not whole numbers");
        currentPage_ = *page.currentPage;
        lastPage_ = *page.lastPage;
    } catch (const PageClosed &) {
        throw;
    } catch (...) {
        failure = errorTextOf(std::current_exception());
    }
    error_ = failure;
    loading_ = false;
    this->refresh();
}

void ReceiptArchiveScreen::openEntry(int shownIndex) {
    if (shownIndex < 0 || shownIndex >= shown_.size())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const Json receipt = shown_.at(shownIndex).receipt;
    AuthProvider *auth = auth_.get();
    const SessionUser user = signedInUser(auth);
    OrderGroup order;
    try {
        order = OrderGroup::fromJson(receipt);
    } catch (const std::exception &) {
        // A stored receipt of an unexpected shape cannot be drawn.
        showGlobalSnackBar(QStringLiteral("Rasiidka lama diyaarin karin."), true);
        return;
    }
    navigator->push(new ReceiptPreviewScreen(order, receiptBusinessName(user, receipt)));
}

QWidget *ReceiptArchiveScreen::buildTile(int shownIndex) {
    auto *tile = new ReceiptArchiveTile(shown_.at(shownIndex), nullptr);
    connect(tile, &QAbstractButton::clicked, this, [this, shownIndex] { openEntry(shownIndex); });
    return archiveRow(tile, nullptr);
}

void ReceiptArchiveScreen::refresh() {
    const ColorScheme &c = kit::colors(this);
    bar_->setParams(
        {.title = appText(this, QStringLiteral("Rasiidyada dalabyada badan")), .actions = {refresh_}});
    refresh_->setToolTip(appText(this, QStringLiteral("Cusbooneysii")));
    refresh_->setAccessibleName(refresh_->toolTip());
    refresh_->setEnabled(!loading_);
    kit::styleLabel(intro_, c.onSurfaceVariant, kit::font(TextStyle::bodyMedium));
    intro_->setText(appText(this, archiveIntroText));
    kit::styleLabel(errorLabel_, c.error, kit::font(TextStyle::bodyMedium));
    errorLabel_->setText(error_ ? appErrorText(this, *error_) : QString());
    kit::styleLabel(empty_, c.onSurfaceVariant, kit::font(TextStyle::bodyLarge));
    empty_->setText(appText(this, QStringLiteral("Rasiid keydsan weli ma jiro.")));
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(kit::css(c.primaryContainer), kit::css(c.primary)));
    loadMore_->setText(appText(this, QStringLiteral("Soo rar kuwo kale")));
    loadMore_->setEnabled(!loading_);

    QList<LazyWidgetList::FixedRow> leading{{intro_->parentWidget()}};
    if (loading_)
        leading.append({progress_->parentWidget()});
    if (error_)
        leading.append({errorLabel_->parentWidget()});
    if (!loading_ && entries_.isEmpty())
        leading.append({empty_->parentWidget()});
    QList<LazyWidgetList::FixedRow> trailing;
    if (currentPage_ < lastPage_)
        trailing.append({loadMore_->parentWidget()});
    list_->setContent(
        leading, static_cast<int>(shown_.size()), [this](int index) { return buildTile(index); },
        trailing);
}
