#include "VumoPlatform/codecs/module/LibArchiveArchiver.h"

#include "VumoPlatform/codecs/module/ArchiveEntryPlan.h"
#include "VumoPlatform/codecs/module/FolderWriter.h"
#include "VumoPlatform/codecs/module/ZipFileWriter.h"
#include "VumoPlatform/files/FileDescriptor.h"
#include "VumoPlatform/files/FileNames.h"

#include <QFile>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vumo::platform {

namespace fs = std::filesystem;

namespace {

using entryplan::Landing;
using entryplan::landingOf;

// libarchive's reader converts names to the calling thread's locale, and under LANG=C it loses every
// non-ASCII name. A UTF-8 locale for this thread alone, for the length of one call, keeps names as
// the UTF-8 they are without touching other threads.
class Utf8ThreadLocale {
public:
    Utf8ThreadLocale() : m_locale(newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{})) {
        if (m_locale != locale_t{}) {
            m_previous = uselocale(m_locale);
        }
    }
    ~Utf8ThreadLocale() {
        if (m_locale != locale_t{}) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

struct ArchiveFree {
    void operator()(archive* handle) const { archive_free(handle); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

QString nameOf(const fs::path& path) {
    return decodeFileName(path.filename().c_str());
}

QString systemMessage(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

QString readFailed(const fs::path& path, const QString& reason) {
    return QStringLiteral("Couldn't read ") + nameOf(path) + QStringLiteral(": ") + reason;
}

QString writeFailed(const QString& name, const QString& reason) {
    return QStringLiteral("Couldn't write ") + name + QStringLiteral(": ") + reason;
}

QString archiveMessage(archive* handle) {
    const char* text = archive_error_string(handle);
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("Unknown archive error");
}

QString unsafeEntry(const std::string& name) {
    return QStringLiteral("Unsafe entry in archive: ") + QString::fromUtf8(name);
}

fs::path toPath(const QString& path) {
    return fs::path(encodeFileName(path).toStdString());
}

// ---- Packing

// Walks the members and hands each file, folder and link to the ZIP writer.
class TreePacker {
public:
    TreePacker(ZipFileWriter& writer, const struct stat& archiveFile, const QString& archiveName)
        : m_writer(writer), m_archiveFile(archiveFile), m_archiveName(archiveName) {}

    // Appends the item at `path` under `name`, a folder with its whole contents; links stay links.
    std::optional<QString> add(const fs::path& path, const std::string& name) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            return readFailed(path, systemMessage(errno));
        }
        // The archive may be written inside a folder it packs; it never packs itself.
        if (info.st_dev == m_archiveFile.st_dev && info.st_ino == m_archiveFile.st_ino) {
            return std::nullopt;
        }
        if (S_ISREG(info.st_mode)) {
            const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
                return readFailed(path, systemMessage(errno));
            }
            return failureOf(m_writer.addFile(name, info, file.get()), path);
        }
        if (S_ISDIR(info.st_mode)) {
            if (auto failure = failureOf(m_writer.addFolder(name + '/', info), path)) {
                return failure;
            }
            return addChildren(path, name);
        }
        if (S_ISLNK(info.st_mode)) {
            std::error_code error;
            const fs::path target = fs::read_symlink(path, error);
            if (error) {
                return readFailed(path, QString::fromStdString(error.message()));
            }
            return failureOf(m_writer.addLink(name, info, target.native()), path);
        }
        // A pipe or device has no content to keep, and reading one could wait for ever.
        return readFailed(path, QStringLiteral("not a file, folder or link"));
    }

private:
    std::optional<QString> failureOf(const std::optional<ZipFileWriter::Failure>& failure,
                                     const fs::path& path) const {
        if (!failure) {
            return std::nullopt;
        }
        switch (failure->kind) {
        case ZipFileWriter::Failure::Kind::reading:
            return readFailed(path, systemMessage(failure->error));
        case ZipFileWriter::Failure::Kind::shrank:
            // Its size was already promised to the archive.
            return readFailed(path, QStringLiteral("it shrank while being packed"));
        case ZipFileWriter::Failure::Kind::writing:
            return writeFailed(m_archiveName, systemMessage(failure->error));
        case ZipFileWriter::Failure::Kind::deflating:
            break;
        }
        return writeFailed(m_archiveName, QStringLiteral("compression failed"));
    }

    std::optional<QString> addChildren(const fs::path& folder, const std::string& name) {
        std::vector<fs::path> children;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            children.push_back(it->path());
        }
        if (error) {
            return readFailed(folder, QString::fromStdString(error.message()));
        }
        // A stable order, so the same folder packs to the same archive.
        std::sort(children.begin(), children.end());
        std::string childName;
        for (const fs::path& child : children) {
            childName.assign(name).append(1, '/').append(child.filename().native());
            if (auto failure = add(child, childName)) {
                return failure;
            }
        }
        return std::nullopt;
    }

    ZipFileWriter& m_writer;
    struct stat m_archiveFile;
    const QString& m_archiveName;
};

std::optional<QString> writeZip(int fd, const QString& archiveName,
                                const std::vector<ArchiveMember>& members) {
    struct stat archiveFile {};
    if (::fstat(fd, &archiveFile) != 0) {
        return writeFailed(archiveName, systemMessage(errno));
    }
    ZipFileWriter writer(fd);
    TreePacker packer(writer, archiveFile, archiveName);
    for (const ArchiveMember& member : members) {
        if (auto failure = packer.add(toPath(member.path), member.name.toStdString())) {
            return failure;
        }
    }
    if (const auto failure = writer.finish()) {
        return writeFailed(archiveName, systemMessage(failure->error));
    }
    return std::nullopt;
}

// ---- Unpacking

using EntryVisitor = std::function<std::optional<QString>(archive* reader, archive_entry* entry)>;

std::optional<QString> forEachEntry(const QString& path, const EntryVisitor& visit) {
    const fs::path file = toPath(path);
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return readFailed(file, systemMessage(errno));
    }
    const ArchivePtr reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_fd(reader.get(), fd.get(), 64 * 1024) != ARCHIVE_OK) {
        return archiveMessage(reader.get());
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) {
            return std::nullopt;
        }
        // A warning still gives an entry; one whose name was lost is refused by the visitor.
        if (status < ARCHIVE_WARN) {
            return archiveMessage(reader.get());
        }
        if (auto failure = visit(reader.get(), entry)) {
            return failure;
        }
    }
}

