#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class FormController;
class FormPage;

// Feedback to the service from a workshop user (the settings hub's) or a marketplace customer: the
// kind ("Idea" until another is chosen) and a message of up to six lines, sent as typed to the public
// feedback endpoint with the sender read from the session at the moment of sending. A send thanks
// and closes the page; a failure says so with the error's text and keeps what was chosen and typed.
class FeedbackScreen : public QWidget {
    Q_OBJECT
public:
    static const QString typeField;    // "feedback_type"
    static const QString messageField; // "message"
    // The kinds in their order: the wire value and the label (a source text).
    struct Kind {
        QString value;
        QString label;
    };
    static const QList<Kind> &kinds();

    explicit FeedbackScreen(bool isCustomer, QWidget *parent = nullptr);

    bool isCustomer() const { return isCustomer_; }
    FormController *form() const { return form_; }
    FormPage *page() const { return page_; }
    // The kind's wire value as chosen now.
    QString chosenType() const;

private:
    void retranslate();
    void submit();

    bool isCustomer_;
    FormPage *page_;
    FormController *form_;
};
