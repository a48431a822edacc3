// The settings hub: which entries each role finds, by section and by a search in either language, the
// language and appearance rows, the biometric switch over a scripted facility, and the owner's
// request to delete the account and to take it back, at the demo service.
#include "app_fixture.h"
#include "fake_service.h"
#include "pages/settings/settings_screen.h"
#include "pages/settings/tax_rates_screen.h"
#include "platform/local_auth.h"
#include "settings_hub.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/navigation/page_catalogue.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using fake::Json;
using fake::Response;
using fake::SeededService;

namespace {

struct HubFrame {
    testing::AppFixture fx;
    QPointer<SettingsScreen> page;

    explicit HubFrame(const QString &phone = SeededService::ownerPhone(),
                      const std::function<void(HubFrame &)> &beforeOpening = {}) {
        if (!fx.show() || !fx.signIn(phone))
            qFatal("cannot sign in");
        if (beforeOpening)
            beforeOpening(*this);
        fx.navigator->push(new QWidget);
        fx.navigator->push(PageCatalogue::make(QStringLiteral("SettingsScreen"), QStringLiteral("Dejinta")));
        page = qobject_cast<SettingsScreen *>(fx.navigator->topPage());
        fx.settle();
    }
    QStringList headings() const {
        QStringList texts;
        for (QLabel *label : page->sectionHeadings())
            texts.append(label->text());
        return texts;
    }
    // The rows' titles as a button draws them: "&&" is one "&", a single "&" marks a shortcut key.
    QStringList titles() const {
        QStringList texts;
        for (QPushButton *row : page->entryRows()) {
            const QString text = row->text();
            QString shown;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == QLatin1Char('&'))
                    ++i; // the mark itself is not drawn; "&&" draws the second "&"
                if (i < text.size())
                    shown.append(text[i]);
            }
            texts.append(shown);
        }
        return texts;
    }
    void search(const QString &text) {
        page->searchField()->clear();
        QTest::keyClicks(page->searchField(), text);
        fx.settle();
    }
};

// How light an icon's drawn strokes are (0 black … 255 white), from its opaque pixels.
int inkLightness(const QIcon &icon) {
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200) {
                sum += pixel.lightness();
                ++count;
            }
        }
    return count ? static_cast<int>(sum / count) : -1;
}

QStringList titlesOf(const QList<SettingsSection> &sections, const QString &language) {
    QStringList titles;
    for (const SettingsSection &section : sections)
        for (const SettingsEntry &entry : section.entries)
            titles.append(language == "en" ? entry.titleEn : entry.titleSo);
    return titles;
}

QStringList namesOf(const QList<SettingsSection> &sections) {
    QStringList names;
    for (const SettingsSection &section : sections)
        names.append(section.name);
    return names;
}

} // namespace

