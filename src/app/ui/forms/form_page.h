#pragma once

#include "core/json_fwd.h"
#include "core/optional_json.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppButton;
class FormKey;
class FormSection;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class PageAppBar;

// The page of an add or edit form: a PageAppBar with the title and a back button over a body that
// scrolls with 16 of padding: a FormSection with the title (or a section title and subtitle of its
// own) and the icon around the fields (full width, 20 apart), the optional error text (translated
// here, in the error colour, announced to screen readers), 24 of space, the submit button (busy while
// `saving`) and the brand footer. The fields are validated only when the page asks `formKey`. While
// `saving`, back does not close the page. Enter in a one-line field sends the form, as the submit
// button does. FormController (ui/forms) drives one for a record.
class FormPage : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QIcon icon{};
        FormKey *formKey = nullptr; // owned by the page; attached to the form here
        QList<QWidget *> fields{};  // the page takes them over
        std::function<void()> onSubmit{};
        bool saving = false;
        QString submitLabel{};
        QString errorText{};       // empty: none
        QString sectionTitle{};    // empty: the title
        QString sectionSubtitle{}; // empty: none
    };
    static constexpr int fieldGap = 20;

    explicit FormPage(Params params, QWidget *parent = nullptr);
    // A page with `icon` and a form key of its own that fills the whole of `screen`, without margins.
    static FormPage *fillScreen(QWidget *screen, QIcon icon);

    void setParams(Params params);
    const Params &params() const { return params_; }
    // The title, the section's title and its subtitle as source texts: the page shows them through
    // appText, again on each change of language (an empty one as in Params).
    void setSourceTitles(QString title, QString sectionTitle = {}, QString sectionSubtitle = {});
    // The answer of the page's back guard while saving: false.
    bool mayClose() const { return !params_.saving; }
    // Whether the form holds changes the user made (its FormController tells): back and the app bar's
    // arrow then ask "stay / discard" before the page goes; an unchanged page goes at once.
    void setChangeCheck(std::function<bool()> check) { changeCheck_ = std::move(check); }
    bool hasChanges() const { return changeCheck_ && changeCheck_(); }

    PageAppBar *appBar() const { return appBar_; }
    FormSection *section() const { return section_; }
    QWidget *form() const { return form_; }
    QLabel *errorLabel() const { return error_; }
    AppButton *submitButton() const { return submit_; }
    QScrollArea *scrollArea() const { return scroll_; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void translateTitles();
    void installGuard();

    Params params_;
    QStringList sourceTitles_; // title, section title, section subtitle; empty: as given in Params
    PageAppBar *appBar_;
    QScrollArea *scroll_;
    QWidget *form_;
    FormSection *section_;
    QWidget *fieldsBox_;
    QVBoxLayout *fieldsLayout_;
    QList<QPointer<QWidget>> fields_;
    QWidget *errorGap_;
    QLabel *error_;
    AppButton *submit_;
    QPointer<QWidget> guardedPage_;
    std::function<bool()> changeCheck_;
};

// The service's validation message for one field, translated: nothing without a field-error map or
// an entry for the field; a list gives its first element (nothing when empty); any other value its
// text. Pages pass the "errors" map of a rejected request (422).
std::optional<QString> serviceFieldError(const QObject *context, const OptionalJson &errors,
                                         const QString &field);
