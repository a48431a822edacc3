#pragma once

#include <QWidget>

// The navigation menu of every workshop user: permanent beside the content (`embedded`) on a wide
// window, sliding over the dashboard page on a narrow one.
class MainDrawer : public QWidget {
    Q_OBJECT
public:
    explicit MainDrawer(bool embedded = false, QWidget *parent = nullptr);
    bool embedded() const { return embedded_; }

private:
    bool embedded_;
};
