// The yardstick for idle cost: a Qt Widgets program that does nothing but
// write an elapsed time into one label every second, with a precise timer.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label;
    label.resize(652, 449);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(29);
    label.setFont(font);
    int seconds = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++seconds;
        label.setText(QStringLiteral("%1時間%2分%3秒")
                          .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    });
    timer.start();
    label.show();
    return QApplication::exec();
}