// A link met on the way means something changed the folder since the entries were checked.
QString entryFailed(const Landing& landing, int error) {
    if (error == ELOOP) {
        return unsafeEntry(landing.name);
    }
    return QStringLiteral("Couldn't write ") + QString::fromStdString(landing.name) + QStringLiteral(": ") +
           systemMessage(error);
}

QString unreadableName() {
    return QStringLiteral("Unreadable entry name in archive");
}

// The umask without changing it: setting it even for a moment would change the files other threads
// create meanwhile.
mode_t processUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(mask & 0777);
                }
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

FolderWriter::Times timesOf(archive_entry* entry) {
    FolderWriter::Times times;
    if (archive_entry_atime_is_set(entry)) {
        times.access = {archive_entry_atime(entry), archive_entry_atime_nsec(entry)};
    }
    if (archive_entry_mtime_is_set(entry)) {
        times.modification = {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
    }
    return times;
}

// Writes the entry's data at the offsets the reader gives; a gap it leaves stays a hole.
std::optional<QString> copyData(archive* reader, archive_entry* entry, int file, const Landing& landing) {
    la_int64_t end = 0;
    for (;;) {
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK) {
            return archiveMessage(reader);
        }
        for (std::size_t done = 0; done < size;) {
            const ssize_t wrote = ::pwrite(file, static_cast<const char*>(block) + done, size - done,
                                           static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote < 0) {
                return entryFailed(landing, errno);
            }
            done += static_cast<std::size_t>(wrote);
        }
        end = std::max(end, offset + static_cast<la_int64_t>(size));
    }
    // A hole at the very end still counts towards the size.
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > end &&
        ::ftruncate(file, static_cast<off_t>(archive_entry_size(entry))) != 0) {
        return entryFailed(landing, errno);
    }
    return std::nullopt;
}

// Every entry of the archive and where it would land, in the archive's order; none of it written.
std::optional<QString> planAll(const QString& path, std::vector<Landing>& landings) {
    return forEachEntry(path, [&](archive*, archive_entry* entry) -> std::optional<QString> {
        auto landing = landingOf(entry);
        if (!landing) {
            return unreadableName();
        }
        landings.push_back(std::move(*landing));
        return std::nullopt;
    });
}

