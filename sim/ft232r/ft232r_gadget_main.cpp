// The simulated instrument behind an emulated FT232R on a USB gadget controller
// (the kernel's dummy_hcd, say): a user-space function through FunctionFS with
// the chip's descriptors and vendor requests, so that the kernel's own ftdi_sio
// driver binds it and makes a real /dev/ttyUSBn. Sets the gadget up in configfs,
// plugs it in and serves it until it is killed; the line the host set is kept in
// kFt232rLineFile.
//
//     ft232r_gadget --serial SERIAL [--celsius DEGREES]

#include "instrument/usb_description.h"
#include "sim/ft232r/ft232r_chip.h"
#include "sim/ft232r/gadget_paths.h"
#include "sim/instrument.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/usb/ch9.h>
#include <linux/usb/functionfs.h>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kFunctionFs = "/run/ft232r/ffs";
constexpr const char* kUdcClass = "/sys/class/udc";
constexpr std::chrono::microseconds kByteTime{1042}; // ten bits at 9600 baud

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "ft232r_gadget: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.flush();
    if (!out) {
        Fail("cannot write " + file.string());
    }
}

// The USB device as FTDI's chip presents itself, with the instrument's strings.
void MakeGadget(const std::string& serial) {
    const fs::path gadget = kFt232rGadget;
    fs::create_directories(gadget / "strings/0x409");
    fs::create_directories(gadget / "configs/c.1/strings/0x409");
    fs::create_directories(gadget / "functions/ffs.ft232r");
    Write(gadget / "idVendor", "0x0403");
    Write(gadget / "idProduct", "0x6001");
    Write(gadget / "bcdDevice", "0x0600");
    Write(gadget / "bcdUSB", "0x0200");
    Write(gadget / "max_speed", "full-speed");
    Write(gadget / "strings/0x409/manufacturer", "FTDI");
    Write(gadget / "strings/0x409/product", kUsbDescription);
    Write(gadget / "strings/0x409/serialnumber", serial);
    Write(gadget / "configs/c.1/MaxPower", "90");
    Write(gadget / "configs/c.1/strings/0x409/configuration", "FT232R");
    fs::create_directory_symlink(gadget / "functions/ffs.ft232r",
                                 gadget / "configs/c.1/ffs.ft232r");
}

struct __attribute__((packed)) Descriptors {
    usb_functionfs_descs_head_v2 header;
    __le32 fullSpeedCount;
    usb_interface_descriptor interface;
    usb_endpoint_descriptor_no_audio in;
    usb_endpoint_descriptor_no_audio out;
};

struct __attribute__((packed)) Strings {
    usb_functionfs_strings_head header;
    __le16 language;
    char product[sizeof(kUsbDescription)];
};

usb_endpoint_descriptor_no_audio BulkEndpoint(std::uint8_t address) {
    return {USB_DT_ENDPOINT_SIZE,
            USB_DT_ENDPOINT,
            address,
            USB_ENDPOINT_XFER_BULK,
            htole16(Ft232rChip::kPacketSize),
            0};
}

// The FT232R's one interface of the vendor's class, bulk in on 1, out on 2.
// The chip's requests go to the device, not to an interface: FunctionFS passes
// them on only with FUNCTIONFS_ALL_CTRL_RECIP.
int OpenFunction() {
    fs::create_directories(kFunctionFs);
    if (::mount("ft232r", kFunctionFs, "functionfs", 0, nullptr) != 0) {
        Fail("cannot mount FunctionFS");
    }
    const int ep0 = ::open((fs::path(kFunctionFs) / "ep0").c_str(), O_RDWR);
    if (ep0 < 0) {
        Fail("cannot open ep0");
    }
    Descriptors descriptors{};
    descriptors.header = {htole32(FUNCTIONFS_DESCRIPTORS_MAGIC_V2), htole32(sizeof descriptors),
                          htole32(FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_ALL_CTRL_RECIP)};
    descriptors.fullSpeedCount = htole32(3);
    descriptors.interface = {
        USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, 2, USB_CLASS_VENDOR_SPEC, 0xFF, 0xFF, 1};
    descriptors.in = BulkEndpoint(USB_DIR_IN | 1);
    descriptors.out = BulkEndpoint(USB_DIR_OUT | 2);
    Strings strings{};
    strings.header = {htole32(FUNCTIONFS_STRINGS_MAGIC), htole32(sizeof strings), htole32(1),
                      htole32(1)};
    strings.language = htole16(0x0409);
    std::memcpy(strings.product, kUsbDescription, sizeof strings.product);
    if (::write(ep0, &descriptors, sizeof descriptors) != sizeof descriptors ||
        ::write(ep0, &strings, sizeof strings) != sizeof strings) {
        Fail("FunctionFS refused the descriptors");
    }
    return ep0;
}

