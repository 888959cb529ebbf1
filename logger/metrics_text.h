#pragma once

// The logger's state in the Prometheus text exposition format (version 0.0.4),
// each sample labelled with the instrument's serial number and description.

#include "logger/logger.h"

#include <string>
#include <string_view>

inline constexpr std::string_view kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string MetricsText(const LoggerStatus& status, std::string_view description);
