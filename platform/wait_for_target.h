#pragma once

#include <functional>

// Called while a target takes nothing for now, such as a FIFO that no one reads
// yet or whose reader is behind, after a moment of waiting; false gives up.
using WaitForTarget = std::function<bool()>;
