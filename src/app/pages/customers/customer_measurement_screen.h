#pragma once

#include "data/write_outcome.h"
#include "ui/binding/watch.h"
#include "ui/forms/button_form_host.h"
#include "ui/async/page_scope.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppButton;
class AppChoiceField;
class AppLoading;
class AppTextField;
class BusinessEmptyState;
class FormController;
class MeasurementProvider;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class PageAppBar;
struct MeasurementValue;

// The page on which one customer's body measurements are recorded: the user picks a measurement
// set, the page shows one input per type of that set, filled with the customer's stored values, and
// saving sends the non-empty values (trimmed) through MeasurementProvider. Inputs are brought in line
// with the holder on each redraw, so that what the user typed survives a change of set and back and a
// stored value never overwrites it. The service's field errors ("measurements.<i>.value") show under
// the input whose value was sent at position i. While the customer's stored values could not be read,
// the page says so with a retry and keeps its save back, so that a save never replaces the stored
// values with a partial set. The holder's types and values fill inputs only when they answer this
// page's own loads: what another page (one closed a moment ago, say) left in the holder never shows
// here and is never sent. The picker and the inputs are the fields of one form (FormController): the
// inputs are added, taken out and reordered there as the set's types change; the page is its host.
class CustomerMeasurementScreen : public QWidget, public ButtonFormHost {
    Q_OBJECT
public:
    CustomerMeasurementScreen(qint64 customerId, QString customerName, QWidget *parent = nullptr);

    qint64 customerId() const { return customerId_; }

    PageAppBar *appBar() const { return appBar_; }
    AppChoiceField *setPicker() const { return picker_; }
    // The value input of a type, while it exists.
    AppTextField *valueInput(qint64 typeId) const;
    // The type ids of the inputs shown, top to bottom.
    QList<qint64> shownTypeIds() const;
    AppLoading *loadingIndicator() const { return loading_; }
    // The centred text of the value area (error, "choose a set", "no types"), and the stored values'
    // failure with its retry.
    QLabel *valueMessage() const { return message_; }
    BusinessEmptyState *valuesFailedState() const { return valuesFailed_; }
    QLabel *generalError() const { return generalError_; }
    AppButton *saveButton() const { return save_; }
    FormController *form() const { return form_; }

    // FormHost: the picker stays above the value area; the inputs go into the value area in order.
    QWidget *formWidget() override { return this; }
    void setFields(const QList<QWidget *> &fields) override;
    // The general error, shown as given (the service's text).
    void setErrorText(const QString &text) override;
    void reveal(QWidget *field) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void leave();
    void refresh();
    void prepareInputs(const MeasurementProvider &provider);
    void placeInputs(const QList<qint64> &order);
    // The type ids of the inputs, in the form's order.
    QList<qint64> inputTypeIds() const;
    void chooseSet(qint64 setId);
    void retryValues();
    void save();
    QCoro::Task<WriteOutcome> sendValues(QList<MeasurementValue> values);
    WriteOutcome shownFailure() const;
    // The holder's types / customer values are those of this page's latest load of them.
    bool ownsTypes(const MeasurementProvider &provider) const;
    bool ownsValues(const MeasurementProvider &provider) const;

    qint64 customerId_;
    QString customerName_;
    bool signedIn_ = false; // a session was open when the page opened
    std::optional<qint64> chosenSetId_;
    QHash<qint64, QString> keptTexts_; // the texts of inputs of another set
    QList<qint64> lastSentTypeIds_;
    WriteOutcome failed_;                // how this page's last save failed (dropped: it did not fail)
    std::optional<quint64> typesAsked_;  // the holder's types generation of this page's latest types load
    std::optional<quint64> valuesAsked_; // the same for the customer values
    bool guarded_ = false;
    QList<QPointer<QWidget>> placedInputs_;

    Watched<MeasurementProvider> measurements_;
    PageAppBar *appBar_;
    AppChoiceField *picker_;
    AppLoading *loading_;
    QLabel *message_;
    BusinessEmptyState *valuesFailed_;
    QVBoxLayout *column_;
    QScrollArea *inputsArea_;
    QVBoxLayout *inputsLayout_;
    QLabel *generalError_;
    AppButton *save_;
    FormController *form_ = nullptr;
    PageScope scope_;
};
