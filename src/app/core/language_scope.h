#pragma once

#include <QString>

class QObject;

// While one lives, the interface language of `context` (currentLanguage) is read once and answers
// every lookup made on this thread: a view's paint builds many texts, each of which would read the
// language again. Only for work that ends before control returns to the event loop (the language
// cannot change meanwhile). Scopes nest: an inner one answers as the outer one does.
class LanguageScope {
public:
    explicit LanguageScope(const QObject *context);
    ~LanguageScope();
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    QString previous_;
};
