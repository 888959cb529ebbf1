/*
 * Joins file names, paths and failure reasons into fixed English sentences; each function works
 * from its arguments alone, so calls need no order.
 */
#include "viewer/window_texts.h"

std::string WindowTitle(const std::string& fileName) {
    return fileName + " - TeskVarnol recording viewer";
}

std::string FollowingText(const std::string& name) {
    return "Following " + name;
}

std::string DeletedText(const std::string& name) {
    return name + " was deleted; what was read from it stays shown.";
}

std::string MissingText(const std::string& name, bool named) {
    // The + binds tighter than ?:, so each branch is one whole sentence.
    return named ? name + " does not exist; it is shown once it does."
                 : "No recording file at " + name +
                       " yet; it is shown once there is. File > Open chooses another.";
}

std::string CannotReadText(const std::string& name, const std::string& reason) {
    return "Cannot read " + name + ": " + reason;
}

ExportOutcome ExportOutcomeText(ExportResult result, const std::string& path,
                                const std::string& reason) {
    switch (result) {
    case ExportResult::Written:
        return {false, "Saved " + path};
    case ExportResult::Cancelled:
        return {false, "Export cancelled"};
    case ExportResult::Failed:
        // A reason gets no full stop added: "a.csv" with "Disk full" gives "Could not write a.csv:
        // Disk full".
        return {true, reason.empty() ? "Could not write " + path + "."
                                     : "Could not write " + path + ": " + reason};
    case ExportResult::WouldOverwriteSource:
        return {true, path + " is the recording file itself; the export would overwrite it."};
    }
    // Reached only by a value outside the cases above, giving no box and empty text; without a
    // default label, compilers can warn about an unhandled enumerator.
    return {};
}
