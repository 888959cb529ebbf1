#pragma once

// The 14 entry points of the driver library that programs bind, in the one
// order every program looks them up: FT_Write and FT_Read first, then the rest.
// Each is X(Name) for the function FT_Name; a build script reads this list to
// export the same names from our own libraries.
#define D2XX_ENTRY_POINTS(X)                                                                       \
    X(Write)                                                                                       \
    X(Read)                                                                                        \
    X(Open)                                                                                        \
    X(OpenEx)                                                                                      \
    X(ListDevices)                                                                                 \
    X(Close)                                                                                       \
    X(ResetDevice)                                                                                 \
    X(Purge)                                                                                       \
    X(SetTimeouts)                                                                                 \
    X(GetQueueStatus)                                                                              \
    X(SetFlowControl)                                                                              \
    X(SetBaudRate)                                                                                 \
    X(SetDataCharacteristics)                                                                      \
    X(GetStatus)

#include <array>
#include <string_view>

#define D2XX_ENTRY_POINT_NAME(name) std::string_view{"FT_" #name},
inline constexpr std::array kD2xxEntryPointNames = {D2XX_ENTRY_POINTS(D2XX_ENTRY_POINT_NAME)};
#undef D2XX_ENTRY_POINT_NAME
