#pragma once

#include <QAnyStringView>

class QComboBox;
class QWidget;

namespace kit {

// The mouse wheel over a closed drop-down scrolls the page it sits in instead of changing the choice
// (a form scrolled past its account field must not pick another account). With the list open the
// wheel moves through the list as usual.
void keepWheelForScrolling(QComboBox *box);
// A drop-down named `name` that keeps the wheel for scrolling so.
QComboBox *scrollingComboBox(QWidget *parent, QAnyStringView name);

} // namespace kit
