#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// The pieces the customer's measurement and profile pages are made of.
namespace customer_cards {

// A card: rounded corners of 16 on the low surface container with a thin outline, following the theme.
QFrame *card(const QString &objectName, QWidget *parent = nullptr);

// A row of a card: an icon in a tinted circle, the title over an optional subtitle (texts as given),
// and a chevron at its end when it opens something. A row that does not open takes no clicks or focus.
class CardRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Params {
        QIcon icon{};
        QString title{};
        QString subtitle{};
        bool chevron = true;
        bool opens = true;
        bool danger = false; // the icon and title in the error colour
    };
    explicit CardRow(Params params, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &subtitle = {});
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }
    bool hasChevron() const { return chevron_ != nullptr; }
    bool opens() const { return params_.opens; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Params params_;
    QLabel *icon_;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *chevron_ = nullptr;
    bool hovered_ = false;
};

// A thin divider line between the rows of a card.
QWidget *divider(QWidget *parent = nullptr);

} // namespace customer_cards
