#pragma once

#include <QComboBox>
#include <QWidget>

#include "ui/binding/watch.h"

#include <optional>

class AuthProvider;

// The owner's choice of the current branch, at the foot of the home's header: a full-width drop-down
// field of the business's branches. For anyone but an owner with branches it takes no space.
class BranchSelector : public QWidget {
    Q_OBJECT
public:
    // The field's height at a text scale: a fixed part and the scaled label line.
    static int heightFor(double textScale) { return 60 + qRound(20 * textScale); }

    explicit BranchSelector(QWidget *parent = nullptr);

    bool isShown() const { return shown_; }
    QComboBox *field() const { return field_; }
    // The label the field shows in the interface language.
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void choose(int index);

    QComboBox *field_;
    Watched<AuthProvider> auth_;
    bool shown_ = false;
};
