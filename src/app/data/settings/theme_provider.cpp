/*
 * Keeps the theme mode and the language in memory, in step with the preference store, and finds
 * the provider that serves an object. The constructor makes the instance the application's,
 * installs the language lookup and queues load(). The setters change memory, emit changed and then
 * write to the store; load() yields to a setter that ran meanwhile, which it learns from two
 * change counters. ready() waits for load()'s signal.
 */
#include "data/settings/theme_provider.h"

#include "core/localization.h"

#include "core/preference_keys.h"
#include "core/registry.h"

#include <platform/preferences.h>

#include <QCoroSignal>
#include <QTimer>

#include <stdexcept>

namespace {
constexpr QLatin1StringView modeKey = prefkeys::themeMode;
constexpr QLatin1StringView darkFlagKey = prefkeys::darkFlag;
constexpr QLatin1StringView languageKey = prefkeys::language;
const char *attachedProperty = "quorvaneThemeProvider";

// A QPointer, so it reads null once the provider it holds is destroyed.
QPointer<ThemeProvider> &applicationProvider() {
    static QPointer<ThemeProvider> provider;
    return provider;
}
} // namespace

// These names are what setThemeMode stores and what load() compares with, so both must change
// together.
QString themeModeName(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::Light:
        return QStringLiteral("light");
    case AppThemeMode::Dark:
        return QStringLiteral("dark");
    case AppThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

ThemeProvider::ThemeProvider(QObject *parent) : QObject(parent), appearance_(systemAppearance()) {
    applicationProvider() = this;
    // The lambda captures nothing and looks the provider up on each call, so it holds no pointer
    // to an instance that may go away.
    setLanguageLookup([](const QObject *context) {
        const ThemeProvider *provider = ThemeProvider::of(context);
        return provider ? provider->language() : QStringLiteral("so");
    });
    connect(appearance_.get(), &SystemAppearance::changed, this, [this] {
        if (themeMode_ == AppThemeMode::System)
            notifyListeners();
    });
    // Opening the store is asynchronous: a change made before the load ends wins over the stored value.
    QTimer::singleShot(0, this, &ThemeProvider::load);
}

ThemeProvider::~ThemeProvider() = default;

bool ThemeProvider::isDarkMode() const {
    switch (themeMode_) {
    case AppThemeMode::Dark:
        return true;
    case AppThemeMode::Light:
        return false;
    case AppThemeMode::System:
        break;
    }
    return appearance_->isDark();
}

void ThemeProvider::load() {
    // The counts taken before the store is fetched show afterwards whether a setter ran in
    // between. If modeChanges_ went from 0 to 1 and languageChanges_ stayed at 0, the chosen mode
    // is kept and only the language is taken from the store.
    const int modeChangesAtStart = modeChanges_;
    const int languageChangesAtStart = languageChanges_;
    const auto store = preferenceStore();
    if (disposed_)
        return;
    const auto storedMode = store->value(modeKey);
    const auto storedDark = store->value(darkFlagKey);
    const auto storedLanguage = store->value(languageKey);
    // A value of another kind fails the load: the settings stay as they are.
    const QLatin1StringView *otherKind = nullptr;
    if (storedMode && storedMode->typeId() != QMetaType::QString)
        otherKind = &modeKey;
    else if (storedDark && storedDark->typeId() != QMetaType::Bool)
        otherKind = &darkFlagKey;
    else if (storedLanguage && storedLanguage->typeId() != QMetaType::QString)
        otherKind = &languageKey;
    if (otherKind) {
        loadError_ = std::make_exception_ptr(std::runtime_error(
            QStringLiteral("preference %1 holds another kind").arg(*otherKind).toStdString()));
        // Loading counts as finished on failure too, so that a later ready() does not wait for a
        // signal already sent. The error is set before the signal, because ready() looks at it as
        // soon as it resumes. changed is not emitted, as no setting moved.
        loaded_ = true;
        emit loadFinished();
        return;
    }
    // The mode's name wins, and the dark flag decides only when the name is missing or unknown: no
    // name with the flag true gives Dark, but "system" with the flag true stays System.
    if (modeChanges_ == modeChangesAtStart) {
        const QString name = storedMode ? storedMode->toString() : QString();
        if (name == u"system")
            themeMode_ = AppThemeMode::System;
        else if (name == u"light")
            themeMode_ = AppThemeMode::Light;
        else if (name == u"dark")
            themeMode_ = AppThemeMode::Dark;
        else if (storedDark)
            themeMode_ = storedDark->toBool() ? AppThemeMode::Dark : AppThemeMode::Light;
        else
            themeMode_ = AppThemeMode::System;
    }
    if (languageChanges_ == languageChangesAtStart)
        language_ = (storedLanguage && storedLanguage->toString() == u"en") ? QStringLiteral("en")
                                                                            : QStringLiteral("so");
    loaded_ = true;
    emit loadFinished();
    notifyListeners();
}

QCoro::Task<> ThemeProvider::ready() {
    if (!loaded_)
        co_await qCoro(this, &ThemeProvider::loadFinished);
    // Resumed by the load's own signal, which a holder gone meanwhile no longer sends.
    if (loadError_)
        std::rethrow_exception(loadError_);
}
void ThemeProvider::setThemeMode(AppThemeMode mode) {
    // Counted before the store is fetched, so a load under way sees the change and keeps it.
    ++modeChanges_;
    themeMode_ = mode;
    notifyListeners();
    const auto store = preferenceStore();
    store->setValue(modeKey, themeModeName(mode));
    // In System mode this stores the look of the moment: on a dark desktop, "system" and true.
    store->setValue(darkFlagKey, isDarkMode());
}

void ThemeProvider::setLanguage(const QString &language) {
    if (language != u"so" && language != u"en")
        return;
    ++languageChanges_;
    language_ = language;
    notifyListeners();
    preferenceStore()->setValue(languageKey, language);
}

void ThemeProvider::dispose() {
    disposed_ = true;
    if (appearance_)
        disconnect(appearance_.get(), nullptr, this, nullptr);
    // Cuts the present listeners of changed, so a setter called later still stores but no longer
    // tells them; loadFinished keeps its connections.
    disconnect(this, &ThemeProvider::changed, nullptr, nullptr);
}

ThemeProvider *ThemeProvider::of(const QObject *context) {
    for (const QObject *o = context; o; o = o->parent()) {
        const QVariant attached = o->property(attachedProperty);
        if (attached.isValid())
            if (auto *provider = qobject_cast<ThemeProvider *>(attached.value<QObject *>()))
                return provider;
    }
    // The frame's registry makes its theme holder at the first read.
    if (Registry *registry = Registry::of(context))
        if (auto *provider = registry->read<ThemeProvider>())
            return provider;
    return applicationProvider();
}

void ThemeProvider::attachTo(QObject *root) {
    // The property holds a plain pointer and does not keep the provider alive, so the provider
    // must outlive the lookups made below root.
    if (root)
        root->setProperty(attachedProperty, QVariant::fromValue<QObject *>(this));
}
