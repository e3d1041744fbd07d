// The yardstick for start-up time and memory: a Qt Widgets program that
// shows one empty window, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(652, 449);
    window.show();
    return QApplication::exec();
}
