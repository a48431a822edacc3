/*
 * Holds the table of tutorial videos and the subjects to choose from, and works out what a page
 * needs to show them. A page narrows the table with filterTutorials; a tutorial's link gives a
 * video id through youtubeVideoId, and that id gives the address of the still picture. The table
 * and the subjects are built on first use and shared from then on, while the other functions keep
 * no results between calls.
 */
#include "data/home/tutorials.h"

#include "core/app_config.h"

#include <QRegularExpression>
#include <QUrlQuery>

const QList<TutorialData> &tutorialsData() {
    static const QList<TutorialData> tutorials = [] {
        // Read once, when the table is first asked for: a later change of the configured links
        // does not reach it.
        const QStringList links = AppConfig::tutorialLinks();
        QList<TutorialData> list{
            {QStringLiteral("Diwangalinta Macaamisha iyo Cabirada"),
             QStringLiteral("Baro sida loo diwangaliyo macamiisha iyo cabirada si sax ah"),
             {},
             QStringLiteral("Macaamiisha"),
             QStringLiteral("2:47")},
            {QStringLiteral("Diwan galinta dalabyada iyo uxilsaarida shaqaalaha tolaayo"),
             QStringLiteral("Baro sida loo diwangaliyo dalabka iyo uxilsarida shaqalaha tolaayo dharka."),
             {},
             QStringLiteral("Dalabyada"),
             QStringLiteral("8:16")},
            {QStringLiteral("Abuur akoon cusub"),
             QStringLiteral("Baro Akoonada ganacsiga sida loosameeyo"),
             {},
             QStringLiteral("Akoonada"),
             QStringLiteral("3:45")},
            {QStringLiteral("Fahamka Warbixinta Maaliyadda"),
             QStringLiteral("Baro faa'iidada iyo kharashaadka iyo dhamaan warbixinta maliyada"),
             {},
             QStringLiteral("Maaliyadda"),
             QStringLiteral("9:28")},
            {QStringLiteral("Iibiyaha & xareynta dharka baqaarka"),
             QStringLiteral("Sida loo diiwaangeliyo dharka iyo iibiyaha, dharka iyo agabka."),
             {},
             QStringLiteral("Inventory"),
             QStringLiteral("12:57")},
            {QStringLiteral("Dajinta lacagaha dharka lagu tolo & aburista laamaha, settings iwm"),
             QStringLiteral("Baro sida loo dajiyo lacagta dharka lagu tolo iyo abuurista lamaha iyo dhamaan "
                            "qeybaha settings-ka"),
             {},
             QStringLiteral("Bilowga"),
             QStringLiteral("6:06")},
        };
        // Links are matched by position, so reordering the table means reordering the configured
        // links too. With four links the last two tutorials get an empty one, since value()
        // returns an empty text past the end; surplus links are ignored.
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i].videoLink = links.value(i);
        return list;
    }();
    return tutorials;
}

// Apart from the first, each choice must be spelled exactly as the subject in the table, because
// filterTutorials compares them as they stand.
const QStringList &tutorialSubjects() {
    static const QStringList subjects{allTutorialsSubject,           QStringLiteral("Bilowga"),
                                      QStringLiteral("Macaamiisha"), QStringLiteral("Dalabyada"),
                                      QStringLiteral("Akoonada"),    QStringLiteral("Maaliyadda"),
                                      QStringLiteral("Inventory")};
    return subjects;
}

QList<TutorialData> filterTutorials(const QList<TutorialData> &tutorials, const QString &query,
                                    const QString &subject,
                                    const std::function<QString(const QString &)> &shown) {
    const QString needle = query.trimmed().toLower();
    QList<TutorialData> matches;
    for (const TutorialData &tutorial : tutorials) {
        if (subject != allTutorialsSubject && subject != tutorial.subject)
            continue;
        // An empty query counts as found from the start, so the loop stops at once and only the
        // subject decides.
        bool found = needle.isEmpty();
        for (const QString *text : {&tutorial.title, &tutorial.description, &tutorial.subject}) {
            if (found)
                break;
            // The stored text is tried first, then the translated one. An empty `shown` is
            // skipped, as calling an empty std::function throws.
            found = text->toLower().contains(needle) || (shown && shown(*text).toLower().contains(needle));
        }
        if (found)
            matches.append(tutorial);
    }
    return matches;
}

namespace {

bool isVideoId(const QString &text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

std::optional<QString> youtubeVideoId(const QString &link) {
    const QString text = link.trimmed();
    // A bare id: 11 id characters, nothing of an address.
    if (isVideoId(text))
        return text;
    // Without a scheme QUrl would read the host as part of the path, so one is put in front before
    // parsing.
    const QString address = text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    QString host = url.host().toLower();
    // Empty parts are skipped, so a trailing slash does not change the count: /shorts/abcdefghijk/
    // gives two segments, as it does without the slash.
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    QString candidate;
    if (host == u"youtu.be" || host == u"www.youtu.be") {
        if (segments.size() == 1)
            candidate = segments.first();
    } else {
        for (const QString &prefix : {QStringLiteral("www."), QStringLiteral("m."), QStringLiteral("music.")})
            if (host.startsWith(prefix)) {
                host = host.mid(prefix.size());
                break;
            }
        const QString kind = segments.value(0);
        if (host == u"youtube.com") {
            // A watch link carries the id in its query, the other kinds in their second segment. A
            // missing v gives an empty candidate.
            if (segments.size() == 1 && kind == u"watch")
                candidate = QUrlQuery(url).queryItemValue(QStringLiteral("v"));
            else if (segments.size() == 2 &&
                     (kind == u"shorts" || kind == u"embed" || kind == u"live" || kind == u"v"))
                candidate = segments.at(1);
        } else if (host == u"youtube-nocookie.com" && segments.size() == 2 && kind == u"embed") {
            candidate = segments.at(1);
        }
    }
    // Every branch ends in this check, so a candidate left empty or of the wrong length, such as
    // ten characters, gives none.
    if (isVideoId(candidate))
        return candidate;
    return std::nullopt;
}

QUrl youtubeStillUrl(const QString &videoId) {
    // A local copy, because replace() changes the string in place. The id is inserted as given,
    // without a check of its form.
    QString pattern = AppConfig::videoStillPattern();
    return QUrl(pattern.replace(QStringLiteral("{id}"), videoId));
}