class TestSettingsHub : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppToast::dismiss(); }

    // One table of role, language and search: the sections in order of first occurrence and the titles
    // in table order, both languages searched whatever is shown, the search lower-cased, not trimmed.
    void entriesByRoleAndSearch_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QStringList>("titles");
        const QStringList fourSections{"Business", "Staff", "Orders & stock", "Help"};
        const QStringList fourTitles{"Profile", "Staff pay", "Products", "Feedback"};
        for (const char *role : {"tailor", "cutter", "finisher", "branch_manager", "admin", "Owner", ""})
            QTest::newRow(role) << role << "en"
                                << "" << fourSections << fourTitles;
        QTest::newRow("owner, everything")
            << "owner"
            << "en"
            << "" << QStringList{"Business", "Orders & stock", "Staff", "Help"}
            << QStringList{"Profile",  "Branches",         "Tax rates", "Labor rates", "Stock categories",
                           "Products", "Measurement sets", "Staff pay", "Payroll",     "Feedback"};
        QTest::newRow("owner, pay in Somali") << "owner"
                                              << "so"
                                              << "pay" << QStringList{"Shaqaale"}
                                              << QStringList{"Mushaharka & Biilasha", "Mushaarka Billaha ah"};
        QTest::newRow("tailor, pay in Somali")
            << "tailor"
            << "so"
            << "PAY" << QStringList{"Shaqaale"} << QStringList{"Mushaharka & Biilasha"};
        QTest::newRow("owner, rates") << "owner"
                                      << "en"
                                      << "rates" << QStringList{"Business", "Orders & stock"}
                                      << QStringList{"Tax rates", "Labor rates"};
        QTest::newRow("trailing blank") << "owner"
                                        << "en"
                                        << "rates " << QStringList{} << QStringList{};
        QTest::newRow("section and blank") << "owner"
                                           << "so"
                                           << "ganacsi business" << QStringList{"Ganacsi"}
                                           << QStringList{"Profile", "Maaree Laamaha", "Maaree Canshuuraha"};
    }
    void entriesByRoleAndSearch() {
        QFETCH(QString, role);
        QFETCH(QString, language);
        QFETCH(QString, search);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, titles);
        const QList<SettingsSection> shown = SettingsScreen::sections(
            SettingsScreen::matching(SettingsScreen::entries(role), search), language);
        QCOMPARE(namesOf(shown), sections);
        QCOMPARE(titlesOf(shown, language), titles);
    }

    // The owner's hub as shown: the search typed, the no-match text that keeps the settings card and
    // the account block, the language and appearance rows, and a row opening its page on the
    // navigator that holds the hub.
    void ownerHubAsShown() {
        HubFrame frame;
        QCOMPARE(frame.titles().size(), 10);
        QVERIFY(frame.page->accountBlock()->isVisible());
        frame.search("pay");
        QCOMPARE(frame.headings(), QStringList{"Shaqaale"});
        QCOMPARE(frame.titles(), (QStringList{"Mushaharka & Biilasha", "Mushaarka Billaha ah"}));
        QVERIFY(frame.page->noMatchLabel()->isHidden());
        frame.fx.grab("settings_hub_pay_so");
        const int lightInk = inkLightness(frame.page->entryRows().first()->icon());
        QVERIFY2(lightInk >= 0 && lightInk < 110, qPrintable(QString::number(lightInk)));
        const auto *glass = frame.page->searchField()->findChild<QAction *>(QStringLiteral("searchGlass"));
        QVERIFY(glass);
        const int lightGlass = inkLightness(glass->icon());
        QVERIFY2(lightGlass >= 0 && lightGlass < 110, qPrintable(QString::number(lightGlass)));
        frame.search("xyz");
        QVERIFY(frame.titles().isEmpty());
        QVERIFY(frame.page->noMatchLabel()->isVisible());
        QCOMPARE(frame.page->noMatchLabel()->text(), QString("Wax dejin ah lama helin"));
        QVERIFY(frame.page->languageField()->isVisible());
        QVERIFY(frame.page->accountBlock()->isVisible());
        QVERIFY(frame.page->deleteRow());

        frame.page->languageField()->activated(1);
        frame.fx.settle();
        QCOMPARE(frame.fx.theme->language(), QString("en"));
        QCOMPARE(frame.page->noMatchLabel()->text(), QString("No matching settings"));
        QCOMPARE(frame.page->themeField()->itemText(2), QString("Dark"));
        frame.page->themeField()->activated(2);
        frame.fx.settle();
        QCOMPARE(frame.fx.theme->themeMode(), AppThemeMode::Dark);
        QCOMPARE(frame.page->searchField()->text(), QString("xyz")); // the search outlives a redraw
        frame.search("tax");
        QCOMPARE(frame.headings(), QStringList{"Business"});
        frame.fx.grab("settings_hub_tax_en_dark");
        // The rows' icons are drawn again in the dark theme's colours, not left dark on dark.
        const int darkInk = inkLightness(frame.page->entryRows().first()->icon());
        QVERIFY2(darkInk > 150, qPrintable(QString::number(darkInk)));
        const int darkGlass = inkLightness(glass->icon());
        QVERIFY2(darkGlass > 150, qPrintable(QString::number(darkGlass)));
        QTest::mouseClick(frame.page->entryRows().first(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<TaxRatesScreen *>(frame.fx.navigator->topPage()));
    }

    // Another role sees the four entries and no account block, and opens the staff list.
    void workerHub() {
        HubFrame frame(SeededService::workerPhone());
        QCOMPARE(frame.headings(), (QStringList{"Ganacsi", "Shaqaale", "Dalab & bakhaar", "Caawimaad"}));
        QCOMPARE(frame.titles(),
                 (QStringList{"Profile", "Mushaharka & Biilasha", "Alaabta", "Nala Wadaag Fikirkaaga"}));
        QVERIFY(!frame.page->accountBlock()->isVisible());
        QVERIFY(!frame.page->deleteRow() && !frame.page->cancelDeletionRow());
    }

    // The biometric switch over a scripted facility: absent while unsupported or when a question fails;
    // switching on keeps true only after a yes; a no, a cancel or a failure change nothing and say
    // nothing; switching off keeps false without a prompt.
    void biometricTile_data() {
        QTest::addColumn<bool>("biometrics");
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("questionFails");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("storedOn");
        using A = ScriptedLocalAuthentication::Answer;
        QTest::newRow("unsupported") << false << false << false << int(A::Accept) << false << false;
        QTest::newRow("question fails") << true << true << true << int(A::Accept) << false << false;
        QTest::newRow("device only, accepted") << false << true << false << int(A::Accept) << true << true;
        QTest::newRow("refused") << true << false << false << int(A::Refuse) << true << false;
        QTest::newRow("prompt fails") << true << true << false << int(A::Fail) << true << false;
    }
    void biometricTile() {
        QFETCH(bool, biometrics);
        QFETCH(bool, device);
        QFETCH(bool, questionFails);
        QFETCH(int, answer);
        QFETCH(bool, shown);
        QFETCH(bool, storedOn);
        auto facility = std::make_shared<ScriptedLocalAuthentication>();
        facility->biometrics = biometrics;
        facility->deviceSupported = device;
        facility->availabilityFails = questionFails;
        facility->answer = ScriptedLocalAuthentication::Answer(answer);
        HubFrame frame(SeededService::ownerPhone(), [facility](HubFrame &f) {
            PlatformRegistry::registerFacility<LocalAuthentication>(facility);
            f.fx.prefs->remove(QStringLiteral("biometric_enabled"));
        });
        BiometricSettingTile *tile = frame.page->biometricTile();
        QTRY_VERIFY(tile->isChecked());
        frame.fx.settle();
        QCOMPARE(tile->isVisible(), shown);
        if (!shown)
            return;
        QVERIFY(!tile->toggle()->isChecked());
        QTest::mouseClick(tile->toggle(), Qt::LeftButton);
        QTRY_COMPARE(facility->prompts.size(), 1);
        frame.fx.settle();
        QCOMPARE(facility->prompts.first().reason, QString("Xaqiiji si aad u fasaxdo Soolka"));
        QCOMPARE(tile->toggle()->isChecked(), storedOn);
        QCOMPARE(frame.fx.prefs->flag(QStringLiteral("biometric_enabled")),
                 storedOn ? std::optional<bool>(true) : std::nullopt);
        QVERIFY(testing::shownToast().isEmpty());
        if (!storedOn)
            return;
        QTest::mouseClick(tile->toggle(), Qt::LeftButton);
        frame.fx.settle();
        QCOMPARE(facility->prompts.size(), 1); // switching off never prompts
        QVERIFY(!tile->toggle()->isChecked());
        QCOMPARE(frame.fx.prefs->flag(QStringLiteral("biometric_enabled")), std::optional<bool>(false));
    }

    // The deletion block at the demo: the request through its confirmation turns the block into the
    // banner and the cancel row; a cancel brings the delete row back without leaving; a refusal is an
    // error toast; a second tap while a call runs sends nothing.
    // A session notice that changes nothing the hub shows leaves its drop-downs and rows as they are:
    // an open drop-down stays open with its entries; a change of language builds them again.
    void aSessionNoticeLeavesTheDropDownsAlone() {
        HubFrame frame;
        QComboBox *language = frame.page->languageField();
        QComboBox *theme = frame.page->themeField();
        QSignalSpy languageRemoved(language->model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy themeRemoved(theme->model(), &QAbstractItemModel::rowsRemoved);
        const QPointer<QPushButton> row = frame.page->entryRows().value(0);
        const QPointer<QPushButton> deleteRow = frame.page->deleteRow();
        QVERIFY(row && deleteRow);
        language->showPopup();
        QTRY_VERIFY(language->view()->isVisible());
        // The owner picks another branch on the home page: a session notice of nothing the hub shows.
        QSignalSpy notices(frame.fx.auth, &AuthProvider::changed);
        frame.fx.auth->selectBranch(frame.fx.auth->selectedBranchId() == 12 ? 11 : 12);
        frame.fx.settle();
        QVERIFY(notices.count() > 0);
        QVERIFY(language->view()->isVisible());
        QCOMPARE(languageRemoved.count(), 0);
        QCOMPARE(themeRemoved.count(), 0);
        QCOMPARE(frame.page->entryRows().value(0), row.data());
        QCOMPARE(frame.page->deleteRow(), deleteRow.data());
        language->hidePopup();

        frame.fx.theme->setLanguage("en");
        frame.fx.settle();
        QVERIFY(languageRemoved.count() > 0);
        QVERIFY(!row || frame.page->entryRows().value(0) != row.data());
        QCOMPARE(frame.headings().value(0).isEmpty(), false);
        QCOMPARE(language->currentData().toString(), QString("en"));
    }

    void deletionRequestAndCancel() {
        HubFrame frame;
        QVERIFY(frame.page->deleteRow() && !frame.page->cancelDeletionRow());
        QTest::mouseClick(frame.page->deleteRow(), Qt::LeftButton);
        DialogFrame *dialog = nullptr;
        QTRY_VERIFY((dialog = frame.fx.window->findChild<DialogFrame *>("accountDeletionDialog")));
        QCOMPARE(dialog->defaultButton()->text(), QString("Haa, Tirtir"));
        QTest::mouseClick(dialog->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY(frame.page->cancelDeletionRow());
        QTRY_COMPARE(testing::shownToast(), QString("Codsigaaga tirtirista waa la gudbiyay."));
        QTRY_VERIFY(frame.page->deletionBanner() && frame.page->deletionBanner()->isVisible());
        QCOMPARE(frame.page->deletionBanner()->text(),
                 QString("⚠️ Akoonkaaga waxaa la tirtirayaa dhawaan."));
        QCOMPARE(frame.fx.service.count("/request-account-deletion"), 1);
        frame.fx.grab("settings_deletion_pending");

        // A refused cancel: its text as an error toast, the block as it was.
        frame.fx.service.once("POST", "/cancel-account-deletion",
                              Response::json(400, Json{{"message", "Hadda lama joojin karo."}}));
        QTest::mouseClick(frame.page->cancelDeletionRow(), Qt::LeftButton);
        QTRY_COMPARE(frame.fx.service.count("/cancel-account-deletion"), 1);
        QTRY_COMPARE(testing::shownToast(), QString("Hadda lama joojin karo."));
        QVERIFY(frame.page->cancelDeletionRow() && frame.page->cancelDeletionRow()->isEnabled());

        // Two taps while the cancel runs: one request, then the delete row again.
        QPointer<QPushButton> cancel = frame.page->cancelDeletionRow();
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(frame.page->cancelDeletionRow() && !frame.page->cancelDeletionRow()->isEnabled());
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(frame.page->deleteRow());
        QCOMPARE(frame.fx.service.count("/cancel-account-deletion"), 2); // the refused one and this one
        QTRY_COMPARE(testing::shownToast(), QString("Codsiga tirtirista waa laga noqday."));
        QVERIFY(frame.fx.auth->user()["deletion_requested_at"].is_null());
        QVERIFY(frame.fx.navigator->topPage() == frame.page);
    }
};

QUORVANE_TEST(TestSettingsHub)
#include "test_settings_hub.moc"
