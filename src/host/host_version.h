#pragma once

// The program's version, for the Qt application and the Windows version block.
#define QUORVANE_VERSION_TEXT "2.0.0+17"
#define QUORVANE_VERSION_NUMBERS 2, 0, 0, 17
