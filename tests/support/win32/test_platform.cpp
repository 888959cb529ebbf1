#include "support/test_platform.h"

// The system's dialog manager needs nothing set up before the reader's
// application.
struct TestPlatform::Application {};

TestPlatform::TestPlatform(int&, char**) {}

TestPlatform::~TestPlatform() = default;
