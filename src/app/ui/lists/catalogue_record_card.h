#pragma once

#include "ui/frames/business_controls.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;

// One record of a catalogue list, in a CollectionPanel: a row with the icon in a round
// primary-container avatar, the title and the optional subtitle, and a chevron when `onTap` is
// given (the row then runs it); under it the optional chips and a wrapping row of actions: "Beddel"
// when `onEdit` is given, and always "Tirtir diiwaanka" running `onDelete` (both translated here).
// The card asks nothing itself: the page confirms a deletion in `onDelete`.
class CatalogueRecordCard : public CollectionPanel {
    Q_OBJECT
public:
    struct Params {
        QString title{};
        QIcon icon{};
        QString subtitle{};
        QWidget *chips = nullptr; // a wrapping row of small badges; the card takes it over
        std::function<void()> onTap{};
        std::function<void()> onEdit{};
        std::function<void()> onDelete{};
    };
    static constexpr int avatarSize = 40;

    explicit CatalogueRecordCard(Params params, QWidget *parent = nullptr);

    void setParams(Params params);
    const Params &params() const { return params_; }
    QWidget *row() const { return row_; }
    QWidget *chevron() const { return chevron_; }
    QPushButton *editButton() const { return edit_; }
    QPushButton *deleteButton() const { return delete_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }

private:
    void refresh();

    Params params_;
    QWidget *row_;
    QWidget *avatar_;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *chevron_;
    QVBoxLayout *content_;
    QWidget *chipsGap_;
    QPointer<QWidget> chips_;
    QPushButton *edit_;
    QPushButton *delete_;
};
