#pragma once

#include <QStringList>

class QMainWindow;

// The application's entry point, which the host resolves in data/app.so by this name.
#define QUORVANE_APP_ENTRY "quorvane_app_main"
extern "C" int quorvane_app_main(QMainWindow *window, const QStringList *arguments);
