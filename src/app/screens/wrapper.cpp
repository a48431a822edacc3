/*
 * Stores the caller's flag and callback and installs an empty stacked layout on itself; being
 * shown adds nothing to the base class's handling.
 */
#include "screens/wrapper.h"

#include "controls/placeholder_page.h"
#include "providers/auth_provider.h"

#include <QStackedLayout>

Wrapper::Wrapper(bool retainScreen, std::function<bool()> holdScreen, QWidget *parent)
    : QWidget(parent), retainScreen_(retainScreen), holdScreen_(std::move(holdScreen)),
      stack_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("wrapper"));
}

void Wrapper::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
}
