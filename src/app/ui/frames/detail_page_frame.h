#pragma once

#include "ui/frames/page_app_bar.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppLoading;
class BusinessEmptyState;
class QScrollArea;
class QVBoxLayout;

// The frame of a page that shows one record: the app bar with its actions, an optional header under
// it (tabs), the body (a scroll area whose column the page fills, or a body of the page's own), an
// optional bottom bar, and in place of the body a spinner while the record loads or the failure with
// a retry when it could not be read. A page lays it out as its only child and keeps its own state;
// it tells the frame which of the three to show.
class DetailPageFrame : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QList<QWidget *> actions{}; // the app bar takes them over
    };
    enum class State { content, loading, failed };

    explicit DetailPageFrame(Params params, QWidget *parent = nullptr);

    PageAppBar *appBar() const { return appBar_; }
    void setTitle(const QString &title);
    // The scroll area of the default body and the column inside it (16 of padding, 16 between rows).
    QScrollArea *scrollArea() const { return scroll_; }
    QWidget *content() const { return content_; }
    QVBoxLayout *column() const { return column_; }
    // Replaces the default body (the scroll area goes) with `body`, which the frame takes over.
    void setBody(QWidget *body);
    QWidget *body() const { return body_; }
    // A widget between the app bar and the body (tabs, say), or under the body; the frame takes it over.
    void setHeader(QWidget *header);
    void setBottomBar(QWidget *bar);
    AppLoading *spinner() const { return spinner_; }
    BusinessEmptyState *failure() const { return failure_; }

    // What the frame shows in place of the body. `message` and `retryLabel` are shown as given.
    void setState(State state);
    void setFailure(const QString &message, const QString &retryLabel, std::function<void()> retry);
    State state() const { return state_; }

private:
    void refresh();

    State state_ = State::content;
    PageAppBar *appBar_;
    QVBoxLayout *layout_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *column_;
    QWidget *body_;
    AppLoading *spinner_;
    BusinessEmptyState *failure_;
};
