/*
 * Stacks a page: the app bar on top, then a spinner, a failure panel and the body, which share one
 * place because refresh() shows only the one matching state_. body_ is whatever widget fills the
 * body's place, at first the built-in scroll area with its padded column. A header goes in below
 * the bar, and a bottom bar is appended at the end.
 */
#include "ui/frames/detail_page_frame.h"

#include "ui/async/app_loading.h"
#include "ui/frames/business_controls.h"
#include "ui/kit/kit_style.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int detailPadding = 16;
} // namespace

DetailPageFrame::DetailPageFrame(Params params, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("detailPageFrame"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    PageAppBar::Params bar;
    bar.title = params.title;
    bar.actions = params.actions;
    appBar_ = new PageAppBar(bar, this);
    layout_->addWidget(appBar_);

    spinner_ = new AppLoading(28, this);
    spinner_->setObjectName(QStringLiteral("detail-loading"));
    layout_->addWidget(spinner_, 1, Qt::AlignCenter);
    failure_ = new BusinessEmptyState({}, this);
    failure_->setObjectName(QStringLiteral("detail-failed"));
    layout_->addWidget(failure_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("detail-body"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    kit::styleScrollBars(scroll_);
    content_ = new QWidget(scroll_);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(detailPadding, detailPadding, detailPadding, detailPadding);
    column_->setSpacing(16);
    scroll_->setWidget(content_);
    // Must be set before refresh(), which dereferences body_.
    body_ = scroll_;
    layout_->addWidget(scroll_, 1);
    refresh();
}

void DetailPageFrame::setTitle(const QString &title) {
    // Starts from a copy of the bar's current parameters, so the actions survive a change of
    // title.
    PageAppBar::Params bar = appBar_->params();
    if (bar.title == title)
        return;
    bar.title = title;
    appBar_->setParams(bar);
}

void DetailPageFrame::setBody(QWidget *body) {
    if (body == body_)
        return;
    // Read before the removal, after which indexOf would return -1. Without a header the body is
    // at 3, after bar, spinner and failure panel; a bottom bar stays behind it.
    const int at = layout_->indexOf(body_);
    layout_->removeWidget(body_);
    // content_ and column_ live inside the scroll area and go with it, so all three pointers are
    // cleared together.
    if (body_ == scroll_) {
        scroll_->deleteLater();
        scroll_ = nullptr;
        content_ = nullptr;
        column_ = nullptr;
    }
    body->setParent(this);
    layout_->insertWidget(at, body, 1);
    body_ = body;
    // Gives the new body the visibility the current state calls for.
    refresh();
}

void DetailPageFrame::setHeader(QWidget *header) {
    header->setParent(this);
    layout_->insertWidget(layout_->indexOf(appBar_) + 1, header);
}

void DetailPageFrame::setBottomBar(QWidget *bar) {
    bar->setParent(this);
    layout_->addWidget(bar);
}

void DetailPageFrame::setState(State state) {
    state_ = state;
    refresh();
}

// Only fills the panel; it appears once the state is failed. An empty label or an empty callback
// leaves out the retry button.
void DetailPageFrame::setFailure(const QString &message, const QString &retryLabel,
                                 std::function<void()> retry) {
    BusinessEmptyState::Params failed;
    failed.message = message;
    failed.actionLabel = retryLabel;
    failed.onAction = std::move(retry);
    failure_->setParams(failed);
}

void DetailPageFrame::refresh() {
    spinner_->setVisible(state_ == State::loading);
    failure_->setVisible(state_ == State::failed);
    body_->setVisible(state_ == State::content);
}
