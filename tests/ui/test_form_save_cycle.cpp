// The form's save cycle over real HTTP at the fake: the checks first, the form busy while its one
// request runs (a second press sends nothing, back is refused, the texts are read-only), then the
// toast and the close, or the service's field errors and the failure line, or the outcome-unknown
// line after the record was read again. A form dialog on the one dialog frame saves the same way.
#include "app_fixture.h"
#include "core/api_client.h"
#include "fake_service.h"
#include "test_main.h"
#include "toast_support.h"
#include "ui/forms/choice_field.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/feedback/app_toast.h"
#include "ui/forms/form_controller.h"
#include "ui/forms/form_page.h"
#include "ui/kit/app_button.h"
#include "ui/kit/app_text_field.h"
#include "ui/navigation/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <utility>

using fake::Json;
using fake::Response;

namespace {

const QString savePath = QStringLiteral("/save-cycle");

// A save as a holder makes it: the service's answer as a thrown failure, true when stored.
QCoro::Task<bool> postName(QString name) {
    Json body{{"name", name.toStdString()}}; // named: GCC 12 and a braced temporary in a co_await
    co_await ApiClient::post(savePath, std::move(body));
    co_return true;
}

struct SaveFrame {
    testing::AppFixture fx{{900, 700}, false};
    QWidget *home = new QWidget;
    QPointer<FormPage> page;
    QPointer<FormController> form;
    std::shared_ptr<int> rereads = std::make_shared<int>(0);
    std::optional<QCoro::Task<Navigator::Result>> pushed;

    SaveFrame() {
        if (!fx.show())
            qFatal("window not shown");
        fx.navigator->push(home);
        page = new FormPage({.title = QStringLiteral("Magac")});
        form = new FormController(page.data());
        form->addText("name",
                      {.label = QStringLiteral("Magaca"), .required = QStringLiteral("Fadlan geli magaca.")});
        form->setSubmit(QStringLiteral("Keydi"), [this] { save(); });
        pushed.emplace(fx.navigator->push(page));
        fx.settle();
    }
    void save() {
        const QString name = form->text("name");
        const std::shared_ptr<int> counted = rereads;
        form->submit([name] { return postName(name); },
                     {.successText = QStringLiteral("Guul ayaa lagu keydiyay"),
                      .reread = [counted]() -> QCoro::Task<> {
                          ++*counted;
                          co_return;
                      }});
    }
    void type(const QString &text) const { form->textField("name")->lineEdit()->setText(text); }
    void press() const { QTest::mouseClick(page->submitButton(), Qt::LeftButton); }
};

} // namespace

