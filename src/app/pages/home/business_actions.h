#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/binding/watch.h"

#include <QCoroTask>

class AuthProvider;
class FormSection;
class QAbstractButton;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The quick actions at the top of the dashboard page: the role's shortcut tiles, the settings button
// and the "quick work" chips. Its texts are picked by the interface language directly. Pages open on
// the navigator that holds the block (the home's content navigator); the tiles and five of the chips
// reload the dashboard's figures when their page is closed.
class BusinessActions : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 16;
    static constexpr int tileGap = 12;
    static constexpr int chipGap = 10;
    // Four tile columns from this width available to the tiles on, two below it.
    static constexpr int fourColumnWidth = 700;
    static int columnsFor(int tilesWidth) { return tilesWidth >= fourColumnWidth ? 4 : 2; }

    explicit BusinessActions(QWidget *parent = nullptr);

    // Pushes `page` on the navigator of `context` and waits until it is closed; then, if the context
    // still exists and the session holds a token, reloads the dashboard's figures for the current
    // branch (when a dashboard holder is registered). What the page returns is not looked at.
    static QCoro::Task<> openWork(QWidget *context, QWidget *page);

    QLabel *heading() const { return heading_; }
    QToolButton *settingsButton() const; // null when not shown
    QList<QAbstractButton *> tiles() const;
    QList<QAbstractButton *> chips() const;
    QLabel *hint() const;           // null when not shown
    FormSection *quickWork() const; // null when not shown
    int tileColumns() const;

private:
    void refresh();

    Watched<AuthProvider> auth_;
    QLabel *heading_;
    QVBoxLayout *layout_;
    QList<QPointer<QWidget>> body_; // the one body shown
    QString bodyKey_;               // what the body shows: the role and the language
    QPointer<QToolButton> settings_;
    QPointer<QWidget> tileGrid_;
    QPointer<QLabel> hint_;
    QPointer<FormSection> quickWork_;
};
