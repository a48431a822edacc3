/*
 * Shows a searchable list whose middle part changes with the page's state: loading, error, rows or
 * empty. The constructor makes each fixed row once and hides it; setParams stores the new state,
 * swaps the footer and search controller, then calls retranslate to fill in texts and rebuild to
 * hand the fitting rows to the lazy list. Reloading has two paths: the retry buttons just start
 * the page's action, while the refresh shortcut also shows a spinner disc and ignores repeats
 * until the action ends.
 */
#include "ui/kit/settings_list_body.h"

#include "core/localization.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/kit/belvantor_footer.h"
#include "ui/kit/business_controls.h"
#include "ui/kit/form_section.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/lazy_widget_list.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The disc the refresh spinner turns on, over the top of the list.
class SpinnerDisc : public QWidget {
public:
    // The margins leave 40 - 2 * 8 = 24 pixels, exactly the size given to the spinner.
    explicit SpinnerDisc(QWidget *parent) : QWidget(parent) {
        setFixedSize(40, 40);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        spinner = new AppLoading(24, this);
        spinner->setObjectName(QStringLiteral("refreshSpinner"));
        layout->addWidget(spinner);
    }
    // Public because the list body keeps only this pointer and reaches the disc through its
    // parentWidget(), so the spinner must stay a direct child of the disc.
    AppLoading *spinner;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is read on each paint, so the disc needs no theme binding of its own.
        painter.setBrush(kit::colors(this).surfaceContainerHigh);
        painter.drawEllipse(rect());
    }
};

// Returns the widget rather than its layout; callers that need an alignment or the box layout
// itself cast layout() back to QVBoxLayout.
QWidget *column(QWidget *parent, const QMargins &margins, int spacing) {
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return widget;
}

} // namespace

