#pragma once

class QWidget;

namespace shell {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl-C in a terminal) close
// the main window as its close box does: the program ends through its
// normal way out, the screen-saver request is let go and nothing is left
// half-written. The signal is taken up by the event loop, never inside the
// handler.
void closeOnSignals(QWidget* mainWindow);

} // namespace shell