class TestFormSaveCycle : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("fieldError"); // under the name
        QTest::addColumn<QString>("line");       // the form's failure line (a part of it)
        QTest::addColumn<int>("rereads");
        QTest::newRow("saved") << "200" << true << ""
                               << "" << 0;
        QTest::newRow("refused with a field error") << "422" << false << "Magacan waa la qaatay."
                                                    << "" << 0;
        // A server error after the body went out may still have stored it: unknown, not refused.
        QTest::newRow("server failure") << "500" << false << ""
                                        << "Jawaab lama helin" << 1;
        QTest::newRow("dropped after the body") << "drop" << false << ""
                                                << "Jawaab lama helin" << 1;
    }
    void answers() {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(QString, fieldError);
        QFETCH(QString, line);
        QFETCH(int, rereads);
        SaveFrame frame;
        if (answer == "drop")
            frame.fx.service.once("POST", savePath, Response::dropped());
        else if (answer == "422")
            frame.fx.service.once(
                "POST", savePath,
                Response::json(422, Json{{"message", "Xog khaldan"},
                                         {"errors", {{"name", {"Magacan waa la qaatay."}}}}}));
        else if (answer == "500")
            frame.fx.service.once("POST", savePath, Response::json(500, Json{{"message", "Cilad server"}}));
        else
            frame.fx.service.once("POST", savePath, Response::json(200, Json{{"id", 7}}));
        frame.type("Waaberi");
        frame.press();
        QVERIFY(QTest::qWaitFor([&] { return !frame.form || !frame.form->isSubmitting(); }));
        frame.fx.settle();
        QCOMPARE(frame.fx.service.count(savePath), 1);
        QCOMPARE(*frame.rereads, rereads);
        QCOMPARE(frame.page.isNull(), closed);
        if (closed) {
            QCOMPARE(testing::shownToast(), QString("Guul ayaa lagu keydiyay"));
            QCOMPARE(frame.fx.navigator->topPage(), frame.home);
            QVERIFY(QCoro::waitFor(std::move(*frame.pushed)).value_or(QVariant()).toBool());
            return;
        }
        // The form stays with what was typed, says why, and may be sent again.
        QCOMPARE(frame.form->text("name"), QString("Waaberi"));
        QCOMPARE(frame.form->textField("name")->errorText(), fieldError);
        QVERIFY2(frame.page->errorLabel()->text().contains(line),
                 qPrintable(frame.page->errorLabel()->text()));
        QVERIFY(frame.page->errorLabel()->isVisible());
        QVERIFY(!frame.page->errorLabel()->text().isEmpty());
        QVERIFY(!frame.page->params().saving);
        QVERIFY(testing::shownToast() != QString("Guul ayaa lagu keydiyay"));
    }

    // Nothing is sent while a check fails; while the one request runs the form is busy: a second press
    // sends nothing, the text cannot change and back does not close the page.
    void checksThenOneRequestAtATime() {
        SaveFrame frame;
        frame.press();
        frame.fx.settle();
        QCOMPARE(frame.fx.service.count(savePath), 0);
        QCOMPARE(frame.form->textField("name")->errorText(), QString("Fadlan geli magaca."));

        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("POST", savePath, Response::json(200, Json{{"id", 7}}).heldBy(gate));
        frame.type("Waaberi");
        frame.press();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        frame.press();
        frame.save(); // the page's own call while busy
        QVERIFY(frame.form->isSubmitting());
        QVERIFY(frame.page->params().saving);
        QVERIFY(frame.form->textField("name")->lineEdit()->isReadOnly());
        QTest::keyClick(frame.fx.window.get(), Qt::Key_Escape);
        frame.fx.settle();
        QCOMPARE(frame.fx.navigator->topPage(), static_cast<QWidget *>(frame.page.data()));
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return frame.page.isNull(); }));
        QCOMPARE(frame.fx.service.count(savePath), 1);
    }

    // A page closed while its save runs is left alone: the late answer touches nothing of it.
    void closedWhileSaving() {
        SaveFrame frame;
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("POST", savePath, Response::json(200, Json{{"id", 7}}).heldBy(gate));
        frame.type("Waaberi");
        frame.press();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        frame.fx.navigator->pop(); // the program takes it away (pop asks no guard)
        QVERIFY(QTest::qWaitFor([&] { return frame.page.isNull(); }));
        gate->release();
        frame.fx.settle();
        QCOMPARE(frame.fx.navigator->topPage(), frame.home);
        QCOMPARE(testing::shownToast(), QString());
    }

    // The one dialog frame: its title, Enter in a one-line field presses the default button, and
    // while its form saves it is busy and cannot be closed; it closes with true after the save.
    void dialogFrameSavesLikeAPage() {
        SaveFrame frame;
        frame.fx.navigator->pop(); // back to the home page
        frame.fx.settle();
        auto *dialog =
            new DialogFrame({.title = QStringLiteral("Magac"), .routeName = QStringLiteral("nameDialog")});
        auto *form = new FormController(dialog);
        form->addText("name",
                      {.label = QStringLiteral("Magaca"), .required = QStringLiteral("Fadlan geli magaca.")});
        form->addText("place", {.label = QStringLiteral("Goobta")});
        form->setSubmit(QStringLiteral("Keydi"), [form] {
            const QString name = form->text("name");
            form->submit([name] { return postName(name); });
        });
        const QPointer<DialogFrame> shown(dialog);
        auto result = DialogFrame::show(frame.home, dialog);
        frame.fx.settle();
        QCOMPARE(dialog->titleLabel()->text(), QString("Magac"));
        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("POST", savePath, Response::json(200, Json{{"id", 7}}).heldBy(gate));
        QLineEdit *name = form->textField("name")->lineEdit();
        name->setFocus();
        QTest::keyClicks(name, "Waaberi");
        QTest::keyClick(name, Qt::Key_Return); // two one-line fields: Enter still saves
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QVERIFY(dialog->isBusy());
        QVERIFY(!dialog->cancelButton()->isVisible());
        QTest::keyClick(frame.fx.window.get(), Qt::Key_Escape);
        QTest::keyClick(name, Qt::Key_Return);
        frame.fx.settle();
        QVERIFY(shown);
        QCOMPARE(frame.fx.navigator->topPage(), static_cast<QWidget *>(dialog));
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return shown.isNull(); }));
        QVERIFY(QCoro::waitFor(std::move(result)).value_or(QVariant()).toBool());
        QCOMPARE(frame.fx.service.count(savePath), 1);
    }

    // A page busy with its holder (setBusy) has its fields locked as the form's own save does, texts
    // read-only and choices disabled, for as long as either lasts; a form that never calls it leaves
    // its choices to the page while it saves.
    void aBusyPageLocksTheFields_data() {
        QTest::addColumn<bool>("busyPage");
        QTest::newRow("busy page") << true;
        QTest::newRow("plain form") << false;
    }
    void aBusyPageLocksTheFields() {
        QFETCH(bool, busyPage);
        SaveFrame frame;
        frame.form->addChoice("kind", {.label = QStringLiteral("Nooca")}, {{1, QStringLiteral("Koob")}}, 1);
        const auto locks = [&frame] {
            return std::pair(frame.form->textField("name")->lineEdit()->isReadOnly(),
                             !frame.form->choiceField("kind")->params().enabled);
        };
        if (busyPage) {
            frame.form->setBusy(true);
            QVERIFY(frame.page->params().saving);
            QCOMPARE(locks(), std::pair(true, true));
            frame.form->setBusy(false);
            QVERIFY(!frame.page->params().saving);
        }
        QCOMPARE(locks(), std::pair(false, false));

        auto gate = std::make_shared<fake::AnswerGate>();
        frame.fx.service.once("POST", savePath,
                              Response::json(422, Json{{"message", "Xog khaldan"}}).heldBy(gate));
        frame.type("Waaberi");
        frame.press();
        QVERIFY(QTest::qWaitFor([&] { return gate->heldCount() == 1; }));
        QCOMPARE(locks(), std::pair(true, busyPage));
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return !frame.form->isSubmitting(); }));
        QCOMPARE(locks(), std::pair(false, false)); // refused: the input may be corrected
    }

    // Leaving a form the user changed asks first ("Sii joog" / "Tuur", opening on "Sii joog"); an
    // unchanged form, or one typed back to what it held, goes at once; a saved form closes unasked.
    void leavingAChangedFormAsks_data() {
        QTest::addColumn<QString>("typed");  // appended to the name by the keyboard
        QTest::addColumn<bool>("erased");    // then typed away again
        QTest::addColumn<QString>("answer"); // "stay", "discard"; empty: no question
        QTest::addColumn<bool>("left");
        QTest::newRow("unchanged") << "" << false << "" << true;
        QTest::newRow("typed and erased") << "ab" << true << "" << true;
        QTest::newRow("typed, stay") << "Xaawo" << false << "stay" << false;
        QTest::newRow("typed, discard") << "Xaawo" << false << "discard" << true;
    }
    void leavingAChangedFormAsks() {
        QFETCH(QString, typed);
        QFETCH(bool, erased);
        QFETCH(QString, answer);
        QFETCH(bool, left);
        SaveFrame frame;
        frame.type("Cali"); // as the page fills it: no change of the user's
        QLineEdit *edit = frame.form->textField("name")->lineEdit();
        if (!typed.isEmpty()) {
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            if (erased)
                for (int i = 0; i < typed.size(); ++i)
                    QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QCOMPARE(frame.form->hasChanges(), !answer.isEmpty());
        QTest::keyClick(frame.fx.window->windowHandle(), Qt::Key_Escape); // back
        frame.fx.settle();
        if (!answer.isEmpty()) {
            QWidget *question = frame.fx.navigator->topPage();
            QCOMPARE(question->objectName(), QString("confirmDialog"));
            auto *stay = question->findChild<QPushButton *>("cancelButton");
            QCOMPARE(stay->text(), QString("Sii joog"));
            QCOMPARE(QApplication::focusWidget(), stay);
            auto *discard = question->findChild<QPushButton *>("confirmButton");
            QCOMPARE(discard->text(), QString("Tuur"));
            QTest::mouseClick(answer == "stay" ? stay : discard, Qt::LeftButton);
            frame.fx.settle();
        }
        QCOMPARE(frame.fx.navigator->topPage() == frame.home, left);
        if (!left) {
            QCOMPARE(frame.fx.navigator->topPage(), frame.page.data());
            QCOMPARE(edit->text(), "Cali" + typed); // nothing was lost
        }
    }

    void aSavedFormClosesWithoutAsking() {
        SaveFrame frame;
        frame.fx.service.once("POST", savePath, Response::json(200, Json{{"ok", true}}));
        QLineEdit *edit = frame.form->textField("name")->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "Xaawo");
        QVERIFY(frame.form->hasChanges());
        frame.press();
        QTRY_COMPARE(frame.fx.navigator->topPage(), frame.home);
        QVERIFY(!frame.form || !frame.form->hasChanges());
    }
};

QUORVANE_TEST(TestFormSaveCycle)
#include "test_form_save_cycle.moc"
