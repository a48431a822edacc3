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
