#include "pages/account/signboard_photo.h"

#include "core/error_text.h"
#include "data/account/auth_provider.h"
#include "ui/feedback/app_toast.h"

namespace account {

QCoro::Task<> uploadSignboard(QPointer<AuthProvider> auth, std::optional<QString> photo) {
    if (!photo) {
        showGlobalSnackBar(QStringLiteral("Fadlan soo geli sawirka boorka xaruntaada."), true);
        co_return;
    }
    if (!auth || auth->isLoading())
        co_return;
    try {
        co_await auth->uploadSignboard(*photo);
    } catch (...) {
        showGlobalSnackBar(failureText(std::current_exception(), ExceptionPrefix::everyWithAuth), true);
    }
}

} // namespace account
