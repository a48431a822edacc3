/*
 * Gives Qt's own controls Somali labels by looking each source text up in one fixed table. The
 * lookup strips the text to a bare key and answers with the label or a null string, on which Qt
 * goes on to its own English text. A single translator object, held in a pointer of this file, is
 * created, installed, removed and deleted as the interface language changes.
 */
#include "ui/localization/somali_qt_translator.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Qt's source texts (mnemonics removed) and their Somali labels.
const QHash<QString, QString> &labels() {
    // Built on the first call and kept from then on. Keys must be written as translate() makes
    // them, with no ampersand and no tab, or they are not found: "&Open" is looked up as "Open".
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
        {QStringLiteral("Yes"), QStringLiteral("Haa")},
        {QStringLiteral("No"), QStringLiteral("Maya")},
        // The file dialog (Qt's own, not the system's) and its list of files.
        {QStringLiteral("Look in:"), QStringLiteral("Ka eeg:")},
        {QStringLiteral("File name:"), QStringLiteral("Magaca faylka:")},
        {QStringLiteral("Files of type:"), QStringLiteral("Nooca faylasha:")},
        {QStringLiteral("Directory:"), QStringLiteral("Galka:")},
        {QStringLiteral("Open"), QStringLiteral("Fur")},
        {QStringLiteral("Choose"), QStringLiteral("Dooro")},
        {QStringLiteral("Save As"), QStringLiteral("Keydi sida")},
        {QStringLiteral("Find Directory"), QStringLiteral("Raadi gal")},
        {QStringLiteral("Forward"), QStringLiteral("Hore u soco")},
        {QStringLiteral("Parent Directory"), QStringLiteral("Galka sare")},
        {QStringLiteral("Create New Folder"), QStringLiteral("Samee gal cusub")},
        {QStringLiteral("New Folder"), QStringLiteral("Gal cusub")},
        {QStringLiteral("List View"), QStringLiteral("Muuqaal liis ah")},
        {QStringLiteral("Detail View"), QStringLiteral("Muuqaal faahfaahsan")},
        {QStringLiteral("Rename"), QStringLiteral("Magac beddel")},
        {QStringLiteral("Show hidden files"), QStringLiteral("Tus faylasha qarsoon")},
        {QStringLiteral("Recent Places"), QStringLiteral("Meelihii u dambeeyay")},
        {QStringLiteral("Computer"), QStringLiteral("Kombiyuutarka")},
        {QStringLiteral("Name"), QStringLiteral("Magac")},
        {QStringLiteral("Size"), QStringLiteral("Cabbir")},
        {QStringLiteral("Type"), QStringLiteral("Nooc")},
        {QStringLiteral("Kind"), QStringLiteral("Nooc")},
        {QStringLiteral("Date Modified"), QStringLiteral("Taariikhda wax laga beddelay")},
        {QStringLiteral("File Folder"), QStringLiteral("Gal")},
        {QStringLiteral("Folder"), QStringLiteral("Gal")},
        {QStringLiteral("Drive"), QStringLiteral("Darawal")},
        {QStringLiteral("Unknown"), QStringLiteral("Lama yaqaan")},
        {QStringLiteral("All Files (*)"), QStringLiteral("Dhammaan faylasha (*)")},
        {QStringLiteral("Directories"), QStringLiteral("Galal")},
        {QStringLiteral("Files"), QStringLiteral("Faylal")},
    };
    return table;
}

// Null while English shows. Only applyQtLanguage() changes it, which keeps at most one translator
// installed.
SomaliQtTranslator *installed = nullptr;

} // namespace

// The context, disambiguation and plural number play no part, so a text gets the same label in
// whichever control it appears. For "Cu&t", a tab and "Ctrl+X", the tab and shortcut are set
// aside, the key becomes "Cut", and the result is "Jar" with the tab and shortcut put back.
QString SomaliQtTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    Q_UNUSED(context);
    if (!sourceText)
        return QString();
    QString key = QString::fromUtf8(sourceText);
    const qsizetype tab = key.indexOf(u'\t'); // a shortcut after the label stays as Qt writes it
    const QString shortcut = tab >= 0 ? key.mid(tab) : QString();
    if (tab >= 0)
        key.truncate(tab);
    // The mnemonic is not carried over to the Somali label, since its letter need not occur there.
    key.remove(u'&');
    const auto it = labels().constFind(key);
    // A null string, not an empty label, tells Qt that this translator has no answer.
    return it == labels().constEnd() ? QString() : *it + shortcut;
}

void applyQtLanguage(const QString &language) {
    // Every code other than "en" counts as Somali here, an empty one included.
    const bool somali = language != u"en";
    if (somali && !installed) {
        installed = new SomaliQtTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(installed);
    } else if (!somali && installed) {
        // Taken out of Qt's list before it is deleted; the pointer is then cleared so that a later
        // switch back creates a new one.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
}
