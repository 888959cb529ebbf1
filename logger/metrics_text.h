#pragma once

// The loggers' state in the Prometheus text exposition format (version 0.0.4):
// each metric once, with a sample for every instrument labelled with its
// serial number and description.

#include "logger/logger.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string MetricsText(const std::vector<LoggerStatus>& statuses, std::string_view description);
