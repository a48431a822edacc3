#pragma once

#include <QString>
#include <QWidget>

// A one-time-code input: a row of cells, one digit each. Only the digits 0 to 9 are taken, up to the
// number of cells; a pasted text fills the cells with its digits (a six-digit code fills all six).
// Each cell is (width - 40) / cells wide, kept between 24 and 56, and 56 high: an empty cell shows
// the lowest surface colour with an outline, the cell the next digit goes into a 2-pixel primary
// border while the input has the focus, a filled cell the primary-container colour; every cell
// shows the error colour's border while an error is shown.
class PinCodeInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellHeight = 56;
    static constexpr int gap = 8;
    static constexpr int minCellWidth = 24;
    static constexpr int maxCellWidth = 56;

    explicit PinCodeInput(int cells = 6, QWidget *parent = nullptr);

    QString code() const { return code_; }
    // A program change: the digits of `code`, as many as fit. No `completed` signal.
    void setCode(const QString &code);
    void clear() { setCode(QString()); }
    int cells() const { return cells_; }
    void setErrorShown(bool shown);
    bool isErrorShown() const { return errorShown_; }
    int cellWidth() const;
    QRect cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void codeChanged(const QString &code);
    // The user entered the last cell's digit (typed or pasted).
    void completed(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Adds the digits of a typed or pasted text; true when something was taken.
    bool enter(const QString &text, bool replace);
    void change(const QString &code, bool byUser);

    int cells_;
    QString code_;
    bool errorShown_ = false;
};
