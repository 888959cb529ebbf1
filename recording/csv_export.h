#pragma once

#include "recording/recording_file.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <span>

// Called now and then with the rows written so far and all there are to write;
// returning false stops the export.
using CsvProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The readings of the given recordings (indices into file.recordings) as CSV by
// RFC 4180: a header row, CR LF line ends, a point as decimal separator. Recordings
// are numbered from 1, as the list of recordings shows them. False when progress
// stopped it.
bool WriteCsv(std::ostream& out, const RecordingFile& file, std::span<const std::size_t> recordings,
              const CsvProgress& progress = {});
