#pragma once

#include <QList>
#include <QUrl>

#include <memory>

// Opens a link (web page, chat link, mail) in the application the desktop chooses for it.
class UrlLauncher {
public:
    static const char *facilityName() { return "url-launcher"; }
    virtual ~UrlLauncher() = default;
    // Whether some application here can open the link (asked before opening it).
    virtual bool canLaunch(const QUrl &url) = 0;
    // False when no application took the link.
    virtual bool launch(const QUrl &url) = 0;
};

// The desktop hands web links (http, https) to its browser, which opens any of them; for links of
// other schemes it cannot tell whether an application would take them, so it says no.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override;
    bool launch(const QUrl &url) override;
};

// Keeps the links it is asked about and given; answers with `canOpen` and `opens` (tests).
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override {
        asked.append(url);
        return canOpen;
    }
    bool launch(const QUrl &url) override {
        launched.append(url);
        return opens;
    }
    QList<QUrl> asked;
    QList<QUrl> launched;
    bool canOpen = true;
    bool opens = true;
};

// The registered launcher, else the desktop's.
std::shared_ptr<UrlLauncher> urlLauncher();

// Whether the link is asked about first (where the page asks whether it can open a link before
// opening it) or only opened.
enum class LinkCheck { openOnly, askFirst };

// The one outcome rule for every link the program opens: the link counts as opened only when the
// registered launcher took it; a launcher that answered "cannot open" (when asked first), that
// reported no application took it, or that failed, did not open it, and the caller tells the user.
bool openLink(const QUrl &url, LinkCheck check = LinkCheck::openOnly);
