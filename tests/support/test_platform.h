#pragma once

#include <memory>

// What the platform needs around the reader's tests: on Linux a Qt application
// without a display, set up before the reader's own and kept for the whole run.
class TestPlatform {
public:
    TestPlatform(int& argc, char** argv);
    ~TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

private:
    struct Application;
    std::unique_ptr<Application> m_application;
};
