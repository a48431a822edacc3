#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>

class SystemAppearance;

enum class AppThemeMode { System, Light, Dark };
Q_DECLARE_METATYPE(AppThemeMode)

QString themeModeName(AppThemeMode mode);

// The two user settings that shape every page: the theme mode and the interface language ("so", the
// default, or "en"). Loaded from the preferences at start, saved on every change.
class ThemeProvider : public QObject {
    Q_OBJECT
public:
    explicit ThemeProvider(QObject *parent = nullptr);
    ~ThemeProvider() override;

    AppThemeMode themeMode() const { return themeMode_; }
    QString language() const { return language_; }
    bool isDarkMode() const;

    void setThemeMode(AppThemeMode mode);
    void setLanguage(const QString &language); // anything but "so" or "en" is ignored
    void toggleTheme(bool dark) { setThemeMode(dark ? AppThemeMode::Dark : AppThemeMode::Light); }
    void dispose();

    // Ends when the first load from the preferences has finished; rethrows its failure.
    QCoro::Task<> ready();
    bool isLoaded() const { return loaded_; }

    // The holder that serves `context`: the one set on the nearest ancestor with attachTo(), else the
    // application's (the last one constructed that is still alive).
    static ThemeProvider *of(const QObject *context = nullptr);
    void attachTo(QObject *root);

signals:
    void changed();
    void loadFinished();

private:
    void load();
    void notifyListeners() { emit changed(); }

    AppThemeMode themeMode_ = AppThemeMode::System;
    QString language_ = QStringLiteral("so");
    int modeChanges_ = 0;
    int languageChanges_ = 0;
    bool disposed_ = false;
    bool loaded_ = false;
    std::exception_ptr loadError_;
    std::shared_ptr<SystemAppearance> appearance_;
};
