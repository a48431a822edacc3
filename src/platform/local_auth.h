#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

// How a local-authentication prompt behaves.
struct LocalAuthOptions {
    bool biometricOnly = false;  // false: the device's PIN or password is accepted as well
    bool useErrorDialogs = true; // let the platform explain its own problems (no biometrics enrolled, ...)
    bool stickyAuth = false;     // keep the prompt across the application going to the background
};

// A prompt that could not run: no facility on this machine, nothing enrolled, locked out, ...
class LocalAuthError : public std::runtime_error {
public:
    LocalAuthError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), code_(std::move(code)) {}
    QString code() const { return code_; }

private:
    QString code_;
};

// Proves that the person at the machine is its owner: by biometrics (fingerprint, face) or, when the
// options allow it, by the device's other credentials.
class LocalAuthentication {
public:
    static const char *facilityName() { return "local-authentication"; }
    virtual ~LocalAuthentication() = default;

    // The machine has biometric hardware with something enrolled.
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // The machine can authenticate its user locally in some way (biometrics or device credentials).
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    // Shows the prompt with `reason`. true when the user proved who they are, false when they
    // refused or cancelled; throws LocalAuthError when the prompt could not run.
    virtual QCoro::Task<bool> authenticate(QString reason, LocalAuthOptions options) = 0;
};

// This machine: no biometric hardware and no local-authentication service the program can use.
// Says so honestly; a prompt throws LocalAuthError with the code "NotAvailable".
class UnsupportedLocalAuthentication : public LocalAuthentication {
public:
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<bool> authenticate(QString reason, LocalAuthOptions options) override;
};

// A scriptable stand-in for tests: answers what it is told and keeps every prompt it was asked for.
class ScriptedLocalAuthentication : public LocalAuthentication {
public:
    enum class Answer { Accept, Refuse, Fail };
    struct Prompt {
        QString reason;
        LocalAuthOptions options;
    };

    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<bool> authenticate(QString reason, LocalAuthOptions options) override;

    bool biometrics = true;
    bool deviceSupported = true;
    bool availabilityFails = false; // both availability questions throw
    Answer answer = Answer::Accept;
    QList<Prompt> prompts;
};

// The registered facility, else the unsupported one.
std::shared_ptr<LocalAuthentication> localAuthentication();
