#pragma once

#include "framework/win_types.h"

#include <chrono>

// The dialog's only window timer, which drives the poll cycle.
constexpr UINT_PTR ID_POLL_TIMER = 18;
constexpr std::chrono::milliseconds kPollPeriod{1000};
