#include "VumoPlatform/codecs/module/ArchiveEntryPlan.h"

#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vumo::platform::entryplan {

namespace fs = std::filesystem;

namespace {

PathParts split(std::string_view text) {
    PathParts parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The first `count` parts as a path.
std::string joinFirst(const PathParts& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            path += '/';
        }
        path += parts[i];
    }
    return path;
}

// An entry's path below the folder; none when it is absolute or climbs with "..".
std::optional<PathParts> partsBelowFolder(std::string_view name) {
    if (name.starts_with('/')) {
        return std::nullopt;
    }
    PathParts parts = split(name);
    std::erase_if(parts, [](const std::string& part) { return part.empty() || part == "."; });
    if (std::find(parts.begin(), parts.end(), "..") != parts.end()) {
        return std::nullopt;
    }
    return parts;
}

// The tree the archive would leave in the folder, over what the folder already holds: where its
// links lead is known before anything is written.
class PlannedTree {
public:
    PlannedTree(fs::path root, const std::vector<Landing>& landings) : m_root(std::move(root)) {
        for (const Landing& landing : landings) {
            if (landing.kind == Landing::Kind::leftOut) {
                continue;
            }
            const std::string path = join(landing.parts);
            m_entries.insert(path);
            if (landing.symlinkTo) {
                m_links[path] = *landing.symlinkTo;
            }
        }
    }

    // Whether writing the entry keeps everything it creates, and everything its links reach, inside.
    bool isSafe(const Landing& landing) {
        if (landing.kind == Landing::Kind::leftOut) {
            return true;
        }
        if (landing.kind == Landing::Kind::unsafe || passesThroughLink(landing.parts)) {
            return false;
        }
        if (landing.hardlinkTo) {
            if (passesThroughLink(*landing.hardlinkTo)) {
                return false;
            }
            // A hard link to a symbolic link is that link again, at a new place.
            if (const auto target = linkAt(join(*landing.hardlinkTo));
                target && !staysInside(landing.parts, *target)) {
                return false;
            }
        }
        return !landing.symlinkTo || staysInside(landing.parts, *landing.symlinkTo);
    }

private:
    // The target of the link that will be at `path`: the archive's own, else one already on disk.
    std::optional<std::string> linkAt(const std::string& path) {
        if (const auto link = m_links.find(path); link != m_links.end()) {
            return link->second;
        }
        if (m_entries.contains(path)) {
            return std::nullopt;
        }
        const auto known = m_diskLinks.find(path);
        if (known != m_diskLinks.end()) {
            return known->second;
        }
        std::optional<std::string> target;
        const fs::path onDisk = m_root / path;
        struct stat info {};
        if (::lstat(onDisk.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            std::error_code error;
            // An unreadable link is treated as leading anywhere.
            const fs::path read = fs::read_symlink(onDisk, error);
            target = error ? std::string("/") : read.native();
        }
        m_diskLinks.emplace(path, target);
        return target;
    }

    // Writing below a link would write wherever it points.
    bool passesThroughLink(const PathParts& parts) {
        for (std::size_t count = 1; count < parts.size(); ++count) {
            if (linkAt(joinFirst(parts, count))) {
                return true;
            }
        }
        return false;
    }

    // Follows a link at `link` to `target` as the file system would, through the other links on the
    // way, and says whether every step stays inside the folder.
    bool staysInside(const PathParts& link, const std::string& target) {
        // Enough for any honest chain of links; a loop never resolves.
        constexpr int maximumHops = 40;
        if (target.starts_with('/')) {
            return false;
        }
        PathParts at(link.begin(), link.end() - 1);
        const PathParts first = split(target);
        std::deque<std::string> rest(first.begin(), first.end());
        int hops = 0;
        while (!rest.empty()) {
            std::string part = std::move(rest.front());
            rest.pop_front();
            if (part.empty() || part == ".") {
                continue;
            }
            if (part == "..") {
                if (at.empty()) {
                    return false;
                }
                at.pop_back();
                continue;
            }
            at.push_back(std::move(part));
            const auto next = linkAt(join(at));
            if (!next) {
                continue;
            }
            if (++hops > maximumHops || next->starts_with('/')) {
                return false;
            }
            at.pop_back();
            const PathParts more = split(*next);
            rest.insert(rest.begin(), more.begin(), more.end());
        }
        return true;
    }

    fs::path m_root;
    std::unordered_set<std::string> m_entries;
    std::unordered_map<std::string, std::string> m_links;
    std::unordered_map<std::string, std::optional<std::string>> m_diskLinks;
};

} // namespace

std::string join(const PathParts& parts) {
    return joinFirst(parts, parts.size());
}

std::optional<Landing> landingOf(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) {
        return std::nullopt;
    }
    Landing landing;
    landing.name = name;
    PathParts pieces = split(name);
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty() || piece == "."; });
    const auto type = archive_entry_filetype(entry);
    // Resource-fork leftovers from another system's archiver, and entry types a ZIP has no business
    // holding (device nodes and pipes from a download are never wanted).
    if (pieces.empty() || pieces.front() == "__MACOSX" || pieces.back().starts_with("._") ||
        (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)) {
        landing.kind = Landing::Kind::leftOut;
        return landing;
    }
    if (landing.name.starts_with('/') || std::find(pieces.begin(), pieces.end(), "..") != pieces.end()) {
        landing.kind = Landing::Kind::unsafe;
        return landing;
    }
    landing.parts = std::move(pieces);
    if (const char* hardlink = archive_entry_hardlink(entry)) {
        auto target = partsBelowFolder(hardlink);
        if (!target || target->empty()) {
            landing.kind = Landing::Kind::unsafe;
            return landing;
        }
        landing.hardlinkTo = std::move(*target);
    }
    if (type == AE_IFLNK) {
        const char* target = archive_entry_symlink(entry);
        landing.symlinkTo = target != nullptr ? target : "";
    }
    return landing;
}

const Landing* firstUnsafe(const fs::path& root, const std::vector<Landing>& landings) {
    PlannedTree tree(root, landings);
    for (const Landing& landing : landings) {
        if (!tree.isSafe(landing)) {
            return &landing;
        }
    }
    return nullptr;
}

} // namespace vumo::platform::entryplan
