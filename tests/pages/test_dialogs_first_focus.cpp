// Every dialog and sheet of the shared pieces and of the pages that had opened on "cancel", shown in
// the frame the program builds against the seeded demo: each opens with the keyboard on its first
// field, or without one on its default button, except a destructive question, which opens on its
// "no"; Enter there runs the default action.
#include "app_fixture.h"
#include "pages/settings/tax_rates_screen.h"
#include "pages/sms/sms_customer_picker.h"
#include "pages/sms/sms_dashboard_screen.h"
#include "pages/sms/sms_sender_request_dialog.h"
#include "test_main.h"
#include "ui/dialogs/account_payment_dialog.h"
#include "ui/dialogs/app_dialog.h"
#include "ui/navigation/navigator.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using fake::SeededService;

namespace {

struct FirstFocusFrame {
    testing::AppFixture fx;
    FirstFocusFrame() {
        if (!fx.show() || !fx.signIn(SeededService::ownerPhone()))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        fx.settle();
    }
};

// Opens one dialog or sheet over the frame's navigator.
using FirstFocusOpener = std::function<void(FirstFocusFrame &)>;

QCoro::Task<AccountPaymentEnd> keepPaymentOpen(AccountPayment) { co_return AccountPaymentEnd::stays(); }

QCoro::Task<> noRemovalWork() { co_return; }

const QHash<QString, FirstFocusOpener> &firstFocusOpeners() {
    static const QHash<QString, FirstFocusOpener> table{
        {"question", [](FirstFocusFrame &f) {
             (void)AppDialog::confirm(f.fx.navigator, "Dir?", "Fariinta ma la diraa?", "Haa, Dir", "Maya");
         }},
        {"removal", [](FirstFocusFrame &f) {
             (void)AppDialog::confirmRemoval(f.fx.navigator, "Tirtir", "Ma hubtaa?", "Haa, Tirtir", "Maya");
         }},
        {"removal that runs", [](FirstFocusFrame &f) {
             (void)AppDialog::confirmAndRun(f.fx.navigator, "Tirtir", "Ma hubtaa?", "Haa, Tirtir", "Maya",
                                            [] { return noRemovalWork(); }, true);
         }},
        {"money dialog", [](FirstFocusFrame &f) {
             AccountPaymentDialog::Params params;
             params.title = QStringLiteral("Bixi");
             params.amountLabel = QStringLiteral("Lacagta");
             params.confirmText = QStringLiteral("Bixi");
             params.noteLabel = QStringLiteral("Faahfaahin");
             AccountPaymentDialog::open(f.fx.navigator->topPage(), params,
                                        [](AccountPayment p) { return keepPaymentOpen(p); });
         }},
        {"sender name", [](FirstFocusFrame &f) { (void)SmsSenderRequestDialog::open(f.fx.navigator); }},
        {"customer picker", [](FirstFocusFrame &f) {
             (void)DialogFrame::show(f.fx.navigator,
                                     new SmsCustomerPickerDialog(f.fx.auth, std::nullopt, QStringList{}));
         }},
        {"tax rate", [](FirstFocusFrame &f) {
             auto *screen = new TaxRatesScreen;
             f.fx.navigator->push(screen);
             f.fx.settle();
             screen->showAddEditTaxDialog();
         }},
        {"bundle checkout", [](FirstFocusFrame &f) {
             f.fx.navigator->push(
                 PageCatalogue::make(QStringLiteral("SmsDashboardScreen"), QStringLiteral("Xarunta SMS")));
             auto *page = qobject_cast<SmsDashboardScreen *>(f.fx.navigator->topPage());
             page->setCurrentTab(SmsDashboardScreen::packagesTab);
             (void)QTest::qWaitFor([page] {
                 return !page->tabContent(2)->findChildren<QPushButton *>("sms-buy-package").isEmpty();
             });
             page->tabContent(2)->findChildren<QPushButton *>("sms-buy-package").first()->click();
         }},
    };
    return table;
}

// Whether the widget named `name` within `top` holds (or is) the focus.
bool holdsFocus(QWidget *top, const QString &name) {
    for (QWidget *w = QApplication::focusWidget(); w && w != top->parentWidget(); w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

} // namespace

class TestDialogsFirstFocus : public QObject {
    Q_OBJECT
private slots:
    void opensOnItsFirstField_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus"); // the named widget holding the focus; "field": any field
        QTest::newRow("question") << "question" << "confirmButton";
        QTest::newRow("removal") << "removal" << "cancelButton";
        QTest::newRow("removal that runs") << "removal that runs" << "cancelButton";
        QTest::newRow("money dialog") << "money dialog" << "amountField";
        QTest::newRow("sender name") << "sender name" << "sms-sender-name";
        QTest::newRow("customer picker") << "customer picker" << "sms-customer-search";
        QTest::newRow("tax rate") << "tax rate" << "nameField";
        QTest::newRow("bundle checkout") << "bundle checkout" << "field";
        QCOMPARE(firstFocusOpeners().size(), 8); // every entry above has its row
    }
    void opensOnItsFirstField() {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        FirstFocusFrame f;
        const int before = f.fx.navigator->routeCount();
        firstFocusOpeners().value(dialog)(f);
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topRoute().isModal(); }));
        f.fx.settle();
        QVERIFY(f.fx.navigator->routeCount() > before);
        QWidget *top = f.fx.navigator->topPage();
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(top->isAncestorOf(focused), qPrintable(focused->objectName()));
        if (focus == "field") {
            QVERIFY2(!qobject_cast<QAbstractButton *>(focused), qPrintable(focused->objectName()));
        } else {
            QVERIFY2(holdsFocus(top, focus), qPrintable(focused->objectName()));
        }
        // Enter right away never cancels: a dialog that opens on a field or its default button stays
        // or acts; one that opens on "no" closes without acting.
        if (focus != "cancelButton" && focus != "confirmButton") {
            QTest::keyClick(f.fx.window->windowHandle(), Qt::Key_Return);
            f.fx.settle();
            QCOMPARE(f.fx.navigator->topPage(), top);
        }
    }

    // Enter in the checkout's phone field pays (the checks run: the missing branch or account shows).
    void enterInTheCheckoutsPhoneFieldPays() {
        FirstFocusFrame f;
        firstFocusOpeners().value("bundle checkout")(f);
        QVERIFY(QTest::qWaitFor([&] { return f.fx.navigator->topRoute().isModal(); }));
        f.fx.settle();
        QWidget *sheet = f.fx.navigator->topPage();
        auto *pay = sheet->findChild<QPushButton *>("sms-pay-button");
        QVERIFY(pay);
        QVERIFY(pay->isDefault());
        QVERIFY(QTest::qWaitFor([pay] { return pay->isEnabled(); })); // the accounts have loaded
        auto *phone = sheet->findChild<QWidget *>("sms-pay-phone")->findChild<QLineEdit *>();
        QVERIFY(phone);
        phone->setFocus(Qt::TabFocusReason);
        bool pressed = false;
        connect(pay, &QPushButton::clicked, this, [&pressed] { pressed = true; });
        QTest::keyClick(f.fx.window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(pressed);
    }
};

QUORVANE_TEST(TestDialogsFirstFocus)
#include "test_dialogs_first_focus.moc"
