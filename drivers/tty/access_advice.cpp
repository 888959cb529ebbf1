/*
 * Builds the advice for a device node that may not be opened from two checks: which group owns the
 * node, and whether the udev rule is installed. AccessAdvice joins both findings into one phrase
 * that also reads well when the first is missing.
 */
#include "drivers/tty/access_advice.h"

#include <array>
#include <grp.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace {

// The folders udev reads rules from, below the system root.
constexpr std::array<const char*, 4> kRuleFolders = {"etc/udev/rules.d", "run/udev/rules.d",
                                                     "usr/lib/udev/rules.d", "lib/udev/rules.d"};

std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(4096);
    // A group without an entry gives 0 and a null result, and a failed lookup gives an error
    // number; both fall back on the number, so gid 4321 becomes "4321".
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

std::filesystem::path InstalledRule(const DeviceRoots& roots) {
    for (const char* folder : kRuleFolders) {
        // The folders are written without a leading slash because joining an absolute path would
        // drop roots.system.
        const std::filesystem::path rule = roots.system / folder / TTY_DRIVER_UDEV_RULE;
        std::error_code error;
        // With an error code, a folder that cannot be searched counts as not having the rule
        // instead of throwing.
        if (std::filesystem::exists(rule, error)) {
            return rule;
        }
    }
    return {};
}

} // namespace

std::string AccessAdvice(const SerialDevice& device, const DeviceRoots& roots) {
    std::string advice;
    struct stat node {};
    // If this fails, advice stays empty and the text below starts without a joining word.
    if (::stat(device.node.c_str(), &node) == 0) {
        const std::string group = GroupName(node.st_gid);
        advice = "it belongs to the group " + group + ": add yourself to it (sudo usermod -aG " +
                 group + " $USER, then log in again)";
    }
    const std::filesystem::path rule = InstalledRule(roots);
    if (rule.empty()) {
        return advice + (advice.empty() ? "install" : ", or install") +
               " the reader's udev rule " TTY_DRIVER_UDEV_RULE ", which is not installed";
    }
    return advice + (advice.empty() ? "" : "; ") + "the reader's udev rule is installed (" +
           rule.string() +
           "): if the instrument was plugged in before it was, run sudo udevadm control "
           "--reload and plug the instrument in again";
}
