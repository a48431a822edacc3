#pragma once

#include "core/workflow_service.h"
#include "data/orders/order_batch.h"
#include "ui/binding/watch.h"
#include "ui/kit/card_column.h"
#include "ui/async/page_scope.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppLoading;
class AuthProvider;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class PageAppBar;

// Orders of several customers entered one after the other and saved one by one. The batch is kept by
// the data layer (OrderBatch), written after every change, with each order's photos prepared into a folder
// of its own under the application's data folder, so that it survives leaving the page, signing out
// and a restart. Each order is saved as a workflow operation under its own operation id: an order
// whose answer was lost stays locked and is only ever sent again unchanged, with the same id, until
// the service confirms or definitely rejects it.
class BatchOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static const QString uncertainText; // the error of an entry whose send was not confirmed

    explicit BatchOrdersScreen(QWidget *parent = nullptr);
    ~BatchOrdersScreen() override;

    // The folder under which the entries' photo folders are made (the application's data folder).
    static QString photoRoot();

    const QList<OrderBatchEntry> &entries() const { return entries_; }
    const QString &batchId() const { return batch_; }
    const QString &key() const { return key_; }
    bool isLoading() const { return loading_; }
    bool isSending() const { return sending_; }
    // True while the photos of an edited entry are being prepared (the entry is locked, nothing sent).
    bool isPreparing() const { return !preparing_.isEmpty(); }
    const std::optional<QString> &loadError() const { return loadError_; }
    int savedCount() const;
    // The photo folder of the entry at `index`; nullopt when its ids cannot name a folder.
    std::optional<QString> photoFolderOf(int index) const;

    PageAppBar *appBar() const { return bar_; }
    QToolButton *newBatchButton() const { return newBatch_; }
    QLabel *loadErrorLabel() const { return notice_; }
    QLabel *sectionTitle() const { return sectionTitle_; }
    QPushButton *chooseButton() const { return choose_; }
    QPushButton *saveButton() const;
    // The parts of the card of the entry at `index`.
    QWidget *card(int index) const;
    QLabel *statusLine(int index) const;
    QLabel *draftLine(int index) const;
    QLabel *errorLine(int index) const;
    QPushButton *editButton(int index) const;
    QPushButton *receiptButton(int index) const;
    QPushButton *removeButton(int index) const;

    QCoro::Task<> choose();
    QCoro::Task<> edit(int index);
    void remove(int index);
    void startNewBatch();
    QCoro::Task<> submit();
    void openReceipt(int index);

private:
    struct EntryCard;

    void load();
    // Writes the batch under its key; throws when the store does not confirm the write.
    void persist();
    // Reports a failure: an entry's own problem in its words, any other in `report` (a source text
    // that shows the failure's text in {v0}).
    void reportFailure(const std::exception &failure, const QString &report);
    int indexOf(const QString &operationId) const;
    // True for an entry that may be edited or removed: neither saved, awaiting its answer, nor having
    // its photos prepared.
    bool isEditable(int index) const;
    QCoro::Task<std::optional<Json>> readyToSend(QString operationId);
    // Writes the batch; reports a failed write in `report` and returns false.
    bool persistOrReport(const QString &report);
    void rebuildCards();
    void refresh();

    Watched<AuthProvider> auth_;
    QList<OrderBatchEntry> entries_;
    QString batch_;
    QString key_;
    bool loading_ = true;
    bool sending_ = false;
    std::optional<QString> loadError_;
    // Operation ids of the entries whose edited draft is having its photos prepared.
    QSet<QString> preparing_;

    PageAppBar *bar_;
    QToolButton *newBatch_;
    QScrollArea *scroll_;
    AppLoading *loadingIndicator_;
    QWidget *body_;
    QLabel *notice_;
    QFrame *section_;
    QLabel *sectionTitle_;
    QPushButton *choose_;
    kit::CardColumn<EntryCard> cards_;
    QWidget *bottom_;
    AppLoading *sendingIndicator_;
    AppButton *save_;
    // Last: the page's awaits end before any widget or state of the page is destroyed.
    PageScope scope_;
};
