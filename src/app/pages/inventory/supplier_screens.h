#pragma once

#include "core/money.h"
#include "data/inventory/supplier.h"
#include "ui/binding/watch.h"
#include "ui/async/page_scope.h"
#include "ui/lists/record_list_model.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppLoading;
class AuthProvider;
class BusinessEmptyState;
class BusinessSummary;
class DetailPageFrame;
class FormController;
class FormPage;
class ListPageShell;
class QToolButton;
class QVBoxLayout;
class SupplierProvider;
enum class BusinessTone;

// The suppliers, searched on the device over the lower-cased name and the phone as stored; each card
// with its initial, its debt badge, "Beddel" and "Tirtir iibiyaha" (one confirmation at a time). The
// list is read again on every notice of the branches. A failed read (or a failed change, until the
// next operation) shows the error with a retry in place of the cards.
class SupplierListScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierListScreen(QWidget *parent = nullptr);

    // The first user-perceived character of the trimmed name in upper case; "?" for a blank name.
    static QString initialOf(const QString &name);
    // Whether the supplier passes the search (trimmed, lower case): its lower-cased name or its phone
    // holds it; an empty query lets everyone pass.
    static bool matches(const Supplier &supplier, const QString &search);
    // A debt above 0 is the warning tone, anything else the success tone.
    static BusinessTone balanceTone(Money balance);

    ListPageShell *shell() const { return shell_; }
    RecordListModel<Supplier> *model() const { return model_; }
    bool isConfirmingDelete() const { return deleting_; }

    QCoro::Task<> fetchSuppliers();
    QCoro::Task<> confirmDelete(qint64 id);

private:
    void redraw();
    QCoro::Task<> open(QWidget *page);
    // The question, then the delete when it is confirmed, with its toast.
    QCoro::Task<> askAndDelete(qint64 id);

    Watched<SupplierProvider> suppliers_;
    RecordListModel<Supplier> *model_;
    ListPageShell *shell_;
    PageScope scope_;
    bool deleting_ = false;
};

// The form of a new supplier (none given) or of one to change: name (required), phone and address
// (sent as typed, an empty one as an empty text) and, for an owner with branches, the branch ("Laanta
// #{id}" for a chosen branch the list does not hold). Back is refused while it saves; closes with
// true after a save.
class AddEditSupplierScreen : public QWidget {
    Q_OBJECT
public:
    explicit AddEditSupplierScreen(std::optional<Supplier> supplier = std::nullopt,
                                   QWidget *parent = nullptr);

    FormController *form() const { return form_; }
    void saveSupplier();

private:
    void applyBranches();

    std::optional<Supplier> supplier_;
    std::optional<qint64> branchId_;
    FormPage *page_;
    FormController *form_ = nullptr;
    Watched<AuthProvider> auth_;
    Watched<SupplierProvider> suppliers_;
};

// One supplier's debt and statement. It shows the supplier of the holder's list with its id (the one
// it was opened with when the list no longer holds it), so a payment's new balance shows at once.
class SupplierDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierDetailScreen(Supplier supplier, QWidget *parent = nullptr);

    Supplier shown() const;
    BusinessSummary *summary() const { return summary_; }
    QWidget *statementBox() const { return rows_; }

    QCoro::Task<> loadData();
    QCoro::Task<> pay();

private:
    void redraw();

    Supplier supplier_;
    Watched<SupplierProvider> suppliers_;
    DetailPageFrame *frame_;
    QToolButton *refresh_;
    BusinessSummary *summary_;
    AppLoading *loading_;
    BusinessEmptyState *empty_;
    QWidget *rows_;
    QVBoxLayout *rowsLayout_;
    PageScope scope_;
    bool loadingFlag_ = true;
    bool loaded_ = false;
};
