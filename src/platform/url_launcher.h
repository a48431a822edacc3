#pragma once

#include <QList>
#include <QUrl>

#include <memory>

// Opens a link (web page, chat link, mail) in the application the desktop chooses for it.
class UrlLauncher {
public:
    static const char *facilityName() { return "url-launcher"; }
    virtual ~UrlLauncher() = default;
    // False when no application took the link.
    virtual bool launch(const QUrl &url) = 0;
};

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl &url) override;
};

// Keeps the links it is given; answers with `opens` (tests).
class RecordingUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl &url) override {
        launched.append(url);
        return opens;
    }
    QList<QUrl> launched;
    bool opens = true;
};

// The registered launcher, else the desktop's.
std::shared_ptr<UrlLauncher> urlLauncher();
