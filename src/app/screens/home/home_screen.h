#pragma once

#include <QWidget>

// The page of every signed-in workshop user.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);
};
