#pragma once

#include <QCoroTask>

class QWidget;

// The invitation to the tutorials that the business home shows each time it is created: a dialog that
// a click outside does not close, with "Dib u dhig" (closes it) and "Daawado Hadda" (closes it, then
// opens the tutorials over the whole window, on the navigator that holds the home). Nothing is
// remembered of the answer. Ends when the dialog has gone.
QCoro::Task<> showTutorialInvitation(QWidget *home);
