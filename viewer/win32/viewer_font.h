#pragma once

#include <windows.h>

// The system's font for messages, in a face that has every character the
// viewer writes (°, Ω, Δ, −); the first of a few common faces that does, when
// the system's own does not (Wine's Tahoma lacks the Greek ones).
HFONT ViewerFont();
