#pragma once

#include "data/customers/measurement.h"
#include "ui/kit/kit_controllers.h"
#include "ui/watch.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class FloatingActionButton;
class FormController;
class MeasurementProvider;
class QToolButton;
class SettingsAppBar;
class SettingsFormPage;
class SettingsListBody;

// The measurement types of one set, searched by data key or display name as the user types, each
// with its edit and delete actions (a deletion asks first, runs one at a time, takes the type off the
// list at once and puts it back when the service refuses). Shows what MeasurementProvider holds for
// the set; reads the types afresh after its first frame and on refresh.
class MeasurementTypeListScreen : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementTypeListScreen(MeasurementSet set, QWidget *parent = nullptr);

    const MeasurementSet &set() const { return set_; }
    SettingsAppBar *appBar() const { return appBar_; }
    SettingsListBody *body() const { return body_; }
    FloatingActionButton *addButton() const { return add_; }
    QToolButton *refreshButton() const { return refreshButton_; }
    bool isFirstLoad() const { return firstLoad_; }
    // The types the list shows for the search typed, in the holder's order.
    QList<MeasurementType> shownTypes() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    QCoro::Task<> reload();
    QCoro::Task<> deleteType(MeasurementType type);
    void openForm(std::optional<MeasurementType> type);
    QWidget *cardOf(const MeasurementType &type);

    MeasurementSet set_;
    Watched<MeasurementProvider> measurements_;
    TextController search_;
    SettingsAppBar *appBar_;
    QToolButton *refreshButton_;
    SettingsListBody *body_;
    FloatingActionButton *add_;
    bool firstLoad_ = true;
    bool deleting_ = false;
    bool started_ = false;
};

// The form that creates a measurement type in a set (no type given) or edits one: the data key, which
// takes only lower-case letters, digits and "_", and the display name. Saves through
// MeasurementProvider and closes with the result true when saved; from the first save on, the
// service's messages show under their fields.
class AddEditMeasurementTypeScreen : public QWidget {
    Q_OBJECT
public:
    AddEditMeasurementTypeScreen(MeasurementSet set, std::optional<MeasurementType> type = std::nullopt,
                                 QWidget *parent = nullptr);

    bool isEditing() const { return type_.has_value(); }
    SettingsFormPage *formPage() const { return page_; }
    FormController *form() const { return form_; }

    // The data key as it is sent: lower-cased, every blank turned into "_".
    static QString dataKeyOf(const QString &typed);

private:
    void refresh();
    QCoro::Task<> save();

    MeasurementSet set_;
    std::optional<MeasurementType> type_;
    SettingsFormPage *page_;
    FormController *form_;
    Watched<MeasurementProvider> measurements_;
    bool saving_ = false;
    bool submitted_ = false;
    QString error_;
};