SettingsListBody::SettingsListBody(Params params, QWidget *parent)
    : QWidget(parent), list_(new LazyWidgetList(this)), ownSearch_(new TextController(this)) {
    setObjectName(QStringLiteral("settingsListBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);

    // The search panel, with the notice above the field.
    QWidget *searchColumn = column(nullptr, {}, 0);
    notice_ = new FormNotice({QString(), kitIcon(KitIcon::info)}, searchColumn);
    notice_->setObjectName(QStringLiteral("listNotice"));
    noticeGap_ = new QWidget(searchColumn);
    noticeGap_->setFixedHeight(16);
    search_ = new AppTextField({}, searchColumn);
    search_->setObjectName(QStringLiteral("listSearch"));
    searchColumn->layout()->addWidget(notice_);
    searchColumn->layout()->addWidget(noticeGap_);
    searchColumn->layout()->addWidget(search_);
    searchPanel_ = new CollectionPanel(searchColumn, this);
    searchPanel_->setObjectName(QStringLiteral("listSearchPanel"));
    clear_ = search_->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("clearSearch"));
    clear_->setVisible(false);
    // textChanged also fires when code sets the text, so the clear button follows text put in by a
    // controller as well as typing.
    connect(search_->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString &text) { clear_->setVisible(!text.isEmpty()); });
    connect(search_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (params_.onSearchChanged) {
            // Calls a copy, because the page may answer by calling setParams, which replaces
            // params_ and the callback in it while it is still running.
            const auto action = params_.onSearchChanged;
            action(text);
        }
    });
    connect(clear_, &QAction::triggered, this, [this] {
        search_->controller()->clear();
        if (params_.onSearchChanged) {
            const auto action = params_.onSearchChanged;
            action(QString());
        }
    });

    loadingRow_ = column(this, {}, 0);
    loadingRow_->setObjectName(QStringLiteral("listLoading"));
    loading_ = new AppLoading(loadingSize, loadingRow_);
    loadingRow_->layout()->addWidget(loading_);

    errorState_ = new BusinessEmptyState({}, this);
    errorState_->setObjectName(QStringLiteral("listErrorState"));

    QWidget *errorColumn = column(nullptr, {}, 8);
    errorNotice_ = new FormNotice({QString(), kitIcon(KitIcon::info)}, errorColumn);
    errorNotice_->setObjectName(QStringLiteral("listErrorNotice"));
    retry_ = kit::textButton(QString(), kitIcon(KitIcon::refresh), errorColumn);
    retry_->setObjectName(QStringLiteral("listErrorRetry"));
    static_cast<QVBoxLayout *>(errorColumn->layout())->addWidget(errorNotice_);
    static_cast<QVBoxLayout *>(errorColumn->layout())->addWidget(retry_, 0, Qt::AlignRight);
    connect(retry_, &QPushButton::clicked, this, [this] { runRefreshAction(); });
    errorPanel_ = new CollectionPanel(errorColumn, this);
    errorPanel_->setObjectName(QStringLiteral("listErrorPanel"));

    emptyState_ = new BusinessEmptyState({}, this);
    emptyState_->setObjectName(QStringLiteral("listEmptyState"));

    footerRow_ = column(this, {16, 16, 16, 16}, 0);
    footerRow_->setObjectName(QStringLiteral("listFooter"));
    footerLayout_ = static_cast<QVBoxLayout *>(footerRow_->layout());

    brandRow_ = column(this, {0, 0, 0, spaceUnderFooter}, 0);
    brandRow_->setObjectName(QStringLiteral("listBrand"));
    brandRow_->layout()->addWidget(new BelvantorFooter(brandRow_));

    // These rows are children of this widget but not in its layout, so one that rebuild leaves out
    // would otherwise appear over the top left corner.
    for (QWidget *row :
         {static_cast<QWidget *>(searchPanel_), loadingRow_, static_cast<QWidget *>(errorState_),
          static_cast<QWidget *>(errorPanel_), static_cast<QWidget *>(emptyState_), footerRow_, brandRow_})
        row->hide();

    // The disc is kept out of the layout so that it can float over the list; runRefresh and
    // resizeEvent place it by hand.
    auto *disc = new SpinnerDisc(this);
    disc->setObjectName(QStringLiteral("refreshDisc"));
    disc->hide();
    spinner_ = disc->spinner;

    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut answers only while the focus is in this widget or one of its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &SettingsListBody::refresh);

    // bindTheme runs retranslate immediately, before params_ holds the given values, so every
    // widget it touches must exist by this point. setParams then runs it again with the real ones.
    kit::bindTheme(this, [this] { retranslate(); });
    setParams(std::move(params));
}

SettingsListBody::~SettingsListBody() = default;

QScrollBar *SettingsListBody::verticalScrollBar() const { return list_->verticalScrollBar(); }

// Takes over the footer: passing the same pointer again keeps it, while another pointer or null
// detaches the old one and deletes it. The deletion waits for the event loop, since this call may
// come from a signal of that footer. params_ is stored first because retranslate and rebuild read
// from it.
void SettingsListBody::setParams(Params params) {
    params_ = std::move(params);
    if (footer_ != params_.footer) {
        if (footer_) {
            footerLayout_->removeWidget(footer_);
            footer_->hide();
            footer_->setParent(nullptr);
            footer_->deleteLater();
        }
        footer_ = params_.footer;
        if (footer_) {
            footerLayout_->addWidget(footer_);
            footer_->show();
        }
    }
    // Starts from the field's present params so that only the controller changes; ownSearch_
    // stands in when the page brings none.
    AppTextField::Params field = search_->params();
    field.controller = params_.searchController ? params_.searchController : ownSearch_;
    search_->setParams(field);
    retranslate();
    rebuild();
}

