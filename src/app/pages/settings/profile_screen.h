#pragma once

#include "ui/binding/watch.h"

#include <QStringList>
#include <QWidget>

#include <QCoroTask>

class AccountSurface;
class AuthProvider;
class FormController;
class FormPage;

// The signed-in workshop user's business profile: the sign-in phone (shown, never sent), the
// business's name, the owner's name and the clothes the workshop sews, filled once from the session's
// user record and saved as typed through the account's profile call. The service's messages for the
// three fields stay under them until the next account call.
class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    static const QString phoneField;    // "owner_phone"
    static const QString businessField; // "business_name"
    static const QString ownerField;    // "owner_name"
    static const QString focusField;    // "gender_focus"
    // The business types' wire values; their places are the choices' ids.
    static const QStringList focusValues;

    explicit ProfileScreen(QWidget *parent = nullptr);

    FormController *form() const { return form_; }
    FormPage *formPage() const { return page_; }
    AccountSurface *surface() const { return surface_; }
    // The chosen type's wire value, empty while none is chosen.
    QString chosenFocus() const;

private:
    void fill();
    void refresh();
    void submitForm();

    Watched<AuthProvider> auth_;
    AccountSurface *surface_;
    FormPage *page_;
    FormController *form_;
};
