#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A tile that opens and closes: a head row (the title, an optional line of widgets under it and a
// turning arrow) that toggles the body under it on a click. Starts closed.
class CollapsibleTile : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleTile(QString title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Widgets under the title (badges); the tile takes them over.
    void setSubtitle(QWidget *subtitle);
    // Adds a widget to the body; the tile takes it over.
    void addBodyWidget(QWidget *widget);
    void setExpanded(bool expanded);
    QToolButton *headButton() const { return head_; }
    QLabel *titleLabel() const { return title_; }
    QWidget *body() const { return body_; }

signals:
    void expandedChanged(bool expanded);

private:
    void restyle();

    bool expanded_ = false;
    QToolButton *head_;
    QLabel *title_;
    QLabel *arrow_;
    QVBoxLayout *headColumn_;
    QWidget *body_;
    QVBoxLayout *bodyLayout_;
};
