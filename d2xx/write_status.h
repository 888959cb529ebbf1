#pragma once

#include "d2xx/d2xx_api.h"

// A write that answers an I/O error has still sent the command.
constexpr bool CommandWentOut(FT_STATUS writeStatus) {
    return writeStatus == FT_OK || writeStatus == FT_IO_ERROR;
}
