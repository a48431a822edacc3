#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The key-value preference store: settings, drafts, favourites, device registration. Values keep
// their kind: text (QString), flag (bool), integer (qint64), decimal (double) or list of text.
class PreferenceStore {
public:
    static const char *facilityName() { return "preferences"; }
    virtual ~PreferenceStore() = default;

    virtual QStringList keys() const = 0;
    virtual std::optional<QVariant> value(const QString &key) const = 0;
    virtual bool setValue(const QString &key, const QVariant &value) = 0; // false when not written
    virtual bool remove(const QString &key) = 0;
    virtual bool clear() = 0;

    // Typed reads: nullopt when the key is absent or holds another kind.
    std::optional<QString> text(const QString &key) const;
    std::optional<bool> flag(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
};

// Preferences in a QSettings file of the application's data folder. Each value is written with its
// kind so that a flag never reads back as text. The file is readable by its owner only (0600). Each
// call uses a QSettings of its own, so calls may come from several threads.
class SettingsPreferenceStore : public PreferenceStore {
public:
    explicit SettingsPreferenceStore(QString filePath);
    QStringList keys() const override;
    std::optional<QVariant> value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;
    bool clear() override;
    QString filePath() const { return filePath_; }

private:
    void makeFilePrivate() const;
    QString filePath_;
};

// In-memory preferences for tests and for a run without a registered store. Safe to use from several
// threads at once, as the file store is (writes may run on a worker).
class MemoryPreferenceStore : public PreferenceStore {
public:
    QStringList keys() const override;
    std::optional<QVariant> value(const QString &key) const override;
    bool setValue(const QString &key, const QVariant &value) override;
    bool remove(const QString &key) override;
    bool clear() override;

private:
    mutable std::mutex mutex_;
    std::map<QString, QVariant> values_;
};

// The registered store, or a process-wide in-memory one when none is registered.
std::shared_ptr<PreferenceStore> preferenceStore();

// The platform's light/dark setting. `changed` is emitted when it flips.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    static const char *facilityName() { return "system-appearance"; }
    virtual bool isDark() const = 0;
signals:
    void changed();
};

// A settable appearance: the default when the host registers nothing, and the tests' double.
class FixedSystemAppearance : public SystemAppearance {
    Q_OBJECT
public:
    explicit FixedSystemAppearance(bool dark = false) : dark_(dark) {}
    bool isDark() const override { return dark_; }
    void setDark(bool dark) {
        if (dark_ == dark)
            return;
        dark_ = dark;
        emit changed();
    }

private:
    bool dark_;
};

std::shared_ptr<SystemAppearance> systemAppearance();
