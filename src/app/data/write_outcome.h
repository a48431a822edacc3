#pragma once

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <utility>

// How a holder's write ended, returned by the write itself: a write keeps its outcome out of the
// holder's fields (a list's error or loading state among them), so that the page that asked for it,
// and only that page, tells it.
struct WriteOutcome {
    enum class Kind {
        saved,   // applied
        failed,  // not applied: `text` says why
        refused, // the service refused it (HTTP 422): `text`, and `fieldErrors` under their fields
        unknown, // sent whole and no answer says how it ended: it may have been applied (`text`)
        dropped, // abandoned (a change of account, a closed holder, no session): nothing to tell
    };

    Kind kind = Kind::dropped;
    QString text{};                     // the failure's display text; empty when saved or dropped
    QMap<QString, QString> fieldErrors; // a refusal's messages: field name -> display text

    bool isSaved() const { return kind == Kind::saved; }

    static WriteOutcome saved() { return {Kind::saved, {}, {}}; }
    static WriteOutcome dropped() { return {Kind::dropped, {}, {}}; }
    static WriteOutcome failed(QString text) { return {Kind::failed, std::move(text), {}}; }
    static WriteOutcome unknown(QString text) { return {Kind::unknown, std::move(text), {}}; }
    static WriteOutcome refused(QString text, QMap<QString, QString> fieldErrors) {
        return {Kind::refused, std::move(text), std::move(fieldErrors)};
    }
    // An outcome known at once, as a task (a write that does not start).
    static QCoro::Task<WriteOutcome> ready(WriteOutcome outcome) { co_return outcome; }
};
