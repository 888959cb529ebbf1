// The floor of what the logger can cost: the same driver calls and the same
// synced row a reading, in a plain loop with no reconnection, no day's file, no
// metrics and no signals.
//
//     logger_floor DATA_FILE INTERVAL_SECONDS SECONDS

#include "d2xx/d2xx_api.h"
#include "instrument/commands.h"
#include "instrument/reply.h"
#include "instrument/usb_description.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Taking the type from the header's declaration lets the compiler check each call's arguments,
// though the address is found only at run time.
template <class Function> Function Bind(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: logger_floor DATA_FILE INTERVAL_SECONDS SECONDS\n", stderr);
        return 2;
    }
    void* library = dlopen("libftd2xx.so", RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "logger_floor: %s\n", dlerror());
        return 1;
    }
    const auto openEx = Bind<decltype(&FT_OpenEx)>(library, "FT_OpenEx");
    const auto setBaudRate = Bind<decltype(&FT_SetBaudRate)>(library, "FT_SetBaudRate");
    const auto getStatus = Bind<decltype(&FT_GetStatus)>(library, "FT_GetStatus");
    const auto read = Bind<decltype(&FT_Read)>(library, "FT_Read");
    const auto write = Bind<decltype(&FT_Write)>(library, "FT_Write");

    // A writable copy, since the driver's parameter is not const; sizeof brings the terminating
    // null along.
    char description[sizeof kUsbDescription];
    std::memcpy(description, kUsbDescription, sizeof kUsbDescription);
    FT_HANDLE handle = nullptr;
    if (openEx(description, FT_OPEN_BY_DESCRIPTION, &handle) != FT_OK) {
        std::fputs("logger_floor: no instrument\n", stderr);
        return 1;
    }
    setBaudRate(handle, kLineBaudRate);
    const int file = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const auto interval = std::chrono::duration<double>(std::atof(argv[2]));
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[3]));
    auto command = CMD_MEASURE;
    FT_DWORD count = 0;
    // The first command goes out before the loop, so its reply has a whole interval to arrive
    // before the first check.
    write(handle, command.data(), command.size(), &count);
    auto next = std::chrono::steady_clock::now();
    while (next < end) {
        // Each due time is counted from the last one and not from the present, so the work done in
        // a pass does not add up to drift. An interval of 1 and a length of 5 seconds give five
        // passes.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        std::this_thread::sleep_until(next);
        FT_DWORD queued = 0, transmitQueued = 0, events = 0;
        getStatus(handle, &queued, &transmitQueued, &events);
        // An incomplete reply stays queued for the next pass, and no new command is sent, so at
        // most one measurement is outstanding.
        if (queued < MEASURE_REPLY_LEN) {
            continue;
        }
        MeasurementReply reply{};
        read(handle, reply.data(), MEASURE_REPLY_LEN, &count);
        const ParsedReply parsed = ParseReply(reply);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char row[96];
        const int length =
            std::snprintf(row, sizeof row, "%04d-%02d-%02dT%02d:%02d:%02d,%.3f,%.3f\r\n",
                          local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, parsed.celsius, parsed.ohms);
        // The local write is the driver's, so the system call needs the leading colons. Only a row
        // written whole is synced.
        if (::write(file, row, static_cast<std::size_t>(length)) == length) {
            fdatasync(file);
        }
        // Asking for the next reading only now means its reply travels during the coming sleep.
        write(handle, command.data(), command.size(), &count);
    }
    close(file);
    return 0;
}
