#include "commands/recording_export.h"

#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kCopyBytes = 1 << 16;

ExportResult Failed(std::string* reason, const std::string& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return ExportResult::Failed;
}

// Where the workbook is made: beside a regular target, so that it needs no
// room elsewhere; else in the system's temporary folder.
std::filesystem::path WorkshopFor(const std::filesystem::path& target) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(target, error).type();
    if (target == kStandardOutput || (type != std::filesystem::file_type::regular &&
                                      type != std::filesystem::file_type::not_found)) {
        return {};
    }
    const std::filesystem::path folder = target.parent_path();
    return folder.empty() ? "." : folder;
}

} // namespace

ExportResult ExportWorkbook(const std::filesystem::path& source,
                            const std::filesystem::path& target, const RecordingFile& file,
                            std::span<const ReadingRun> runs, const RowProgress& progress,
                            std::optional<std::int64_t> firstDate, std::string* reason,
                            const WaitForTarget& wait, const WorkbookMaker& maker) {
    if (target != kStandardOutput && IsSameFile(source, target)) {
        return ExportResult::WouldOverwriteSource;
    }
    const PrivateFolder workshop(WorkshopFor(target), reason);
    if (workshop.Path().empty()) {
        return ExportResult::Failed;
    }
    const std::filesystem::path made = workshop.Path() / "workbook.xlsx";
    // Its reason apart, as another thread may write it.
    std::string why;
    const auto make = [&] { return WriteWorkbook(made, file, runs, progress, firstDate, &why); };
    const WorkbookResult result = maker ? maker(make) : make();
    if (reason != nullptr && !why.empty()) {
        *reason = why;
    }
    switch (result) {
    case WorkbookResult::Cancelled:
        return ExportResult::Cancelled;
    case WorkbookResult::Failed:
        return ExportResult::Failed;
    case WorkbookResult::Written:
        break;
    }
    return ExportTo(
        source, target,
        [&](std::ostream& out) {
            std::ifstream workbook(made, std::ios::binary);
            std::vector<char> piece(kCopyBytes);
            while (workbook && out) {
                workbook.read(piece.data(), static_cast<std::streamsize>(piece.size()));
                out.write(piece.data(), workbook.gcount());
            }
            if (!workbook.eof()) {
                return Failed(reason, "the workbook made could not be read back");
            }
            return out ? ExportResult::Written : ExportResult::Failed;
        },
        reason, wait);
}
