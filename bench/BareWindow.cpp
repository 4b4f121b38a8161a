// The yardstick of the start-up benchmark: a bare Qt Widgets window of the application's size
// (320 x 568, the 4-inch screen), shown as soon as the application object exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    return QApplication::exec();
}
