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

// The business's measurement sets, searched by name as the user types, with a card per set that
// opens the set's types, and its edit and delete actions (a deletion asks first, runs one at a time,
// takes the set off the list at once and puts it back when the service refuses). Shows what
// MeasurementProvider holds; reads the sets afresh after its first frame and on refresh.
class MeasurementSetListScreen : public CatalogueListPage {
    Q_OBJECT
public:
    explicit MeasurementSetListScreen(QWidget *parent = nullptr);

    // The sets the list shows for the search typed, in the holder's order.
    QList<MeasurementSet> shownSets() const;

private:
    void redraw() override;
    QCoro::Task<> fetch() override;
    void addRecord() override { openForm(std::nullopt); }
    QCoro::Task<> deleteSet(const MeasurementSet &set);
    void openForm(std::optional<MeasurementSet> set);
    QWidget *cardOf(const MeasurementSet &set);

    Watched<MeasurementProvider> measurements_;
};

// The form that creates a measurement set (no set given) or renames one. Saves through
// MeasurementProvider and closes with the result true when saved; from the first save on, the
// service's message for "name" shows under the field.
class AddEditMeasurementSetScreen : public MeasurementFormPage {
    Q_OBJECT
public:
    explicit AddEditMeasurementSetScreen(std::optional<MeasurementSet> set = std::nullopt,
                                         QWidget *parent = nullptr);

protected:
    QCoro::Task<WriteOutcome> send(MeasurementProvider &provider) override;

private:
    std::optional<MeasurementSet> set_;
};
