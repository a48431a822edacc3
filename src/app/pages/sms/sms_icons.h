#pragma once

#include <QIcon>

// The SMS pages' own outline icons.
namespace sms_icons {
QIcon send();
QIcon badge();
QIcon box();
QIcon history();
QIcon chat();
QIcon verified();
QIcon calendar();
QIcon sms();
QIcon bag();
QIcon upload();
QIcon phone();
QIcon check();
QIcon circle();
} // namespace sms_icons
