#pragma once

#include <QString>

class QWidget;

namespace shell {

// Tells the user something went wrong without stopping anything: a
// non-modal message beside the window, so the meter keeps ticking behind it.
// A second notice replaces the text of one still open.
void showNotice(QWidget* window, const QString& title, const QString& text);

} // namespace shell
