#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// One tutorial video. Title, description and subject are Somali source texts (shown through appText);
// the duration is shown as stored.
struct TutorialData {
    QString title;
    QString description;
    QString videoLink;
    QString subject;
    QString duration;
};

// The six tutorials, in their fixed order; the video links come from the configuration.
const QList<TutorialData> &tutorialsData();

// The subject choices, "Dhammaan" (all) first.
const QStringList &tutorialSubjects();
inline constexpr QLatin1StringView allTutorialsSubject{"Dhammaan"};
// The note on the tutorials pages that the videos speak Somali.
inline constexpr QLatin1StringView tutorialsLanguageNote{"Muuqaallada casharradu waa af Soomaali."};

// The tutorials of `subject` ("Dhammaan": every one) whose title, description or subject, as stored or
// as `shown` gives it, holds the query (trimmed, in any case); an empty query holds everywhere. The
// order of `tutorials` is kept.
QList<TutorialData> filterTutorials(const QList<TutorialData> &tutorials, const QString &query,
                                    const QString &subject,
                                    const std::function<QString(const QString &)> &shown);

// The video id of a link of the online-video service: its watch, short-format, embed, live and short
// links, or a text of exactly 11 id characters that is not a web address. None for anything else.
std::optional<QString> youtubeVideoId(const QString &link);

// The address of a video's standard-definition still picture (WebP).
QUrl youtubeStillUrl(const QString &videoId);
