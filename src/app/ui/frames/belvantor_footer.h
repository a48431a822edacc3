#pragma once

#include <QLabel>

// The brand line under nearly every page: "Powered by Belvantor", centred, in the medium label style
// and the muted on-surface colour, with 24 pixels above and below. The same in both languages.
class BelvantorFooter : public QLabel {
    Q_OBJECT
public:
    static constexpr int space = 24;
    static QString text() { return QStringLiteral("Powered by Belvantor"); }

    explicit BelvantorFooter(QWidget *parent = nullptr);
};
