#include "drivers/tty/access_advice.h"

#include <array>
#include <cstdio>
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

// Joining the node's group helps only when the group may read and write it, and
// joining root's group is never advice to give.
bool JoiningTheGroupHelps(const struct stat& node) {
    return (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP) && node.st_gid != 0;
}

std::string Mode(const struct stat& node) {
    char octal[8] = {};
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(node.st_mode & 07777));
    return octal;
}

} // namespace

std::string AccessAdvice(const SerialDevice& device, const DeviceRoots& roots) {
    const std::filesystem::path rule = InstalledRule(roots);
    const std::string ruleAdvice =
        rule.empty() ? "install the reader's udev rule " TTY_DRIVER_UDEV_RULE
                       " (package " TTY_DRIVER_RULE_PACKAGE "), which is not installed"
                     : "the reader's udev rule is installed (" + rule.string() +
                           "): if the instrument was plugged in before it was, run sudo udevadm "
                           "control --reload and plug the instrument in again";
    struct stat node {};
    if (::stat(device.node.c_str(), &node) != 0) {
        return ruleAdvice;
    }
    const std::string group = GroupName(node.st_gid);
    if (!JoiningTheGroupHelps(node)) {
        return "no group you could join may open it (group " + group + ", mode " + Mode(node) +
               "): " + ruleAdvice;
    }
    return "it belongs to the group " + group + ": add yourself to it (sudo usermod -aG " + group +
           " $USER, then log in again)" + (rule.empty() ? ", or " : "; ") + ruleAdvice;
}