void SettingsListBody::retranslate() {
    const ColorScheme &c = kit::colors(this);
    AppTextField::Params field = search_->params();
    field.decoration.label = appText(this, QStringLiteral("Raadi"));
    field.decoration.prefixIcon = kitIcon(KitIcon::search);
    search_->setParams(field);
    // The icon is a pixmap with the colour drawn in, so a theme change needs a new one.
    clear_->setIcon(QIcon(kit::tinted(kitIcon(KitIcon::close), 20, c.onSurfaceVariant, devicePixelRatioF())));
    clear_->setToolTip(appText(this, QStringLiteral("Nadiifi raadinta")));
    clear_->setText(clear_->toolTip());

    notice_->setParams({params_.notice, kitIcon(KitIcon::info)});
    notice_->setVisible(!params_.notice.isEmpty());
    // The gap goes with the notice, or 16 empty pixels would stay above the search field.
    noticeGap_->setVisible(!params_.notice.isEmpty());

    const QString retryText = appText(this, QStringLiteral("Isku day mar kale"));
    // The error is looked up as a translatable text here, while notice and emptyText are shown as
    // the page gives them. Both error widgets are filled, and rebuild decides which one appears.
    const QString error = appText(this, params_.error);
    errorState_->setParams({appText(this, QStringLiteral("Cilad ayaa dhacday")), error,
                            kitIcon(KitIcon::cloudOff), retryText, [this] { runRefreshAction(); }});
    errorNotice_->setParams({error, kitIcon(KitIcon::info)});
    retry_->setText(retryText);
    emptyState_->setParams({params_.emptyText, QString(), kitIcon(KitIcon::folderOpen), QString(), nullptr});
}

// Picks the middle of the list in a fixed order: loading, error without rows, rows, empty. With an
// error and 0 items the full error state shows; with an error and 12 items the small error panel
// sits above the 12 rows; while loading, even 12 items give none. The search panel always leads
// and the brand row always ends the list, but the footer is left out while loading.
void SettingsListBody::rebuild() {
    using Row = LazyWidgetList::FixedRow;
    QList<Row> leading{{searchPanel_, false}};
    int items = 0;
    const bool hasError = !params_.error.isEmpty();
    if (params_.loading)
        leading.append({loadingRow_, true});
    else if (hasError && params_.itemCount <= 0)
        leading.append({errorState_, true});
    else if (params_.itemCount > 0) {
        if (hasError)
            leading.append({errorPanel_, false});
        items = params_.itemCount;
    } else {
        leading.append({emptyState_, true});
    }
    QList<Row> trailing;
    if (!params_.loading && footer_)
        trailing.append({footerRow_, false});
    trailing.append({brandRow_, false});
    // Reads params_ when called, so a row made later uses the builder from the latest setParams.
    auto builder = [this](int index) -> QWidget * {
        return params_.itemBuilder ? params_.itemBuilder(index) : nullptr;
    };
    list_->setContent(std::move(leading), items, builder, std::move(trailing));
}

// Used by both retry buttons. It leaves refreshing_ and the disc alone, so it is not held back by
// a refresh in progress.
void SettingsListBody::runRefreshAction() {
    if (params_.onRefresh) {
        const auto action = params_.onRefresh;
        action(); // runs on by itself; the page shows its own loading state
    }
}

// Ignores a repeat while a refresh is pending, and shows no disc when the page has nothing to
// reload.
void SettingsListBody::refresh() {
    if (refreshing_ || !params_.onRefresh)
        return;
    runRefresh();
}

// Runs the page's reload under the spinner disc. The action is copied into the coroutine, so it
// outlives a setParams made during the reload. Exceptions are swallowed because leaving early
// would keep refreshing_ true and block later refreshes.
QCoro::Task<> SettingsListBody::runRefresh() {
    const QPointer<SettingsListBody> self(this);
    const auto action = params_.onRefresh;
    refreshing_ = true;
    QWidget *disc = spinner_->parentWidget();
    // Centres the disc near the top: at a width of 400 its left edge is at (400 - 40) / 2 = 180.
    disc->move((width() - disc->width()) / 2, 16);
    disc->show();
    disc->raise();
    try {
        QCoro::Task<> reload = action();
        co_await reload;
    } catch (...) {
        // The page reports its own failures; the spinner only has to stop.
    }
    // The widget may have been deleted during the wait, so no member is touched before this check,
    // whether the reload succeeded or threw.
    if (!self)
        co_return;
    refreshing_ = false;
    spinner_->parentWidget()->hide();
}

void SettingsListBody::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    QWidget *disc = spinner_->parentWidget();
    disc->move((width() - disc->width()) / 2, 16);
}
