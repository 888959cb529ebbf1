#pragma once

#include "recording/recording_file.h"

#include <ostream>
#include <span>

// The readings of the given recordings (indices into file.recordings) as CSV by
// RFC 4180: a header row, CR LF line ends, a point as decimal separator. Recordings
// are numbered from 1, as the list of recordings shows them.
void WriteCsv(std::ostream& out, const RecordingFile& file,
              std::span<const std::size_t> recordings);
