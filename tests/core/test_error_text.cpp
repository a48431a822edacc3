// A failure's text as pages and state holders show it: its text form with one of the prefix rules.
#include "core/api_errors.h"
#include "core/error_text.h"
#include "test_main.h"
#include "core/json_value.h"

#include <QTest>

#include <stdexcept>

// Runs one failure through the three ways of getting its shown text and expects the same string
// from each. The data slot pairs a message with a prefix rule, and the test slot wraps that
// message in an AuthException or a std::runtime_error before comparing. A last slot covers field
// errors and a thrown value that is no std::exception.
class TestErrorText : public QObject {
    Q_OBJECT
private slots:
    // A plain failure's text form begins "Exception: "; an AuthException's is its message (here with
    // prefixes inside it, as a service message or a wrapped failure may have).
    void prefixRules_data() {
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ExceptionPrefix>("prefix");
        QTest::addColumn<QString>("shown");
        using P = ExceptionPrefix;
        const QString nested = QStringLiteral("Cilad: Exception: Lama helin");
        // The trailing blank is deliberate: it shows which rules trim the result and which leave
        // it alone.
        const QString wrapped = QStringLiteral("AuthException: Exception: Lama helin ");
        QTest::newRow("plain, kept") << false << nested << P::kept
                                     << "Exception: Cilad: Exception: Lama helin";
        QTest::newRow("plain, leading") << false << nested << P::leading << nested;
        QTest::newRow("plain, first") << false << nested << P::first << nested;
        QTest::newRow("plain, every") << false << nested << P::every << "Cilad: Lama helin";
        // This rule removes "Exception:" without the blank after it and then trims the ends, so
        // the blanks on both sides of the inner prefix stay and two stand before "Lama".
        QTest::newRow("plain, every word") << false << nested << P::everyWord << "Cilad:  Lama helin";
        QTest::newRow("plain, with auth") << false << wrapped << P::everyWithAuth << "Lama helin ";
        // The text is "Exception: AuthException: Exception: Lama helin ", and cutting each
        // "Exception: " also cuts inside "AuthException: ", which leaves "Auth".
        QTest::newRow("plain, every, auth") << false << wrapped << P::every << "AuthLama helin ";
        QTest::newRow("auth, kept") << true << nested << P::kept << nested;
        QTest::newRow("auth, leading") << true << nested << P::leading << nested;
        QTest::newRow("auth, first") << true << nested << P::first << "Cilad: Lama helin";
        QTest::newRow("auth, every word") << true << wrapped << P::everyWord << "Auth  Lama helin";
        QTest::newRow("auth, with auth") << true << wrapped << P::everyWithAuth << "Lama helin ";
        // mid(4) drops "Auth", so the message starts with two plain prefixes, of which the leading
        // rule takes one.
        QTest::newRow("auth, leading prefix")
            << true << wrapped.mid(4) << P::leading << "Exception: Lama helin ";
        QTest::newRow("plain, every auth")
            << false << wrapped << P::everyAuth << "Exception: Exception: Lama helin ";
        QTest::newRow("auth, every auth") << true << wrapped << P::everyAuth << "Exception: Lama helin ";
        QTest::newRow("auth, no prefix") << true << QStringLiteral("Cilad") << P::everyWithAuth << "Cilad";
    }
    void prefixRules() {
        QFETCH(bool, auth);
        QFETCH(QString, message);
        QFETCH(ExceptionPrefix, prefix);
        QFETCH(QString, shown);
        const std::exception_ptr failure =
            auth ? std::make_exception_ptr(AuthException(message))
                 : std::make_exception_ptr(std::runtime_error(message.toStdString()));
        QCOMPARE(failureText(failure, prefix), shown);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &caught) {
            QCOMPARE(failureText(caught, prefix), shown);
        }
        QCOMPARE(withoutExceptionPrefix(errorTextOf(failure), prefix), shown);
    }

    void fieldErrorsFollowTheMessage() {
        const auto failure = std::make_exception_ptr(AuthException(
            QStringLiteral("Fadlan sax xogta:"), 422, Json{{"phone", Json::array({"Exception: Khalad"})}}));
        // The prefix rule reaches the field errors too: "Exception: Khalad" goes on its own line
        // below the message as "Khalad".
        QCOMPARE(failureText(failure, ExceptionPrefix::every), QStringLiteral("Fadlan sax xogta:\nKhalad"));
        QCOMPARE(failureText(std::make_exception_ptr(42), ExceptionPrefix::leading),
                 QStringLiteral("unknown error"));
    }
};

QUORVANE_TEST(TestErrorText)
#include "test_error_text.moc"
