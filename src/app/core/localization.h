#pragma once

#include <QMap>
#include <QString>

class QObject;

using TextParams = QMap<QString, QString>;

// The display text of a source text in `language`: the English table for exactly "en", the Somali
// table otherwise; an unknown text unchanged. {name} placeholders are then filled from `params`
// (a placeholder without a value stays as written).
QString appTextForLanguage(const QString &language, const QString &text, const TextParams &params = {});

// The same in the interface language of the theme holder that serves `context`.
QString appText(const QObject *context, const QString &text, const TextParams &params = {});

// An error text as a display text: a leading "Exception:" / "Bad state:" / "StateError:" dropped, a
// text the tables know translated, anything else one of three fixed messages (time-out, network,
// other), so that a raw error is never shown.
QString appErrorText(const QObject *context, const QString &error);

QString currentLanguage(const QObject *context = nullptr);
