// miltoa-mini: the mini edition of the meeting-cost meter, a thin
// always-on-top bar with a small always-on-top price window.
#include <QApplication>

#include "mini/mini_bar.h"
#include "ui/app.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("miltoa-mini"));
    ui::setUpApplication(app);

    mini::MiniBar form12;
    form12.show();
    return QApplication::exec();
}
