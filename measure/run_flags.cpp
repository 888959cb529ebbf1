#include "measure/run_flags.h"

std::uint8_t g_bDeviceFound = 0;
std::uint8_t g_bTimerSet = 0;
std::int32_t g_bMeasuring = 0;
std::int32_t g_bAwaitingReply = 0;
std::int32_t g_bReplyHandled = 0;
std::int32_t g_nNoReplyTicks = 0;
std::int32_t g_nSaveCountdown = 0;
std::unique_ptr<TextStream> g_pDataFile;

void ResetRunFlags() {
    g_bDeviceFound = 0;
    g_bTimerSet = 0;
    g_bMeasuring = 0;
    g_bAwaitingReply = 0;
    g_bReplyHandled = 0;
    g_nNoReplyTicks = 0;
    g_nSaveCountdown = 0;
    g_pDataFile.reset();
}
