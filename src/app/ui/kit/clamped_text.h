#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Text laid out on at most `maxLines` lines, the last one cut with an ellipsis when the text goes on.
// Its height follows its width; mouse events go to the widget beneath. Of a very long text only the
// first `charsPerLine` characters per line are laid out, so a text of any length costs what a few
// lines cost.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    static constexpr int charsPerLine = 500;

    ClampedText(int maxLines, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return text_; }
    void setLook(const QColor &color, const QFont &font);
    // The lines shown at `width`.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int maxLines_;
    QString text_;
    QString laidOut_; // text_, bounded
    QColor color_;
};
