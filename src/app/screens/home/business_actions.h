#pragma once

#include <QWidget>

// The quick actions at the top of the dashboard page: the role's shortcut tiles, the settings button
// and the "quick work" chips.
class BusinessActions : public QWidget {
    Q_OBJECT
public:
    explicit BusinessActions(QWidget *parent = nullptr);
};
