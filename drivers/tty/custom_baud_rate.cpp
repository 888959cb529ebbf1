#include "drivers/tty/custom_baud_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool SetCustomBaudRate(int fd, std::uint32_t rate) {
    termios2 settings{};
    if (::ioctl(fd, TCGETS2, &settings) != 0) {
        return false;
    }
    // No input rate of its own: it follows the output rate, as <termios.h>'s
    // rates do, so that a later change by name sets both.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD);
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = rate;
    settings.c_ospeed = rate;
    termios2 applied{};
    return ::ioctl(fd, TCSETS2, &settings) == 0 && ::ioctl(fd, TCGETS2, &applied) == 0 &&
           applied.c_ospeed == rate;
}
