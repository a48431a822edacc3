#include <platform/preferences.h>

#include <platform/platform_registry.h>

#include <QSettings>

std::optional<QString> PreferenceStore::text(const QString &key) const {
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::QString)
        return std::nullopt;
    return v->toString();
}

std::optional<bool> PreferenceStore::flag(const QString &key) const {
    const auto v = value(key);
    if (!v || v->typeId() != QMetaType::Bool)
        return std::nullopt;
    return v->toBool();
}

std::optional<qint64> PreferenceStore::integer(const QString &key) const {
    const auto v = value(key);
    if (!v || (v->typeId() != QMetaType::LongLong && v->typeId() != QMetaType::Int))
        return std::nullopt;
    return v->toLongLong();
}

namespace {
// Stored form: a kind letter, a colon and the value ("s:so", "b:true", "i:3", "d:1.5", "l:[...]").
QString encode(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("b:true") : QStringLiteral("b:false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QStringLiteral("i:") + QString::number(value.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QStringList: {
        QStringList escaped;
        for (QString item : value.toStringList())
            escaped << item.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
        return QStringLiteral("l:") + escaped.join(u'\n');
    }
    default:
        return QStringLiteral("s:") + value.toString();
    }
}

std::optional<QVariant> decode(const QString &stored) {
    const QStringView kind = QStringView(stored).left(2);
    const QString body = stored.mid(2);
    if (kind == u"s:")
        return QVariant(body);
    if (kind == u"b:")
        return QVariant(body == u"true");
    if (kind == u"i:")
        return QVariant(body.toLongLong());
    if (kind == u"d:")
        return QVariant(body.toDouble());
    if (kind == u"l:") {
        QStringList items;
        if (!body.isEmpty())
            for (QString item : body.split(u'\n'))
                items << item.replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                             .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return QVariant(items);
    }
    return std::nullopt;
}
} // namespace

SettingsPreferenceStore::SettingsPreferenceStore(QString filePath) : filePath_(std::move(filePath)) {}

QStringList SettingsPreferenceStore::keys() const {
    QSettings settings(filePath_, QSettings::IniFormat);
    return settings.allKeys();
}

std::optional<QVariant> SettingsPreferenceStore::value(const QString &key) const {
    QSettings settings(filePath_, QSettings::IniFormat);
    if (!settings.contains(key))
        return std::nullopt;
    return decode(settings.value(key).toString());
}

bool SettingsPreferenceStore::setValue(const QString &key, const QVariant &value) {
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(key, encode(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsPreferenceStore::remove(const QString &key) {
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsPreferenceStore::clear() {
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.clear();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QStringList MemoryPreferenceStore::keys() const {
    QStringList out;
    for (const auto &[key, value] : values_)
        out << key;
    return out;
}

std::optional<QVariant> MemoryPreferenceStore::value(const QString &key) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool MemoryPreferenceStore::setValue(const QString &key, const QVariant &value) {
    values_[key] = value;
    return true;
}

bool MemoryPreferenceStore::remove(const QString &key) {
    values_.erase(key);
    return true;
}

bool MemoryPreferenceStore::clear() {
    values_.clear();
    return true;
}

std::shared_ptr<PreferenceStore> preferenceStore() {
    if (auto store = PlatformRegistry::facility<PreferenceStore>())
        return store;
    static const auto fallback = std::make_shared<MemoryPreferenceStore>();
    return fallback;
}

std::shared_ptr<SystemAppearance> systemAppearance() {
    if (auto appearance = PlatformRegistry::facility<SystemAppearance>())
        return appearance;
    static const auto fallback = std::make_shared<FixedSystemAppearance>(false);
    return fallback;
}
