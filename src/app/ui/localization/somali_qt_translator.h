#pragma once

#include <QTranslator>

// Somali labels for Qt's own controls (the text-editing menu, standard dialog buttons, the calendar's
// tooltips); everything it does not know keeps Qt's English text. Installed while the interface
// language is "so".
class SomaliQtTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the translator for "so" and removes it for any other language.
void applyQtLanguage(const QString &language);
