// The accounts page and the new-account page, opened as the drawer opens them, against the demo.
#include "app_fixture.h"
#include "core/api_client.h"
#include "core/error_text.h"
#include "data/account/branch_provider.h"
#include "data/finance/finance_provider.h"
#include "data/settings/theme_provider.h"
#include "fake_service.h"
#include "pages/finance/financial_accounts_screen.h"
#include "pages/finance/money_movement_form.h"
#include "test_main.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/async/app_loading.h"
#include "ui/kit/app_text_field.h"
#include "ui/frames/business_controls.h"
#include "ui/lists/floating_action_button.h"
#include "ui/navigation/page_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

// Drives the accounts page, the transfer form and the new-account page with clicks and typed text,
// then checks what they show and which requests reached the fake service. Each test builds an
// AccountsFrame, which signs in by phone, opens the accounts page and waits for its first read.
// After an action the tests let the pages come to rest before checking, since reads and sends
// finish later in the event loop. Faults and one-off answers are set up after the frame is built
// and before the action that should meet them.
struct AccountsFrame {
    testing::AppFixture fx;
    // A QPointer does not own the page and turns null when the page is deleted. It is declared
    // after fx, so fx is built before it and destroyed after it.
    QPointer<FinancialAccountsScreen> page;

    explicit AccountsFrame(const QString &phone = SeededService::ownerPhone()) {
        // qFatal ends the whole run. A failed QVERIFY here would only leave the constructor, and
        // the test would go on without a page.
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        fx.navigator->push(new QWidget);
        // By its route text, as the drawer and the notifications open it.
        fx.navigator->push(PageCatalogue::make(QStringLiteral("FinancialAccountsScreen"), "Koontooyinka"));
        // The cast gives null if the route text leads to another type of page; roles() asserts
        // that it does not.
        page = qobject_cast<FinancialAccountsScreen *>(fx.navigator->topPage());
        rest();
    }
    void rest() const {
        // Idle, once the read after the first frame has run (it ends with accounts or an error).
        (void)QTest::qWaitFor([this] {
            // Not loading is not enough: before the first read starts the provider is idle too,
            // with no accounts and no error. The second half of the condition keeps the wait from
            // ending there. A timeout is not reported here, so it shows up in the checks that
            // follow.
            const FinanceProvider *finance = fx.registry->read<FinanceProvider>();
            return !finance->isLoading() && (!finance->accounts().isEmpty() || finance->errorMessage());
        });
        fx.settle();
    }
    // Names come in the order of cards() and only from cards already built, so a comparison with
    // this list also checks the order. Use listsAccount() for an account that may stand below the
    // visible part.
    QStringList shownNames() const {
        QStringList names;
        for (CollectionPanel *card : page->cards())
            if (auto *name = card->findChild<QLabel *>("account-name"))
                names << name->text();
        return names;
    }
    // Listed, whether or not its card has been built yet (cards are built once scrolled into view).
    bool listsAccount(const QString &name) const {
        // Taken once into a local, so that both iterators belong to the same list even if
        // shownAccounts() returns by value.
        const QList<FinancialAccount> listed = page->shownAccounts();
        return std::any_of(listed.cbegin(), listed.cend(),
                           [&name](const FinancialAccount &account) { return account.accountName == name; });
    }
};

} // namespace