int OpenEndpoint(const char* name, int flags) {
    const int fd = ::open((fs::path(kFunctionFs) / name).c_str(), flags);
    if (fd < 0) {
        Fail(std::string("cannot open ") + name);
    }
    return fd;
}

// Plugs the gadget into the first (only) USB device controller.
void PlugIn() {
    for (const fs::directory_entry& udc : fs::directory_iterator(kUdcClass)) {
        Write(kFt232rUdcFile, udc.path().filename().string());
        return;
    }
    errno = ENODEV;
    Fail("no USB device controller in " + std::string(kUdcClass));
}

void SayLine(const Ft232rChip& chip) {
    const fs::path file = kFt232rLineFile;
    const fs::path partial = file.string() + ".new";
    Write(partial, Ft232rChip::Describe(chip.Line()) + "\n");
    fs::rename(partial, file);
}

// The chip's bulk in endpoint: a packet whenever the chip has one due. Waits
// while the host reads nothing (the port closed, the gadget unplugged).
void SendToHost(Ft232rChip& chip, int in) {
    for (;;) {
        const std::vector<std::uint8_t> packet = chip.NextPacket();
        while (::write(in, packet.data(), packet.size()) < 0 && errno != EINTR) {
            std::this_thread::sleep_for(20ms);
        }
    }
}

// The instrument on the chip's serial side: it hears commands only on the line
// it speaks, 9600 baud, 8 data bits, no parity, one stop bit, and answers at
// that line's pace.
void Serve(Ft232rChip& chip, int out, const Instrument& instrument) {
    const auto start = std::chrono::steady_clock::now();
    std::string command;
    char bytes[Ft232rChip::kPacketSize];
    for (;;) {
        const ssize_t n = ::read(out, bytes, sizeof bytes);
        if (n < 0) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            command += bytes[i];
            if (bytes[i] != '\r') {
                continue;
            }
            const LineSettings line = chip.Line();
            const bool understood = line.baudRate == 9600 && line.dataBits == 8 &&
                                    line.parity == 'N' && line.stopBits == 1 && !line.breakOn;
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            const std::optional<Instrument::Answer> answer =
                understood ? instrument.Respond(command, now) : std::nullopt;
            command.clear();
            if (!answer) {
                continue;
            }
            std::this_thread::sleep_for(answer->latency);
            for (char byte : answer->bytes) {
                chip.Receive(byte);
                std::this_thread::sleep_for(kByteTime);
            }
        }
    }
}

void AnswerSetup(Ft232rChip& chip, int ep0, const usb_ctrlrequest& setup) {
    const ControlRequest request{setup.bRequestType, setup.bRequest, le16toh(setup.wValue),
                                 le16toh(setup.wIndex), le16toh(setup.wLength)};
    const bool toHost = (request.requestType & USB_DIR_IN) != 0;
    const std::optional<std::vector<std::uint8_t>> answer = chip.Answer(request);
    if (!answer) {
        // FunctionFS stalls a request that is moved the wrong way.
        if (toHost) {
            [[maybe_unused]] const ssize_t stalled = ::read(ep0, nullptr, 0);
        } else {
            [[maybe_unused]] const ssize_t stalled = ::write(ep0, nullptr, 0);
        }
        return;
    }
    if (toHost) {
        [[maybe_unused]] const ssize_t sent = ::write(ep0, answer->data(), answer->size());
    } else {
        std::vector<std::uint8_t> data(request.length);
        [[maybe_unused]] const ssize_t received = ::read(ep0, data.data(), data.size());
        SayLine(chip);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string serial;
    std::optional<double> celsius;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--serial") == 0) {
            serial = argv[i + 1];
        } else if (std::strcmp(argv[i], "--celsius") == 0) {
            celsius = std::atof(argv[i + 1]);
        }
    }
    if (serial.empty()) {
        std::fprintf(stderr, "usage: ft232r_gadget --serial SERIAL [--celsius DEGREES]\n");
        return 2;
    }
    MakeGadget(serial);
    const int ep0 = OpenFunction();
    const int in = OpenEndpoint("ep1", O_WRONLY);
    const int out = OpenEndpoint("ep2", O_RDONLY);
    Ft232rChip chip;
    const Instrument instrument(celsius);
    SayLine(chip);
    std::thread(SendToHost, std::ref(chip), in).detach();
    std::thread(Serve, std::ref(chip), out, std::cref(instrument)).detach();
    PlugIn();

    usb_functionfs_event event{};
    for (;;) {
        if (::read(ep0, &event, sizeof event) != sizeof event) {
            // EIDRM: the host gave up a request before its answer went out.
            if (errno == EINTR || errno == EIDRM) {
                continue;
            }
            break;
        }
        if (event.type == FUNCTIONFS_SETUP) {
            AnswerSetup(chip, ep0, event.u.setup);
        } else if (event.type == FUNCTIONFS_ENABLE) {
            chip.PowerOn();
            SayLine(chip);
        }
        event = {};
    }
    Fail("ep0 ended");
}
