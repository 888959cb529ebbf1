/*
 * Takes the program's name from its executable's path and keeps a QApplication alive around the
 * run callback, since widgets need one.
 */
#include "framework/platform.h"

#include <QApplication>
#include <QFileInfo>

CString ProgramFileBaseName() {
    return QFileInfo(QCoreApplication::applicationFilePath())
        .completeBaseName()
        .toLatin1()
        .toStdString();
}

int RunInUserInterface(int argc, char** argv, int (*run)()) {
    QApplication application(argc, argv);
    return run();
}
