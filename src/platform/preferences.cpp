#include <platform/preferences.h>

#include <platform/platform_registry.h>
#include <platform/private_files.h>

#include <QFile>
#include <QFileInfo>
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
// Stored form: a kind letter, a colon and the value ("s:so", "b:true", "i:3", "d:1.5", "L:a\nb\n").
// Lists are written as "L:": each item with "\\" and "\n" escaped, followed by a newline. Lists written by
// earlier versions ("l:", items joined by newlines, the same escapes) are still read.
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
        // Each item escaped and ended by a newline, so that a list of one empty item differs from an
        // empty list.
        QString out = QStringLiteral("L:");
        for (const QString &item : value.toStringList()) {
            for (const QChar c : item) {
                if (c == u'\\')
                    out += QStringLiteral("\\\\");
                else if (c == u'\n')
                    out += QStringLiteral("\\n");
                else
                    out += c;
            }
            out += u'\n';
        }
        return out;
    }
    default:
        return QStringLiteral("s:") + value.toString();
    }
}

// The items of a stored list, its escapes undone in one pass from left to right (so that an escaped
// backslash is never read again as the start of an escape). `terminated`: every item ends with a
// newline ("L:"); otherwise newlines separate the items and an empty body is an empty list ("l:").
QStringList decodeList(const QString &body, bool terminated) {
    QStringList items;
    if (body.isEmpty())
        return items;
    QString item;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == u'\n') {
            items << item;
            item.clear();
        } else if (c == u'\\' && i + 1 < body.size() && (body.at(i + 1) == u'n' || body.at(i + 1) == u'\\')) {
            item += body.at(i + 1) == u'n' ? QChar(u'\n') : QChar(u'\\');
            ++i;
        } else {
            item += c;
        }
    }
    // The last item: always there in the old form; in the new form only when its newline is missing.
    if (!terminated || !item.isEmpty())
        items << item;
    return items;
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
    if (kind == u"L:")
        return QVariant(decodeList(body, true));
    if (kind == u"l:")
        return QVariant(decodeList(body, false));
    return std::nullopt;
}
} // namespace

SettingsPreferenceStore::SettingsPreferenceStore(QString filePath) : filePath_(std::move(filePath)) {
    // A file written by an earlier version may be readable by others.
    private_files::restrictFile(filePath_);
}

void SettingsPreferenceStore::makeFilePrivate() const {
    // QSettings keeps the mode of an existing file when it rewrites it, so the file is made first, with
    // mode 0600, in a folder of mode 0700.
    if (QFileInfo::exists(filePath_))
        return;
    if (!private_files::makeFolder(QFileInfo(filePath_).absolutePath()))
        return;
    // Never truncates a file another thread made meanwhile.
    QFile file(filePath_);
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, private_files::fileMode);
}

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
    makeFilePrivate();
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.setValue(key, encode(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsPreferenceStore::remove(const QString &key) {
    makeFilePrivate();
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsPreferenceStore::clear() {
    makeFilePrivate();
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.clear();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QStringList MemoryPreferenceStore::keys() const {
    const std::lock_guard lock(mutex_);
    QStringList out;
    for (const auto &[key, value] : values_)
        out << key;
    return out;
}

std::optional<QVariant> MemoryPreferenceStore::value(const QString &key) const {
    const std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool MemoryPreferenceStore::setValue(const QString &key, const QVariant &value) {
    const std::lock_guard lock(mutex_);
    values_[key] = value;
    return true;
}

bool MemoryPreferenceStore::remove(const QString &key) {
    const std::lock_guard lock(mutex_);
    values_.erase(key);
    return true;
}

bool MemoryPreferenceStore::clear() {
    const std::lock_guard lock(mutex_);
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