class TestFinancialAccountsScreen : public QObject {
    Q_OBJECT
private slots:
    void search_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"Khasnadda", "EVC Plus", "Zaad", "Bangiga (xiran)"};
        // Two spaces count as no query: all four accounts stay listed.
        QTest::newRow("empty") << "so"
                               << "  " << all;
        // The account's name has no "bank" in it, so the match must come from the type's label,
        // and it ignores case.
        QTest::newRow("bank in English, by the type's label") << "en"
                                                              << "BANK" << QStringList{"Bangiga (xiran)"};
        // The same word finds nothing in Somali, because the search uses the label of the current
        // language and not the type as stored.
        QTest::newRow("bank in Somali: the label differs") << "so"
                                                           << "bank" << QStringList();
        QTest::newRow("the Somali label counts") << "so"
                                                 << "bangiga" << QStringList{"Bangiga (xiran)"};
        QTest::newRow("by number") << "so"
                                   << "5550012" << QStringList{"Zaad"};
        QTest::newRow("mobile money label in English") << "en"
                                                       << "mobile" << QStringList{"EVC Plus", "Zaad"};
    }
    void search() {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        AccountsFrame frame;
        // The language is set before typing, as the labels that the search matches depend on it.
        frame.fx.theme->setLanguage(language);
        frame.fx.settle();
        // Key events go to the field one by one, so the search runs through the same path as for a
        // user's typing.
        QTest::keyClicks(frame.page->searchField(), query);
        frame.fx.settle();
        QCOMPARE(frame.shownNames(), names);
        // The empty state must be visible exactly when no name is expected, so it may not appear
        // beside results either.
        QCOMPARE(frame.page->emptyState()->isVisible(), names.isEmpty());
    }

    void roles_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<qint64>>("readableBranches");
        QTest::newRow("owner") << SeededService::ownerPhone() << true << "so" << QList<qint64>{11, 12};
        QTest::newRow("branch manager")
            << SeededService::branchManagerPhone() << false << "so" << QList<qint64>{11};
        QTest::newRow("branch manager, English")
            << SeededService::branchManagerPhone() << false << "en" << QList<qint64>{11};
    }
    void roles() {
        QFETCH(QString, phone);
        QFETCH(bool, owner);
        QFETCH(QString, language);
        QFETCH(QList<qint64>, readableBranches);
        AccountsFrame frame(phone);
        frame.fx.theme->setLanguage(language);
        frame.fx.settle();
        QVERIFY(frame.page);
        QVERIFY(frame.page->transferButton()->isVisible());
        QVERIFY(frame.page->refreshButton()->isVisible());
        // Transfer and refresh are there for both roles, while withdrawing, adding an account and
        // depositing are the owner's alone.
        QCOMPARE(frame.page->withdrawButton()->isVisible(), owner);
        QCOMPARE(frame.page->addButton()->isVisible(), owner);
        // Must come before the deposit check: on a page without cards, "no deposit buttons" would
        // hold for a manager without proving anything.
        QVERIFY(!frame.page->cards().isEmpty());
        // findChildren also finds hidden widgets, so for a manager the deposit buttons must not
        // exist at all, not merely be hidden.
        QCOMPARE(!frame.page->findChildren<QPushButton *>("account-deposit").isEmpty(), owner);
        // The branches the session may read: the owner's all, a manager's own (as the service lets them).
        QList<qint64> read;
        for (const Branch &branch : frame.fx.registry->read<BranchProvider>()->branches())
            read.append(branch.id);
        QCOMPARE(read, readableBranches);
        // The branch badge: the branch by its name, for the owner and the branch's manager alike.
        const QString branchBadge = frame.page->findChild<CollectionPanel *>("account-2")
                                        ->findChild<BusinessBadge *>("account-branch")
                                        ->params()
                                        .label;
        QCOMPARE(branchBadge, QString("Laanta Waaberi"));
        // This label is translated, unlike the branch name above, which stays the same in both
        // languages.
        QCOMPARE(frame.page->findChild<CollectionPanel *>("account-1")
                     ->findChild<BusinessBadge *>("account-branch")
                     ->params()
                     .label,
                 language == "en" ? QString("All branches") : QString("Guud (All Branches)"));
    }

    void failedReadShowsRetry() {
        AccountsFrame frame;
        // Set after the frame is built, or the page's first read would use up this single answer.
        // The refresh gets the 500, and the retry is answered from the seeded data again.
        frame.fx.service.once("GET", "/finance/accounts", Response::json(500, Json{{"message", "x"}}));
        QTest::mouseClick(frame.page->refreshButton(), Qt::LeftButton);
        frame.rest();
        QVERIFY(frame.page->errorState()->isVisible());
        // The accounts read earlier must not stay on screen beside the error.
        QVERIFY(frame.page->cards().isEmpty());
        QTest::mouseClick(frame.page->errorState()->actionButton(), Qt::LeftButton);
        frame.rest();
        QVERIFY(!frame.page->errorState()->isVisible());
        QCOMPARE(frame.page->cards().size(), 4);
    }

    void transferFromThePage() {
        AccountsFrame frame;
        QTest::mouseClick(frame.page->transferButton(), Qt::LeftButton);
        frame.rest();
        auto *form = frame.fx.navigator->topPage()->findChild<MoneyMovementForm *>();
        QVERIFY(form);
        form->amountField()->lineEdit()->setText("10");
        // Choices are set by account id: 1 pays and 3 receives.
        form->form()->setChoice("from", 1);
        form->form()->setChoice("to", 3);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        (void)QTest::qWaitFor([&frame] { return frame.fx.navigator->topPage() == frame.page.data(); });
        frame.rest();
        const QString balance = frame.page->findChild<CollectionPanel *>("account-3")
                                    ->findChild<QLabel *>("account-balance")
                                    ->text();
        // The expected figure is the seeded 95.25 plus the 10 moved. If the form never closed or
        // the accounts were not read again, the old balance would still be here.
        QCOMPARE(balance, QString("$105.25"));
    }

    void newAccount_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("branches"); // picked in this order by their shown names
        QTest::addColumn<QByteArray>("body");      // empty: nothing is sent
        const QStringList second{"Laanta Jigjiga Yar"};
        const QStringList global{"Laanta Jigjiga Yar", "Account Guud (Global)"};
        QTest::newRow("not a number") << "12abc"
                                      << "" << second << QByteArray();
        QTest::newRow("empty") << ""
                               << "" << second << QByteArray();
        // Zero is a valid opening balance, unlike an empty field, and goes out as 0.0. The empty
        // number is sent as null, not as an empty string. The test never picks a type, so "Mobile
        // Money" is what the form starts with.
        QTest::newRow("zero, in the second branch")
            << "0"
            << "" << second
            << QByteArray(R"({"account_name":"Sanduuqa 2","account_type":"Mobile Money",)"
                          R"("account_number":null,"initial_balance":0.0,"branch_id":12})");
        // Picking a branch and then the global entry must send null again and not keep 12 from the
        // first pick.
        QTest::newRow("global picked back, empty number")
            << "25"
            << "" << global
            << QByteArray(R"({"account_name":"Sanduuqa 2","account_type":"Mobile Money",)"
                          R"("account_number":null,"initial_balance":25.0,"branch_id":null})");
        // Nothing is picked here, so the null branch comes from the entry the box starts with.
        QTest::newRow("global as offered, with a number")
            << "25"
            << "252615550099" << QStringList()
            << QByteArray(R"({"account_name":"Sanduuqa 2","account_type":"Mobile Money",)"
                          R"("account_number":"252615550099","initial_balance":25.0,"branch_id":null})");
    }
    void newAccount() {
        QFETCH(QString, balance);
        QFETCH(QString, number);
        QFETCH(QStringList, branches);
        QFETCH(QByteArray, body);
        AccountsFrame frame;
        QTest::mouseClick(frame.page->addButton(), Qt::LeftButton);
        frame.rest();
        QPointer<CreateAccountScreen> screen =
            qobject_cast<CreateAccountScreen *>(frame.fx.navigator->topPage());
        QVERIFY(screen);
        screen->form()->textField("account_name")->lineEdit()->setText("Sanduuqa 2");
        screen->form()->textField("account_number")->lineEdit()->setText(number);
        screen->form()->textField("initial_balance")->lineEdit()->setText(balance);
        QComboBox *branchBox = screen->form()->choiceField("branch_id")->comboBox();
        // The row without picks relies on this starting entry.
        QCOMPARE(branchBox->currentText(), QString("Account Guud (Global)"));
        for (const QString &branch : branches) {
            const int index = branchBox->findText(branch);
            QVERIFY2(index >= 0, qPrintable(branch));
            branchBox->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so it is emitted by hand to stand for one.
            emit branchBox->activated(index);
        }
        QTest::mouseClick(screen->formPage()->submitButton(), Qt::LeftButton);
        // rest() watches the provider's reads; the wait after it watches the page itself, which
        // ends either deleted, when the account was made, or open and no longer submitting.
        frame.rest();
        (void)QTest::qWaitFor([&] { return !screen || !screen->isSubmitting(); });
        frame.fx.settle();
        QList<QByteArray> sent;
        // The accounts are read from the same path, so the method must be compared too.
        for (const fake::Request &request : frame.fx.service.requests())
            if (request.method == "POST" && request.path == "/finance/accounts")
                sent << request.body;
        if (body.isEmpty()) {
            QVERIFY(sent.isEmpty());
            QVERIFY(screen);
            // Both refused rows fail on the balance, so the reason must stand at that field, with
            // the page still open.
            QVERIFY(!screen->form()->textField("initial_balance")->errorText().isEmpty());
            return;
        }
        // Comparing whole lists checks that exactly one request went out and that its body matches
        // byte for byte, key order included.
        QCOMPARE(sent, QList<QByteArray>{body});
        // The pointer is null once the page has closed and been deleted.
        QVERIFY(!screen);
        // Uses the list and not the cards, as the card of a fifth account may not be built yet.
        QVERIFY(frame.listsAccount(QStringLiteral("Sanduuqa 2")));
    }

    // A create that the service applied and then answered with a server error, or whose answer was
    // dropped, may have made the account: the page says that the outcome is unknown, the accounts are
    // read again, and the same form sent again carries the same key, so the account is made once.
    void createWithAnUnknownOutcome_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("applied, then a server error") << "500";
        QTest::newRow("applied, the answer dropped") << "drop";
    }
    void createWithAnUnknownOutcome() {
        QFETCH(QString, fault);
        AccountsFrame frame;
        // The plan holds a single fault, so the first send meets it and the second gets a normal
        // answer.
        const Json plan{{"method", "POST"}, {"path", "/finance/accounts"}, {"faults", {fault.toStdString()}}};
        QVERIFY(!testing::run(ApiClient::post("/demo/answer-faults", plan)).error);
        QTest::mouseClick(frame.page->addButton(), Qt::LeftButton);
        frame.rest();
        QPointer<CreateAccountScreen> screen =
            qobject_cast<CreateAccountScreen *>(frame.fx.navigator->topPage());
        QVERIFY(screen);
        screen->form()->textField("account_name")->lineEdit()->setText("Sanduuqa 2");
        screen->form()->textField("initial_balance")->lineEdit()->setText("25");
        // Counts in the provider's list and not in the service, so it rises only after the
        // accounts have been read again.
        const auto made = [&frame] {
            int count = 0;
            for (const FinancialAccount &account : frame.fx.registry->read<FinanceProvider>()->accounts())
                count += account.accountName == u"Sanduuqa 2" ? 1 : 0;
            return count;
        };
        // Counts sends alone; the reads of the same path would otherwise be included.
        const auto sent = [&frame] {
            int count = 0;
            for (const fake::Request &request : frame.fx.service.requestsTo("/finance/accounts"))
                count += request.method == "POST" ? 1 : 0;
            return count;
        };

        QTest::mouseClick(screen->formPage()->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return screen && !screen->isSubmitting(); }));
        frame.rest();
        QCOMPARE(sent(), 1);
        QVERIFY(screen); // still open: nothing says it was made
        QVERIFY(AppToast::current());
        QCOMPARE(AppToast::current()->message(), moneyOutcomeUnknownText());
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(made(), 1); // read again: the service made it

        // No field is touched between the two clicks, so this is the same form sent again. Sends
        // go from 1 to 2 while the accounts of that name stay at 1.
        QTest::mouseClick(screen->formPage()->submitButton(), Qt::LeftButton);
        // This time success is the page being deleted, so the wait is for the null pointer and not
        // for the end of submitting.
        QVERIFY(QTest::qWaitFor([&] { return !screen; }));
        frame.rest();
        QCOMPARE(sent(), 2);
        QCOMPARE(made(), 1);
        QVERIFY(frame.listsAccount(QStringLiteral("Sanduuqa 2")));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so moc's output for it has to be included here,
// after the class.
QUORVANE_TEST(TestFinancialAccountsScreen)
#include "test_financial_accounts_screen.moc"