// Writes the files and folders as they come, and the links once every entry is known and checked:
// where a link leads, or whether a path passes through one, can depend on entries after it. Files
// and folders are safe to write before that, since nothing is written through a link on disk.
std::optional<QString> extract(const QString& path, const fs::path& root, FolderWriter& folder) {
    std::vector<Landing> landings;
    // Links by their place in `landings`, with their times, and by the path each is to take: a later
    // entry of the same path replaces a link still waiting.
    std::vector<std::pair<std::size_t, FolderWriter::Times>> links;
    std::unordered_map<std::string, std::size_t> waitingLinks;
    constexpr std::size_t replaced = std::numeric_limits<std::size_t>::max();
    const auto replaceWaitingLink = [&](const Landing& landing) {
        if (waitingLinks.empty()) {
            return;
        }
        if (const auto waiting = waitingLinks.find(entryplan::join(landing.parts));
            waiting != waitingLinks.end()) {
            links[waiting->second].first = replaced;
            waitingLinks.erase(waiting);
        }
    };
    auto failure = forEachEntry(path, [&](archive* reader, archive_entry* entry) -> std::optional<QString> {
        auto planned = landingOf(entry);
        if (!planned) {
            return unreadableName();
        }
        landings.push_back(std::move(*planned));
        const Landing& landing = landings.back();
        if (landing.kind == Landing::Kind::leftOut) {
            return std::nullopt;
        }
        if (landing.kind == Landing::Kind::unsafe) {
            // Named as a check of the whole archive would name it: an earlier link may lead out too.
            return unsafeEntry(entryplan::firstUnsafe(root, landings)->name);
        }
        const FolderWriter::Times times = timesOf(entry);
        replaceWaitingLink(landing);
        if (landing.hardlinkTo || landing.symlinkTo) {
            waitingLinks.emplace(entryplan::join(landing.parts), links.size());
            links.emplace_back(landings.size() - 1, times);
            return std::nullopt;
        }
        int error = 0;
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            error = folder.makeFolder(landing.parts, archive_entry_perm(entry), times);
        } else {
            FileDescriptor file(-1);
            error = folder.createFile(landing.parts, archive_entry_perm(entry), file);
            if (error == 0) {
                if (auto copyFailure = copyData(reader, entry, file.get(), landing)) {
                    return copyFailure;
                }
                error = folder.closeFile(file, times);
            }
        }
        if (error != 0) {
            return entryFailed(landing, error);
        }
        return std::nullopt;
    });
    if (failure) {
        return failure;
    }
    // Without links in the archive, the entries written so far were all that could lead anywhere, and
    // each was checked as it came.
    if (const Landing* unsafe = links.empty() ? nullptr : entryplan::firstUnsafe(root, landings)) {
        return unsafeEntry(unsafe->name);
    }
    for (const auto& [index, times] : links) {
        if (index == replaced) {
            continue;
        }
        const Landing& landing = landings[index];
        const int error = landing.hardlinkTo ? folder.makeHardLink(landing.parts, *landing.hardlinkTo)
                                             : folder.makeLink(landing.parts, *landing.symlinkTo, times);
        if (error != 0) {
            return entryFailed(landing, error);
        }
    }
    // The folders' own times and modes wait until their contents were written.
    if (const int error = folder.finish()) {
        return writeFailed(nameOf(root), systemMessage(error));
    }
    return std::nullopt;
}

bool isEmptyFolder(const fs::path& folder) {
    std::error_code error;
    return fs::directory_iterator(folder, error) == fs::directory_iterator() && !error;
}

} // namespace

std::optional<QString> LibArchiveArchiver::zip(const std::vector<ArchiveMember>& members,
                                               const QString& destination, const QString& archiveName) {
    QSet<QString> names;
    for (const ArchiveMember& member : members) {
        if (!isPlainFileName(member.name)) {
            return QStringLiteral("Not a valid name in an archive: ") + member.name;
        }
        if (names.contains(member.name)) {
            return QStringLiteral("Two items would share the name ") + member.name;
        }
        names.insert(member.name);
    }
    const fs::path target = toPath(destination);
    // O_EXCL: never replace a file another writer put there meanwhile.
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return writeFailed(archiveName, systemMessage(errno));
    }
    auto failure = writeZip(fd.get(), archiveName, members);
    if (const auto error = fd.close(); error && !failure) {
        failure = writeFailed(archiveName, systemMessage(error.value()));
    }
    if (failure) {
        ::unlink(target.c_str());
    }
    return failure;
}

std::optional<QString> LibArchiveArchiver::unzip(const QString& archivePath, const QString& folder) {
    const Utf8ThreadLocale locale;
    std::error_code error;
    // Writing never follows a link, so the folder is reached by its real path.
    const fs::path root = fs::canonical(toPath(folder), error);
    if (error) {
        return QStringLiteral("Couldn't open ") + nameOf(toPath(folder)) + QStringLiteral(": ") +
               QString::fromStdString(error.message());
    }

    // A folder that holds something already is checked in full before anything is written, so that
    // an archive refused in the end has replaced none of it. An empty one is checked as it fills.
    if (!isEmptyFolder(root)) {
        std::vector<Landing> landings;
        if (auto failure = planAll(archivePath, landings)) {
            return failure;
        }
        if (const Landing* unsafe = entryplan::firstUnsafe(root, landings)) {
            return unsafeEntry(unsafe->name);
        }
    }
    // A run that fails (a refused entry, damaged data, a full disk) takes back what it created.
    FolderWriter writer(root, processUmask());
    auto failure = extract(archivePath, root, writer);
    if (failure) {
        writer.removeCreated();
    }
    return failure;
}

} // namespace vumo::platform
