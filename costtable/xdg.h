#pragma once

#include <QString>
#include <QStringList>

namespace costtable {

// The folders of the freedesktop base directory convention. A value that is
// not an absolute path is ignored, as the convention says, and the default
// under the home folder taken instead.
QString dataHome();   // $XDG_DATA_HOME, else ~/.local/share
QString configHome(); // $XDG_CONFIG_HOME, else ~/.config
QStringList configDirs(); // $XDG_CONFIG_DIRS, most important first, else /etc/xdg

} // namespace costtable
