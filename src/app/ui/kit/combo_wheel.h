#pragma once

class QComboBox;

namespace kit {

// The mouse wheel over a closed drop-down scrolls the page it sits in instead of changing the choice
// (a form scrolled past its account field must not pick another account). With the list open the
// wheel moves through the list as usual.
void keepWheelForScrolling(QComboBox *box);

} // namespace kit
