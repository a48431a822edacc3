#pragma once

#include "data/customers/measurement.h"
#include "pages/customers/measurement_form_page.h"
#include "ui/binding/watch.h"
#include "ui/lists/catalogue_list_page.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class MeasurementProvider;

// The measurement types of one set, searched by data key or display name as the user types, each
// with its edit and delete actions (a deletion asks first, runs one at a time, takes the type off the
// list at once and puts it back when the service refuses). Shows what MeasurementProvider holds for
// the set; reads the types afresh after its first frame and on refresh.
class MeasurementTypeListScreen : public CatalogueListPage {
    Q_OBJECT
public:
    explicit MeasurementTypeListScreen(MeasurementSet set, QWidget *parent = nullptr);

    const MeasurementSet &set() const { return set_; }
    // The types the list shows for the search typed, in the holder's order.
    QList<MeasurementType> shownTypes() const;

private:
    void redraw() override;
    QCoro::Task<> fetch() override;
    void addRecord() override { openForm(std::nullopt); }
    QCoro::Task<> deleteType(const MeasurementType &type);
    void openForm(std::optional<MeasurementType> type);
    QWidget *cardOf(const MeasurementType &type);

    MeasurementSet set_;
    Watched<MeasurementProvider> measurements_;
};

// The form that creates a measurement type in a set (no type given) or edits one: the data key, which
// takes only lower-case letters, digits and "_", and the display name. Saves through
// MeasurementProvider and closes with the result true when saved; from the first save on, the
// service's messages show under their fields.
class AddEditMeasurementTypeScreen : public MeasurementFormPage {
    Q_OBJECT
public:
    AddEditMeasurementTypeScreen(MeasurementSet set, std::optional<MeasurementType> type = std::nullopt,
                                 QWidget *parent = nullptr);

    // The data key as it is sent: lower-cased, every blank turned into "_".
    static QString dataKeyOf(const QString &typed);

protected:
    QCoro::Task<WriteOutcome> send(MeasurementProvider &provider) override;

private:
    MeasurementSet set_;
    std::optional<MeasurementType> type_;
};
