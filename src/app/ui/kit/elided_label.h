#pragma once

#include <QLabel>

// A one-line label that never asks for more width than its layout gives: a text that does not fit
// ends with an ellipsis, and the whole text shows on hover and to screen readers. Texts are shown as
// written (no markup). With a maximum width, the label takes no more than that even when the text
// is longer (chips and badges). Of a very long text only its first `measuredChars` characters are
// ever measured (no line shows more), so a text of any length costs what a line costs.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int measuredChars = 1000;

    // `text` cut after at most `maxChars` characters (never inside a surrogate pair), ending with an
    // ellipsis when it was cut: the part of a text of any length worth measuring or wrapping.
    static QString bounded(const QString &text, int maxChars);

    explicit ElidedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    int wantedWidth() const; // the width that shows the whole text
    QString full_;
    QString measured_; // full_, bounded to measuredChars
};
