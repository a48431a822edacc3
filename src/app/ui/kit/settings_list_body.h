#pragma once

#include "ui/kit/kit_controllers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AppLoading;
class AppTextField;
class BusinessEmptyState;
class CollectionPanel;
class FormNotice;
class LazyWidgetList;
class QAction;
class QPushButton;
class QScrollBar;
class QVBoxLayout;

// The scrolling body of a catalogue list, top to bottom: a panel with the optional notice and the
// search field ("Raadi", with a clear button while it holds text); then, while loading, a busy
// indicator filling the view; else, with an error and no items, a full error state with a retry;
// else the error notice with a retry (when there is an error) above the items, built as they come
// into view; else the empty state; then the optional footer (not while loading) and the brand footer
// with 88 pixels under it. F5 or refresh() runs `onRefresh` with a spinner that stays until it ends.
// The error, retry and search texts are translated here; `emptyText` and `notice` are shown as given.
class SettingsListBody : public QWidget {
    Q_OBJECT
public:
    struct Params {
        TextController *searchController = nullptr; // none: the body keeps its own
        std::function<void(const QString &)> onSearchChanged{};
        std::function<QCoro::Task<>()> onRefresh{};
        bool loading = false;
        int itemCount = 0;
        std::function<QWidget *(int index)> itemBuilder{};
        QString emptyText{};
        QString error{};           // empty: none
        QWidget *footer = nullptr; // the body takes it over
        QString notice{};          // empty: none
    };
    static constexpr int loadingSize = 28;
    static constexpr int spaceUnderFooter = 88;

    explicit SettingsListBody(Params params, QWidget *parent = nullptr);
    ~SettingsListBody() override;

    void setParams(Params params);
    const Params &params() const { return params_; }

    // Runs onRefresh, showing the refresh spinner until it completes; ignored while one runs.
    void refresh();
    bool isRefreshing() const { return refreshing_; }

    // Drives the list: watch its value to load more near the end.
    QScrollBar *verticalScrollBar() const;
    LazyWidgetList *list() const { return list_; }
    AppTextField *searchField() const { return search_; }
    QAction *clearSearchAction() const { return clear_; }
    FormNotice *noticeBox() const { return notice_; }
    AppLoading *loadingIndicator() const { return loading_; }
    BusinessEmptyState *errorState() const { return errorState_; }
    CollectionPanel *errorPanel() const { return errorPanel_; }
    QPushButton *errorRetryButton() const { return retry_; }
    BusinessEmptyState *emptyState() const { return emptyState_; }
    AppLoading *refreshSpinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void retranslate();
    void runRefreshAction();
    QCoro::Task<> runRefresh();

    Params params_;
    LazyWidgetList *list_;
    CollectionPanel *searchPanel_;
    FormNotice *notice_;
    QWidget *noticeGap_;
    AppTextField *search_;
    TextController *ownSearch_;
    QAction *clear_;
    QWidget *loadingRow_;
    AppLoading *loading_;
    BusinessEmptyState *errorState_;
    CollectionPanel *errorPanel_;
    FormNotice *errorNotice_;
    QPushButton *retry_;
    BusinessEmptyState *emptyState_;
    QWidget *footerRow_;
    QVBoxLayout *footerLayout_;
    QPointer<QWidget> footer_;
    QWidget *brandRow_;
    AppLoading *spinner_;
    bool refreshing_ = false;
};
