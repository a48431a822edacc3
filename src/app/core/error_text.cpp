#include "core/error_text.h"

#include "core/api_errors.h"

QString errorTextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AuthException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Exception: unknown error");
}

std::optional<QString> refusalTextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AuthException &e) {
        // 401 ends the session; 408, 409 and 429 say nothing of whether the request took effect.
        const int status = e.statusCode.value_or(0);
        const bool unclear = status == 401 || status == 408 || status == 409 || status == 429;
        if (status >= 400 && status < 500 && !unclear)
            return e.toString();
    } catch (...) {
    }
    return std::nullopt;
}
