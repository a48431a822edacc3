/*
 * Answers the local-authentication questions either with a fixed "not available" or from the
 * public fields of a scripted double. localAuthentication() chooses between a registered
 * implementation and the fixed one. The answers are coroutines, so an exception thrown in a body
 * is kept in the task and rethrown where the caller awaits it.
 */
#include <platform/local_auth.h>

#include <platform/platform_registry.h>

QCoro::Task<bool> UnsupportedLocalAuthentication::canCheckBiometrics() { co_return false; }

QCoro::Task<bool> UnsupportedLocalAuthentication::isDeviceSupported() { co_return false; }

QCoro::Task<bool> UnsupportedLocalAuthentication::authenticate(QString, LocalAuthOptions) {
    throw LocalAuthError(QStringLiteral("NotAvailable"),
                         QStringLiteral("local authentication is not available on this machine"));
    // Not reached, but a co_return is what makes this function a coroutine; without it the throw
    // would leave the call itself instead of the co_await.
    co_return false;
}

QCoro::Task<bool> ScriptedLocalAuthentication::canCheckBiometrics() {
    if (availabilityFails)
        throw LocalAuthError(QStringLiteral("Scripted"), QStringLiteral("scripted availability failure"));
    co_return biometrics;
}

QCoro::Task<bool> ScriptedLocalAuthentication::isDeviceSupported() {
    if (availabilityFails)
        throw LocalAuthError(QStringLiteral("Scripted"), QStringLiteral("scripted availability failure"));
    co_return deviceSupported;
}

QCoro::Task<bool> ScriptedLocalAuthentication::authenticate(QString reason, LocalAuthOptions options) {
    // Recorded before the answer is chosen, so a prompt that then throws is kept too.
    prompts.append({std::move(reason), options});
    if (answer == Answer::Fail)
        throw LocalAuthError(QStringLiteral("Scripted"), QStringLiteral("scripted prompt failure"));
    co_return answer == Answer::Accept;
}

std::shared_ptr<LocalAuthentication> localAuthentication() {
    if (auto registered = PlatformRegistry::facility<LocalAuthentication>())
        return registered;
    static const auto fallback = std::make_shared<UnsupportedLocalAuthentication>();
    return fallback;
}
