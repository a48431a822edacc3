#pragma once

class QWidget;

// Follows the main window's show / hide / minimise into AppLifecycle's foreground flag. One window
// at a time: a new call replaces the window followed before; null stops following.
void watchForegroundWindow(QWidget *window);

// Tells first_frame (core/first_frame.h) that `window`'s first frame is coming and when it has been
// painted; a window not painted within a second (started minimised, never shown) releases the held
// work then.
void watchFirstFrame(QWidget *window);
