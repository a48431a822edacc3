#pragma once

#include <QList>
#include <QVBoxLayout>
#include <QWidget>

namespace kit {
// The cards of a short list drawn as widgets, one per record, in a column of the page: each a `Card`
// struct of the page naming the card's parts, `frame` the card's own widget. The cards are made anew
// when records come or go (clear, then add); the page reaches the parts of a card by its index.
template <typename Card>
class CardColumn {
public:
    CardColumn() = default;
    CardColumn(const CardColumn &) = delete;
    CardColumn &operator=(const CardColumn &) = delete;
    ~CardColumn() { qDeleteAll(cards_); }

    // Adds the column to `parent`, its cards `spacing` apart.
    void placeIn(QVBoxLayout *parent, int spacing) {
        column_ = new QVBoxLayout;
        column_->setSpacing(spacing);
        parent->addLayout(column_);
    }
    // Removes every card; the widgets go once control is back in the event loop.
    void clear() {
        for (Card *card : cards_)
            card->frame->deleteLater();
        qDeleteAll(cards_);
        cards_.clear();
    }
    // Puts `card` (taken over) at the end of the column.
    void add(Card *card) {
        column_->addWidget(card->frame);
        cards_.append(card);
    }

    const QList<Card *> &cards() const { return cards_; }
    int size() const { return static_cast<int>(cards_.size()); }
    Card *at(int index) const { return cards_.value(index); }
    // A part of the card at `index`; none when there is no such card.
    template <typename Part>
    Part *part(int index, Part *Card::*member) const {
        Card *card = cards_.value(index);
        return card ? card->*member : nullptr;
    }

private:
    QVBoxLayout *column_ = nullptr;
    QList<Card *> cards_;
};
} // namespace kit
