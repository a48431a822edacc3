#pragma once

#include <QIcon>
#include <QWidget>

namespace kit {

// A primary-container badge with an icon in the on-primary-container colour: round, or a rounded
// square when given a corner radius.
class IconBadge : public QWidget {
public:
    static constexpr int round = -1;
    IconBadge(int side, int iconSize, int cornerRadius, QWidget *parent = nullptr);
    void setIcon(const QIcon &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int iconSize_;
    int cornerRadius_;
    QIcon icon_;
};

} // namespace kit
