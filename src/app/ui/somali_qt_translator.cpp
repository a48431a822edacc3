/*
 * Gives Somali labels for a small set of Qt's own texts, and installs or removes the translator as
 * the language changes. translate() reduces Qt's text to a bare label before looking it up, and
 * applyQtLanguage() keeps at most one instance installed.
 */
#include "ui/somali_qt_translator.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Qt's source texts (mnemonics removed) and their Somali labels.
const QHash<QString, QString> &labels() {
    static const QHash<QString, QString> table{
        {QStringLiteral("OK"), QStringLiteral("Hagaag")},
        {QStringLiteral("Cancel"), QStringLiteral("Jooji")},
        {QStringLiteral("Save"), QStringLiteral("Keydi")},
        {QStringLiteral("Back"), QStringLiteral("Dib u noqo")},
        {QStringLiteral("Delete"), QStringLiteral("Tirtir")},
        {QStringLiteral("Cut"), QStringLiteral("Jar")},
        {QStringLiteral("Copy"), QStringLiteral("Nuqul")},
        {QStringLiteral("Paste"), QStringLiteral("Ku dheji")},
        {QStringLiteral("Select All"), QStringLiteral("Dooro dhammaan")},
        {QStringLiteral("Close"), QStringLiteral("Xir")},
        {QStringLiteral("Previous Month"), QStringLiteral("Bishii hore")},
        {QStringLiteral("Next Month"), QStringLiteral("Bisha xigta")},
        {QStringLiteral("Today"), QStringLiteral("Maanta")},
    };
    return table;
}

SomaliQtTranslator *installed = nullptr;

} // namespace

QString SomaliQtTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    Q_UNUSED(context);
    if (!sourceText)
        return QString();
    // For "&Copy", a tab and "Ctrl+C", the key becomes "Copy" and the result is "Nuqul" followed
    // by the same tab and shortcut.
    QString key = QString::fromUtf8(sourceText);
    const qsizetype tab = key.indexOf(u'\t'); // a shortcut after the label stays as Qt writes it
    const QString shortcut = tab >= 0 ? key.mid(tab) : QString();
    if (tab >= 0)
        key.truncate(tab);
    key.remove(u'&');
    const auto it = labels().constFind(key);
    // A null string tells Qt that there is no translation here, so it falls back to its other
    // translators or the source text.
    return it == labels().constEnd() ? QString() : *it + shortcut;
}

void applyQtLanguage(const QString &language) {
    const bool somali = language != u"en";
    // The pointer doubles as the installed flag, so repeating the same language changes nothing.
    if (somali && !installed) {
        installed = new SomaliQtTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(installed);
    } else if (!somali && installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
}
