#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QObject;

using TextParams = QMap<QString, QString>;

// The display text of a source text in `language`: the English table for exactly "en", the Somali
// table otherwise; an unknown text unchanged. {name} placeholders are then filled from `params`
// (a placeholder without a value stays as written).
QString appTextForLanguage(const QString &language, const QString &text, const TextParams &params = {});

// A text made of parts that are each translated on their own when it is shown: `frame`, a source text
// whose {v0}, {v1}, ... take the details in order, and the details, each translated line by line (a
// service's reasons, an error's own text). An empty frame shows the details one a line. The parts are
// kept in the one QString (each after a U+001F mark), so that a holder keeps it as any failure text;
// appTextForLanguage, appText and appErrorText show it. The texts check reads a literal frame and
// literal details as texts that need an entry.
QString composedText(const QString &frame, const QStringList &details);
// Whether `text` is such a text.
bool isComposedText(const QString &text);

// The same in the interface language of the theme holder that serves `context`.
QString appText(const QObject *context, const QString &text, const TextParams &params = {});

// An error text as a display text: a leading "Exception:" / "Bad state:" / "StateError:" dropped, a
// text the tables know translated, anything else one of three fixed messages (time-out, network,
// other), so that a raw error is never shown.
QString appErrorText(const QObject *context, const QString &error);

// The interface language that serves `context` ("so" while nothing has set a lookup).
QString currentLanguage(const QObject *context = nullptr);

// Where the interface language comes from: the theme holder sets its lookup when it is made.
using LanguageLookup = QString (*)(const QObject *context);
void setLanguageLookup(LanguageLookup lookup);
