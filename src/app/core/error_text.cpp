/*
 * Turns caught failures into text for the user. A captured exception is rethrown to learn its
 * type, its text form is built, and the chosen prefix rule is then applied to that form. The
 * functions taking an exception_ptr need a non-null one, because rethrowing a null pointer is
 * undefined.
 */
#include "core/error_text.h"

#include "core/api_errors.h"

#include <utility>

namespace {
// The cast finds an AuthException behind a plain std::exception reference, so both failureText
// overloads give the same text for the same failure.
QString textFormOf(const std::exception &error) {
    if (const auto *auth = dynamic_cast<const AuthException *>(&error))
        return auth->toString();
    return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
}
} // namespace

QString errorTextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return textFormOf(e);
    } catch (...) {
    }
    // Reached only by something thrown that does not derive from std::exception.
    return QStringLiteral("Exception: unknown error");
}

QString whatOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

QString withoutExceptionPrefix(QString text, ExceptionPrefix prefix) {
    static const QString word = QStringLiteral("Exception: ");
    switch (prefix) {
    case ExceptionPrefix::kept:
        break;
    case ExceptionPrefix::leading:
        if (text.startsWith(word))
            text.remove(0, word.size());
        break;
    case ExceptionPrefix::first:
        if (const qsizetype at = text.indexOf(word); at >= 0)
            text.remove(at, word.size());
        break;
    case ExceptionPrefix::every:
        text.remove(word);
        break;
    case ExceptionPrefix::everyWord:
        // The word is matched without its space, so "Exception: a" first becomes " a"; trimming
        // then removes the gap.
        text = text.remove(QStringLiteral("Exception:")).trimmed();
        break;
    case ExceptionPrefix::everyWithAuth:
        // Must go before the shorter word, which is also the tail of this one: taken first, it
        // would turn "AuthException: x" into "Authx".
        text.remove(QStringLiteral("AuthException: "));
        text.remove(word);
        break;
    case ExceptionPrefix::everyAuth:
        text.remove(QStringLiteral("AuthException: "));
        break;
    }
    return text;
}

QString failureText(std::exception_ptr failure, ExceptionPrefix prefix) {
    return withoutExceptionPrefix(errorTextOf(std::move(failure)), prefix);
}

QString failureText(const std::exception &failure, ExceptionPrefix prefix) {
    return withoutExceptionPrefix(textFormOf(failure), prefix);
}

std::optional<QString> refusalTextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AuthException &e) {
        // 401 ends the session; 408, 409 and 429 say nothing of whether the request took effect.
        const int status = e.statusCode.value_or(0);
        const bool unclear = status == 401 || status == 408 || status == 409 || status == 429;
        // A failure without a status counts as 0 here, falls outside the range and so yields no
        // refusal text.
        if (status >= 400 && status < 500 && !unclear)
            return e.toString();
    } catch (...) {
    }
    return std::nullopt;
}

QString moneyOutcomeUnknownText() {
    return QStringLiteral("Jawaab lama helin: lacagtu waxay u badan tahay inay dhaqaaqday. "
                          "Koontooyinka dib ayaa loo akhriyay; hubi haraaga intaadan mar kale dirin.");
}
