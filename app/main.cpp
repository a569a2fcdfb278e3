#include "MainForm.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvilo Tarvesi"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    TMainForm form;
    form.showMaximized();
    return app.exec();
}
