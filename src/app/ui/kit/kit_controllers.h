#pragma once

#include <QObject>
#include <QString>

// The text of a field, owned by the page: the page reads and sets it, the field shows it and writes
// the user's edits back. Programmatic changes are signalled as well; the fields tell user edits apart.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QObject *parent = nullptr) : QObject(parent) {}
    explicit TextController(QString text, QObject *parent = nullptr)
        : QObject(parent), text_(std::move(text)) {}

    QString text() const { return text_; }
    void setText(const QString &text) {
        if (text == text_)
            return;
        text_ = text;
        emit textChanged(text_);
    }
    void clear() { setText(QString()); }

signals:
    void textChanged(const QString &text);

private:
    QString text_;
};

// The selected tab of a page's tab bar and the pages under it, owned by the page.
class TabController : public QObject {
    Q_OBJECT
public:
    explicit TabController(int length, QObject *parent = nullptr) : QObject(parent), length_(length) {}

    int length() const { return length_; }
    int index() const { return index_; }
    // Out-of-range indexes are ignored.
    void setIndex(int index) {
        if (index < 0 || index >= length_ || index == index_)
            return;
        index_ = index;
        emit indexChanged(index_);
    }

signals:
    void indexChanged(int index);

private:
    int length_;
    int index_ = 0;
};
