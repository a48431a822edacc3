#pragma once

#include <QString>
#include <QStringList>

// Settings fixed at build time (CMake cache variables). The API and storage bases can be pointed
// elsewhere at run time only by tests, which run their own fake service on a free port.
class AppConfig {
public:
    static QString apiBase();     // ends in "/api", no trailing slash
    static QString storageBase(); // ends in "/storage/"
    static QString supportWhatsApp();
    static QString contactEmail();
    static QString siteUrl();
    static QString downloadUrl();
    static QString privacyUrl();
    static QString termsUrl();
    static QString makerDomain();
    // The marketplace's links: the WhatsApp click-to-chat host ("wa.me"), the public map search's
    // host, the product site's share page of a design, and the title a shared design without one
    // carries.
    static QString whatsAppChatHost();
    static QString mapSearchHost();
    static QString sharePage();
    // The product's short-link site (no trailing slash); its "/apps" page leads to the downloads.
    static QString shortLinkSite();
    static QString defaultDesignTitle();
    static QString version();
    // The tutorial videos' links, in the tutorials' order, and the address of a video's still picture
    // with "{id}" standing for the video id.
    static QStringList tutorialLinks();
    static QString videoStillPattern();

    static void overrideServiceBaseForTesting(const QString &origin); // e.g. "http://127.0.0.1:4321"
    static void overrideVideoStillForTesting(const QString &pattern);
    static void clearOverrides();
};
