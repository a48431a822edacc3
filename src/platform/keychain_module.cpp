// The platform's keyring module (platform_keychain.so beside the platform library): the OS keyring
// through QtKeychain, loaded with the first secret read or written.
#include <platform/platform_module.h>
#include <platform/secure_store.h>

#include <qt6keychain/keychain.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcSecureStore, "quorvane.secure-store")

// Deletes a finished job. deleteLater because the job may still be inside its finished() emission.
struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};
using JobOwner = std::unique_ptr<QKeychain::Job, JobDeleter>;

// Watches one job and settles once: when the job finishes, or when the time-out passes first. A job
// may emit finished() more than once, and QCoro delivers signals queued, so the coroutine waits on
// this single settlement rather than on the job itself. On time-out the backend still refers to the
// running job: it is set to delete itself when it finishes.
class JobWatch : public QObject {
    Q_OBJECT
public:
    JobWatch(QKeychain::Job *job, std::chrono::milliseconds timeout) : job_(job) {
        connect(job, &QKeychain::Job::finished, this, [this] { settle(true); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { settle(false); });
        timer_.start(timeout);
    }

signals:
    void settled(bool finished);

private:
    void settle(bool finished) {
        if (settled_)
            return;
        settled_ = true;
        timer_.stop();
        disconnect(job_, nullptr, this, nullptr);
        if (!finished)
            job_->setAutoDelete(true);
        emit settled(finished);
    }

    QKeychain::Job *job_;
    QTimer timer_;
    bool settled_ = false;
};

// Starts the job and waits for it. Returns the job once it has finished, or null when it did not
// finish in time.
QCoro::Task<JobOwner> runJob(QKeychain::Job *job, std::chrono::milliseconds timeout) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    const auto watch = std::make_unique<JobWatch>(job, timeout);
    // Connected before the start: a job without a usable backend finishes inside start().
    auto settled = qCoro(watch.get(), &JobWatch::settled);
    job->start();
    const bool finished = co_await settled;
    if (!finished)
        co_return JobOwner();
    co_return JobOwner(job);
}

// Key names and error codes only: a value never reaches the log.
void logFailure(const char *operation, const QString &key, const QKeychain::Job *job) {
    if (!job) {
        qCWarning(lcSecureStore).nospace() << operation << " " << key << ": the keyring did not answer";
        return;
    }
    qCWarning(lcSecureStore).nospace() << operation << " " << key << " failed (QKeychain error "
                                       << int(job->error()) << "): " << job->errorString();
}
} // namespace

namespace {

class KeyringStore final : public SecureStore {
public:
    KeyringStore(QString serviceName, std::chrono::milliseconds jobTimeout)
        : serviceName_(std::move(serviceName)), jobTimeout_(jobTimeout) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString serviceName_;
    std::chrono::milliseconds jobTimeout_;
};

} // namespace


// The store's members are only used before the first co_await: the store may be gone after it.
QCoro::Task<std::optional<QString>> KeyringStore::read(QString key) {
    auto *job = new QKeychain::ReadPasswordJob(serviceName_);
    job->setKey(key);
    const auto owner = co_await runJob(job, jobTimeout_);
    if (!owner) {
        logFailure("read", key, nullptr);
        co_return std::nullopt;
    }
    if (owner->error() == QKeychain::NoError)
        co_return job->textData();
    if (owner->error() != QKeychain::EntryNotFound)
        logFailure("read", key, owner.get());
    co_return std::nullopt;
}

QCoro::Task<bool> KeyringStore::write(QString key, QString value) {
    auto *job = new QKeychain::WritePasswordJob(serviceName_);
    job->setKey(key);
    job->setTextData(value);
    const auto owner = co_await runJob(job, jobTimeout_);
    if (!owner) {
        logFailure("write", key, nullptr);
        co_return false;
    }
    if (owner->error() != QKeychain::NoError) {
        logFailure("write", key, owner.get());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> KeyringStore::remove(QString key) {
    auto *job = new QKeychain::DeletePasswordJob(serviceName_);
    job->setKey(key);
    const auto owner = co_await runJob(job, jobTimeout_);
    if (!owner) {
        logFailure("remove", key, nullptr);
        co_return false;
    }
    const auto error = owner->error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
        logFailure("remove", key, owner.get());
        co_return false;
    }
    co_return true;
}

extern "C" __attribute__((visibility("default"))) SecureStore *quorvane_keyring_store(const QString *serviceName,
                                                                                 long long jobTimeoutMs) {
    return new KeyringStore(serviceName ? *serviceName : QString(), std::chrono::milliseconds(jobTimeoutMs));
}

#include "keychain_module.moc"
