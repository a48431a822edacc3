#pragma once

class QWidget;

// Follows the main window's show / hide / minimise into AppLifecycle's foreground flag. One window
// at a time: a new call replaces the window followed before; null stops following.
void watchForegroundWindow(QWidget *window);
