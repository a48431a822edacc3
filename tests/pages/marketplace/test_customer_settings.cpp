// The marketplace customer's profile page and the feedback page over real HTTP against the seeded demo
// (answers scripted or held where a test needs them odd or late): the profile card's name and letter,
// the name sheet and what it sends, the links and the invitation at recording facilities, the
// sign-out's order, and the feedback form's checks, sender and failures.
#include "app_fixture.h"
#include "core/localization_tables.h"
#include "fake_service.h"
#include "pages/marketplace/customer_cards.h"
#include "pages/marketplace/customer_dashboard.h"
#include "pages/marketplace/customer_main_screen.h"
#include "pages/marketplace/customer_settings_screen.h"
#include "pages/settings/feedback_screen.h"
#include "seeded_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/choice_field.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/forms/multiline_field.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/page_catalogue.h"
#include "ui/navigation/page_keys.h"
#include <platform/platform_registry.h>
#include <platform/share_sheet.h>
#include <platform/url_launcher.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

QString settingsShots() {
    const QString folder = qEnvironmentVariable("QUORVANE_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// The demo customer's shell, with recording launcher and share sheet.
struct CustomerProfileFrame {
    testing::AppFixture fx;
    QPointer<CustomerMainScreen> shell;
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();

    explicit CustomerProfileFrame(const QString &phone = SeededService::customerPhone()) : fx({1280, 800}) {
        PlatformRegistry::registerFacility<UrlLauncher>(launcher);
        PlatformRegistry::registerFacility<ShareSheet>(sheet);
        if (!phone.isEmpty() && !fx.signIn(phone))
            qFatal("the demo account could not sign in");
    }
    // The home's profile button, as a customer opens the page.
    bool open() {
        shell = new CustomerMainScreen;
        fx.navigator->push(shell);
        if (!fx.show())
            return false;
        auto *button = shell->findChild<QAbstractButton *>(QStringLiteral("customerProfileButton"));
        if (!button)
            return false;
        button->click();
        return QTest::qWaitFor([this] { return page() != nullptr; });
    }
    CustomerSettingsScreen *page() const {
        return qobject_cast<CustomerSettingsScreen *>(fx.navigator->topPage());
    }
    CustomerSettingsScreen *settingsPage() const {
        for (QWidget *shown : fx.navigator->pages())
            if (auto *settings = qobject_cast<CustomerSettingsScreen *>(shown))
                return settings;
        return nullptr;
    }
    template <typename T = QWidget>
    T *named(const QString &name) const {
        return settingsPage()->findChild<T *>(name);
    }
    void press(const char *row) const { named<QAbstractButton>(QString::fromLatin1(row))->click(); }
    DialogFrame *nameSheet() const { return settingsPage() ? settingsPage()->nameSheet() : nullptr; }
    QLineEdit *nameEdit() const {
        AppTextField *field = nameSheet()->findChild<AppTextField *>();
        return field ? field->lineEdit() : nullptr;
    }
    bool openSheet() const {
        press("customerRowName");
        return QTest::qWaitFor([this] { return nameSheet() && nameSheet()->isVisible(); });
    }
    void typeName(const QString &name) const {
        nameEdit()->selectAll();
        QTest::keyClicks(nameEdit(), name);
    }
    int profileRequests() const { return fx.service.count(QStringLiteral("/customer/profile")); }
    FeedbackScreen *feedback() const { return qobject_cast<FeedbackScreen *>(fx.navigator->topPage()); }
};

} // namespace

class TestCustomerSettings : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        AppToast::dismiss();
        PageCatalogue::add<pages::AccountRouter>(nullptr);
    }

    // The card's name and avatar letter for each form of "full_name", in both languages.
    void theCardNamesTheCustomer_data() {
        QTest::addColumn<QByteArray>("fullName");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("a name") << QByteArray(R"("hodan Cali")") << "so"
                                << "hodan Cali"
                                << "H";
        QTest::newRow("none") << QByteArray("null") << "so"
                              << "Macmiil"
                              << "M";
        QTest::newRow("none, English") << QByteArray("null") << "en"
                                       << "Customer"
                                       << "C";
        QTest::newRow("empty") << QByteArray(R"("")") << "en"
                               << ""
                               << "M";
        QTest::newRow("a number") << QByteArray("42") << "so"
                                  << "42"
                                  << "4";
    }
    void theCardNamesTheCustomer() {
        QFETCH(QByteArray, fullName);
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, letter);
        CustomerProfileFrame p;
        Json user = p.fx.auth->user();
        const Json value = Json::parse(fullName.toStdString());
        if (value.is_null())
            user.erase("full_name");
        else
            user["full_name"] = value;
        p.fx.auth->updateUser(user);
        p.fx.theme->setLanguage(language);
        QVERIFY(p.open());
        QCOMPARE(p.page()->nameLabel()->text(), name);
        QCOMPARE(p.page()->avatarLabel()->text(), letter);
        QCOMPARE(p.page()->phoneLabel()->text(), SeededService::customerPhone());
        // The page's column is as wide as it may be, centred.
        auto *card = p.named<QWidget>(QStringLiteral("customerProfileCard"));
        QTRY_COMPARE(card->width(), CustomerSettingsScreen::maxWidth);
        QVERIFY(qAbs(card->mapTo(p.page(), QPoint(card->width() / 2, 0)).x() - p.page()->width() / 2) <= 10);
    }

    // A name change from the sheet: blanks send nothing and say nothing; blanks around a name are
    // trimmed; the sheet closes, the toast thanks, and the card and the home's greeting show the name.
    void theNameSheetSendsTheTrimmedName() {
        CustomerProfileFrame p;
        QVERIFY(p.open());
        QVERIFY(p.openSheet());
        QCOMPARE(p.nameEdit()->text(), p.fx.auth->currentUser().fullName.value_or(QString()));
        if (const QString folder = settingsShots(); !folder.isEmpty())
            p.fx.grab(folder + QStringLiteral("/name-sheet"));
        p.typeName(QStringLiteral("   "));
        p.nameSheet()->defaultButton()->click();
        QTest::qWait(50);
        QCOMPARE(p.profileRequests(), 0);
        QVERIFY(testing::shownToast().isEmpty());
        QVERIFY(p.nameSheet());

        p.typeName(QStringLiteral("  Hodan Warsame "));
        QTest::keyClick(p.nameEdit(), Qt::Key_Return);
        QTRY_VERIFY(!p.nameSheet());
        QCOMPARE(p.profileRequests(), 1);
        QCOMPARE(p.fx.service.requestsTo(QStringLiteral("/customer/profile")).first().body,
                 QByteArray(R"({"full_name":"Hodan Warsame"})"));
        QCOMPARE(testing::shownToast(), QStringLiteral("Magaca waa la beddelay!"));
        QCOMPARE(p.page()->nameLabel()->text(), QStringLiteral("Hodan Warsame"));
        p.fx.navigator->pop();
        auto *greeting = p.shell->findChild<QLabel *>(QStringLiteral("customerGreetingName"));
        QTRY_COMPARE(greeting->text(), QStringLiteral("Hodan Warsame"));
    }

    // A failed change (a 201 counts as one) says so as an error and keeps the sheet and what was
    // typed, also when the sheet is closed and opened again; the session keeps its name. While it
    // runs the save button is busy and a second press sends nothing.
    void aFailedChangeKeepsWhatWasTyped() {
        CustomerProfileFrame p;
        QVERIFY(p.open());
        const QString before = p.page()->nameLabel()->text();
        auto gate = std::make_shared<fake::AnswerGate>();
        p.fx.service.once(
            "PUT", "/customer/profile",
            Response::json(201, Json{{"user", {{"id", 3}, {"full_name", "Nuur"}}}}).heldBy(gate));
        QVERIFY(p.openSheet());
        p.typeName(QStringLiteral("Nuur"));
        p.nameSheet()->defaultButton()->click();
        QTRY_VERIFY(p.nameSheet()->isBusy());
        p.nameSheet()->defaultButton()->click();
        gate->release();
        QTRY_VERIFY(!p.nameSheet()->isBusy());
        QCOMPARE(p.profileRequests(), 1);
        QCOMPARE(testing::shownToast(), QStringLiteral("Cilad ayaa dhacday! Isku day mar kale."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QVERIFY(p.nameSheet());
        QCOMPARE(p.settingsPage()->nameLabel()->text(), before);
        p.nameSheet()->cancelButton()->click();
        QTRY_VERIFY(!p.nameSheet());
        QVERIFY(p.openSheet());
        QCOMPARE(p.nameEdit()->text(), QStringLiteral("Nuur"));
    }

    // The terms and the privacy page of the product site; a link the launcher does not open says so.
    void theLegalLinksOpenAtTheLauncher() {
        CustomerProfileFrame p;
        QVERIFY(p.open());
        p.press("customerRowTerms");
        p.press("customerRowPrivacy");
        QCOMPARE(p.launcher->launched,
                 (QList<QUrl>{QUrl(AppConfig::siteUrl() + QStringLiteral("/#")),
                              QUrl(AppConfig::siteUrl() + QStringLiteral("/privacy"))}));
        QVERIFY(testing::shownToast().isEmpty());
        p.launcher->opens = false;
        p.press("customerRowPrivacy");
        QCOMPARE(testing::shownToast(), QStringLiteral("Link-ga lama furi karo."));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
    }

    // The invitation with its subject and the short-link site's download page, copied by this
    // desktop's sheet with its toast.
    void theInvitationIsShared() {
        CustomerProfileFrame p;
        QVERIFY(p.open());
        p.press("customerRowShare");
        QCOMPARE(p.sheet->shared, QStringList{customerInvitationKey()});
        QCOMPARE(p.sheet->subjects, QStringList{QStringLiteral("Quorvane App")});
        QVERIFY(p.sheet->shared.first().endsWith(AppConfig::shortLinkSite() + QStringLiteral("/apps")));
        QCOMPARE(
            testing::shownToast(),
            QStringLiteral("Casuumadda waa la koobiyeeyay. Ku dheji meesha aad rabto inaad ku wadaagto."));
    }

    // Sign-out closes the page before the service hears of it and drops the session; the preferences
    // stay (the account gate, not this page, rebuilds the page stack: the shell's frame test shows it).
    void signOutClosesThePageFirst() {
        CustomerProfileFrame p;
        const QString favourites = QStringLiteral("market_favorites_global_customer_3");
        p.fx.prefs->setValue(favourites, QStringLiteral("[{\"id\":1}]"));
        p.fx.prefs->setValue(QStringLiteral("market_favorites_global_customer_44"), QStringLiteral("[]"));
        p.fx.prefs->setValue(QStringLiteral("biometric_enabled"), true);
        const QStringList kept = p.fx.prefs->keys();
        QVERIFY(p.open());
        auto gate = std::make_shared<fake::AnswerGate>();
        p.fx.service.once("POST", "/logout",
                          Response::json(200, Json{{"message", "Logged out"}}).heldBy(gate));
        const QPointer<CustomerSettingsScreen> page = p.page();
        std::optional<bool> openWhenAsked;
        connect(&p.fx.service, &fake::FakeService::requestArrived, &p.fx.service,
                [&p, page, &openWhenAsked](int index) {
                    if (p.fx.service.requests().at(index).path == u"/logout")
                        openWhenAsked = page && p.fx.navigator->pages().contains(page.data());
                });
        p.named<QPushButton>(QStringLiteral("customerLogoutButton"))->click();
        QVERIFY(!page || !p.fx.navigator->pages().contains(page.data()));
        QTRY_VERIFY(openWhenAsked.has_value());
        QVERIFY(!*openWhenAsked);
        QVERIFY(!p.fx.auth->isSignedIn());
        gate->release();
        QTest::qWait(50); // the service's answer lands; nothing runs after it
        QCOMPARE(p.fx.service.count(QStringLiteral("/logout")), 1);
        for (const QString &key : kept)
            QVERIFY2(p.fx.prefs->value(key).has_value(), qPrintable(key));
        QCOMPARE(p.fx.prefs->text(favourites), QStringLiteral("[{\"id\":1}]"));
    }

    // ---- feedback ----

    // Opened from the profile: blanks only are refused under the field; blanks around the text go
    // out as typed with the untouched kind "Idea" as a customer's; the page thanks and closes.
    void feedbackFromTheProfile() {
        CustomerProfileFrame p;
        QVERIFY(p.open());
        p.press("customerRowFeedback");
        QTRY_VERIFY(p.feedback());
        FeedbackScreen *page = p.feedback();
        QVERIFY(page->isCustomer());
        auto *message = page->form()->multilineField(FeedbackScreen::messageField);
        message->edit()->setPlainText(QStringLiteral("  \n  "));
        page->page()->submitButton()->click();
        QTest::qWait(50);
        QCOMPARE(p.fx.service.count(QStringLiteral("/feedback")), 0);
        QCOMPARE(message->errorText(), QStringLiteral("Fadlan qor farriin."));
        message->edit()->setPlainText(QStringLiteral("  Fadlan ku dar midab cusub.  "));
        if (const QString folder = settingsShots(); !folder.isEmpty())
            p.fx.grab(folder + QStringLiteral("/feedback"));
        page->page()->submitButton()->click();
        QTRY_VERIFY(!p.feedback());
        const QList<fake::Request> sent = p.fx.service.requestsTo(QStringLiteral("/feedback"));
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent.first().hasHeader("Authorization"));
        QCOMPARE(sent.first().json().dump(),
                 (Json{{"sender_name", "Faadumo Maxamed"},
                       {"sender_phone", SeededService::customerPhone().toStdString()},
                       {"user_type", "Customer"},
                       {"feedback_type", "Idea"},
                       {"message", "  Fadlan ku dar midab cusub.  "}})
                     .dump());
        QCOMPARE(testing::shownToast(),
                 QStringLiteral("Waad ku mahadsan tahay fikirkaaga! Si guul leh ayaa loo diray."));
        QVERIFY(p.settingsPage());
    }

    // A workshop user's feedback (the settings hub's) with another kind; a failure keeps the kind and
    // the text and says the error's text, the button busy while it runs.
    void aFailedFeedbackKeepsTheInput() {
        CustomerProfileFrame p(SeededService::ownerPhone());
        auto *page = new FeedbackScreen(false);
        p.fx.navigator->push(new QWidget);
        p.fx.navigator->push(page);
        QVERIFY(p.fx.show());
        QComboBox *kind = page->form()->choiceField(FeedbackScreen::typeField)->comboBox();
        QCOMPARE(kind->currentText(), QStringLiteral("Fikrad Cusub (Idea)"));
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down); // as the user chooses the next kind
        QCOMPARE(page->chosenType(), QStringLiteral("Bug"));
        auto *message = page->form()->multilineField(FeedbackScreen::messageField);
        message->edit()->setPlainText(QStringLiteral("Qalad"));
        auto gate = std::make_shared<fake::AnswerGate>();
        p.fx.service.once("POST", "/feedback", Response::json(500, Json{{"message", "x"}}).heldBy(gate));
        page->page()->submitButton()->click();
        QTRY_VERIFY(page->form()->isSubmitting());
        QVERIFY(!page->page()->submitButton()->isEnabled() || page->page()->params().saving);
        gate->release();
        QTRY_VERIFY(!page->form()->isSubmitting());
        QVERIFY(testing::shownToast().startsWith(QStringLiteral("Cilad ayaa dhacday: ")));
        QCOMPARE(AppToast::current()->type(), ToastType::Error);
        QCOMPARE(p.feedback(), page);
        QCOMPARE(page->chosenType(), QStringLiteral("Bug"));
        QCOMPARE(message->text(), QStringLiteral("Qalad"));
        const Json body = p.fx.service.requestsTo(QStringLiteral("/feedback")).first().json();
        QCOMPARE(body.value("user_type", std::string()), std::string("Tailor"));
        QCOMPARE(body.value("feedback_type", std::string()), std::string("Bug"));
    }
};

QUORVANE_TEST(TestCustomerSettings)
#include "test_customer_settings.moc"
