// A second yardstick: the minimal window with one line of Japanese in each
// face the main window uses, so that the cost of loading Japanese fonts can
// be told from the cost of the program's own work.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(652, 449);
    int y = 0;
    for (const char* face : {"IPAPGothic", "IPAPMincho", "IPAMincho", "DejaVu Serif"}) {
        auto* line = new QLabel(QStringLiteral("出席者数を入力し「開始」を押して下さい。0円"), &window);
        QFont font(QString::fromLatin1(face));
        font.setPixelSize(16);
        line->setFont(font);
        line->move(0, y);
        y += 30;
    }
    window.show();
    return QApplication::exec();
}
