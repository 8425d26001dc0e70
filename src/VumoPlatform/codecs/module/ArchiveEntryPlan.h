#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct archive_entry;

// Checking every entry of an archive before anything is written: where each would land below the
// folder, and whether it, or a link it makes, would reach outside.
namespace vumo::platform::entryplan {

// A path cut at its slashes.
using PathParts = std::vector<std::string>;

// One archive entry and where it would land below the folder.
struct Landing {
    enum class Kind { leftOut, unsafe, written };
    Kind kind = Kind::written;
    // As the archive spells it, for messages.
    std::string name;
    PathParts parts;
    std::optional<PathParts> hardlinkTo;
    std::optional<std::string> symlinkTo;
};

// None when the entry's name can't be read.
std::optional<Landing> landingOf(archive_entry* entry);

// The first of `landings` that would write outside `root`, or leave a link leading out of it, given
// what `root` already holds; none when every one is safe. Entries left out are not written and pass.
const Landing* firstUnsafe(const std::filesystem::path& root, const std::vector<Landing>& landings);

std::string join(const PathParts& parts);

} // namespace vumo::platform::entryplan
