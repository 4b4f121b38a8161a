// Entry point: hands control to the application loop.
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lumenfold"));
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    return QApplication::exec();
}
