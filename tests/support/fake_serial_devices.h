#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

// The USB chip behind a fake serial port: by default the instrument's FT232R on
// the kernel's ftdi_sio driver, with one port.
struct FakeUsbChip {
    std::string driver = "ftdi_sio";
    std::string vendorId = "0403";
    std::string productId = "6001";
    std::string release = "0600";
    std::string speed = "12";
    int interfaces = 1;
    int interface = 0;
    // The USB device's folder name; empty: "1-n" for port n.
    std::string usbDevice;
};

// A small sysfs and device tree in the shape the kernel gives USB serial
// devices: class/tty/ttyUSBn/device leads to the port (with its driver and
// latency_timer), whose USB device two levels up reports its strings and
// numbers; dev/ttyUSBn leads to a real terminal.
// Beside them, a system root where the reader's udev rule may be installed. The
// tree is open to every user, so that a test may look at it as another one.
class FakeSerialDevices {
public:
    FakeSerialDevices() {
        QFile::setPermissions(m_root.path(), QFile::permissions(m_root.path()) | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
    }

    void Add(int number, const std::string& description, const std::string& serialNumber,
             const std::string& node, const FakeUsbChip& chip = {}) {
        Add(std::to_string(number), description, serialNumber, node, chip);
    }

    // The number as the kernel would never write it, any string of digits.
    void Add(const std::string& number, const std::string& description,
             const std::string& serialNumber, const std::string& node,
             const FakeUsbChip& chip = {}) {
        const QString n = QString::fromStdString(number);
        const QString usbName =
            chip.usbDevice.empty() ? "1-" + n : QString::fromStdString(chip.usbDevice);
        const QString usbDevice = Path("sysfs/devices/pci0000:00/usb1/" + usbName);
        const QString interface =
            usbDevice + "/" + usbName + ":1." + QString::number(chip.interface);
        const QString port = interface + "/ttyUSB" + n;
        const QString classEntry = Path("sysfs/class/tty/ttyUSB" + n);
        const QString driver =
            Path("sysfs/bus/usb-serial/drivers/" + QString::fromStdString(chip.driver));
        QDir().mkpath(port);
        QDir().mkpath(classEntry);
        QDir().mkpath(driver);
        QDir().mkpath(Path("dev"));
        WriteLine(usbDevice + "/product", description);
        WriteLine(usbDevice + "/serial", serialNumber);
        WriteLine(usbDevice + "/idVendor", chip.vendorId);
        WriteLine(usbDevice + "/idProduct", chip.productId);
        WriteLine(usbDevice + "/bcdDevice", chip.release);
        WriteLine(usbDevice + "/speed", chip.speed);
        // sysfs writes these as the kernel's "%2d" and "%02x".
        WriteLine(usbDevice + "/bNumInterfaces",
                  QString::asprintf("%2d", chip.interfaces).toStdString());
        WriteLine(interface + "/bInterfaceNumber",
                  QString::asprintf("%02x", chip.interface).toStdString());
        WriteLine(port + "/latency_timer", "16");
        QFile::link(driver, port + "/driver");
        QFile::link(port, classEntry + "/device");
        QFile::link(QString::fromStdString(node), Path("dev/ttyUSB" + n));
    }

    // What the port's latency_timer holds, as the kernel's driver would read it.
    std::string LatencyTimer(int number) const {
        QFile in(
            Path("sysfs/class/tty/ttyUSB" + QString::number(number) + "/device/latency_timer"));
        in.open(QIODevice::ReadOnly);
        return in.readAll().trimmed().toStdString();
    }

    // Unplugged: the kernel's entries for it are gone.
    void Remove(int number) {
        const QString n = QString::number(number);
        QDir(Path("sysfs/class/tty/ttyUSB" + n)).removeRecursively();
        QFile::remove(Path("dev/ttyUSB" + n));
    }

    // Puts the reader's udev rule in a folder below the system root.
    void InstallRule(const std::string& folder) {
        const QString rules = Path("system/" + QString::fromStdString(folder));
        QDir().mkpath(rules);
        WriteLine(rules + "/70-tesk-varnol.rules", "");
    }

    std::string SysfsRoot() const { return Path("sysfs").toStdString(); }
    std::string DevRoot() const { return Path("dev").toStdString(); }
    std::string SystemRoot() const { return Path("system").toStdString(); }

private:
    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    static void WriteLine(const QString& file, const std::string& text) {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write((text + "\n").c_str());
    }

    QTemporaryDir m_root;
};

// A pseudo-terminal pair: the test holds the near side, the library opens the far
// side as if it were the instrument's ttyUSB.
class PseudoTerminal {
public:
    PseudoTerminal() : m_near(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (m_near < 0 || grantpt(m_near) != 0 || unlockpt(m_near) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        m_farPath = ptsname(m_near);
    }
    ~PseudoTerminal() { HangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int Near() const { return m_near; }
    const std::string& FarPath() const { return m_farPath; }

    // Closes the near side, as an instrument unplugged: calls on the far side fail.
    void HangUp() {
        if (m_near >= 0) {
            close(m_near);
            m_near = -1;
        }
    }

private:
    int m_near;
    std::string m_farPath;
};
