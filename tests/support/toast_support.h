#pragma once

#include "ui/feedback/app_toast.h"

#include <QString>

namespace testing {

// The text of the toast on screen; empty when none is shown.
inline QString shownToast() { return AppToast::current() ? AppToast::current()->message() : QString(); }

} // namespace testing
