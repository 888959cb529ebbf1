#include "viewer/export_path.h"

std::filesystem::path ExportPathBeside(const std::filesystem::path& source,
                                       const std::string& suffix) {
    // Beside the data file or folder, whatever the current folder.
    std::error_code noFolder;
    const std::filesystem::path whole =
        std::filesystem::absolute(source, noFolder).lexically_normal();
    const std::filesystem::path named = whole.has_filename() ? whole : whole.parent_path();
    std::filesystem::path name = named.stem();
    if (std::filesystem::is_regular_file(named, noFolder) && named.extension() == "." + suffix) {
        name += "-export";
    }
    name += "." + suffix;
    return named.parent_path() / name;
}
