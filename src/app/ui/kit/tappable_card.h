#pragma once

#include <QWidget>

#include <functional>

// A card that runs `onTap` (when given) on a left click released over it, or on Enter, Return or
// Space while it has the focus. It takes the presses on it, as a button does.
class TappableCard : public QWidget {
public:
    TappableCard(std::function<void()> onTap, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> onTap_;
};
