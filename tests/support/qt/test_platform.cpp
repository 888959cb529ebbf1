/*
 * Creates the Qt application that the tests run under and keeps it for the object's life.
 */
#include "support/test_platform.h"

#include <QApplication>

struct TestPlatform::Application {
    Application(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

TestPlatform::TestPlatform(int& argc, char** argv) {
    // Every test runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication reads the variable while it is constructed, so this comes second.
    m_application = std::make_unique<Application>(argc, argv);
}

TestPlatform::~TestPlatform() = default;
