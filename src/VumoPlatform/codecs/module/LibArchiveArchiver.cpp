#include "VumoPlatform/codecs/module/LibArchiveArchiver.h"

#include "VumoPlatform/codecs/module/ArchiveEntryPlan.h"
#include "VumoPlatform/files/FileDescriptor.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/support/Logging.h"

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
#include <memory>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace vumo::platform {

namespace fs = std::filesystem;

namespace {

using entryplan::join;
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

struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

QString nameOf(const fs::path& path) {
    return QFile::decodeName(path.filename().c_str());
}

QString systemMessage(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

QString readFailed(const fs::path& path, const QString& reason) {
    return QStringLiteral("Couldn't read ") + nameOf(path) + QStringLiteral(": ") + reason;
}

QString archiveMessage(archive* handle) {
    const char* text = archive_error_string(handle);
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("Unknown archive error");
}

QString unsafeEntry(const std::string& name) {
    return QStringLiteral("Unsafe entry in archive: ") + QString::fromUtf8(name);
}

fs::path toPath(const QString& path) {
    return fs::path(QFile::encodeName(path).toStdString());
}

// ---- Packing

class ZipWriter {
public:
    ZipWriter(archive* writer, const struct stat& archiveFile)
        : m_writer(writer), m_archiveFile(archiveFile), m_buffer(256 * 1024) {}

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
        const FileDescriptor file(
            S_ISREG(info.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1);
        if (S_ISREG(info.st_mode)) {
            if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
                return readFailed(path, systemMessage(errno));
            }
        }
        const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_copy_stat(entry.get(), &info);
        std::string entryName = name;
        if (S_ISDIR(info.st_mode)) {
            entryName += '/';
            archive_entry_set_size(entry.get(), 0);
        } else if (S_ISLNK(info.st_mode)) {
            std::error_code error;
            const fs::path target = fs::read_symlink(path, error);
            if (error) {
                return readFailed(path, QString::fromStdString(error.message()));
            }
            archive_entry_update_symlink_utf8(entry.get(), target.c_str());
            archive_entry_set_size(entry.get(), 0);
        } else if (!S_ISREG(info.st_mode)) {
            // A pipe or device has no content to keep, and reading one could wait for ever.
            return readFailed(path, QStringLiteral("not a file, folder or link"));
        }
        archive_entry_update_pathname_utf8(entry.get(), entryName.c_str());
        if (archive_write_header(m_writer, entry.get()) != ARCHIVE_OK) {
            return archiveMessage(m_writer);
        }
        if (file.get() >= 0) {
            return copyContent(file.get(), path, info.st_size);
        }
        if (S_ISDIR(info.st_mode)) {
            return addChildren(path, name);
        }
        return std::nullopt;
    }

private:
    std::optional<QString> copyContent(int file, const fs::path& path, off_t size) {
        for (off_t remaining = size; remaining > 0;) {
            const auto wanted =
                static_cast<std::size_t>(std::min<off_t>(remaining, static_cast<off_t>(m_buffer.size())));
            const ssize_t got = ::read(file, m_buffer.data(), wanted);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return readFailed(path, systemMessage(errno));
            }
            if (got == 0) {
                // The header already promised `size` bytes.
                return readFailed(path, QStringLiteral("it shrank while being packed"));
            }
            if (archive_write_data(m_writer, m_buffer.data(), static_cast<std::size_t>(got)) != got) {
                return archiveMessage(m_writer);
            }
            remaining -= got;
        }
        return std::nullopt;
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
        for (const fs::path& child : children) {
            if (auto failure = add(child, name + '/' + child.filename().native())) {
                return failure;
            }
        }
        return std::nullopt;
    }

    archive* m_writer;
    struct stat m_archiveFile;
    std::vector<char> m_buffer;
};

std::optional<QString> writeZip(int fd, const std::vector<ArchiveMember>& members) {
    struct stat archiveFile {};
    if (::fstat(fd, &archiveFile) != 0) {
        return systemMessage(errno);
    }
    const ArchivePtr writer(archive_write_new());
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
        archive_write_set_options(writer.get(),
                                  "zip:compression=deflate,zip:compression-level=6,zip:hdrcharset=UTF-8") !=
            ARCHIVE_OK ||
        archive_write_open_fd(writer.get(), fd) != ARCHIVE_OK) {
        return archiveMessage(writer.get());
    }
    ZipWriter zip(writer.get(), archiveFile);
    for (const ArchiveMember& member : members) {
        if (auto failure = zip.add(toPath(member.path), member.name.toStdString())) {
            return failure;
        }
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
        return archiveMessage(writer.get());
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

QString unreadableName() {
    return QStringLiteral("Unreadable entry name in archive");
}

std::optional<QString> copyData(archive* reader, archive* disk) {
    for (;;) {
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) {
            return std::nullopt;
        }
        if (status != ARCHIVE_OK) {
            return archiveMessage(reader);
        }
        if (archive_write_data_block(disk, block, size, offset) != ARCHIVE_OK) {
            return archiveMessage(disk);
        }
    }
}

std::optional<QString> extract(const QString& path, const fs::path& root) {
    const ArchivePtr disk(archive_write_disk_new());
    // No ARCHIVE_EXTRACT_PERM: modes pass through the umask and lose setuid, setgid and sticky bits.
    // Paths are rewritten to absolute ones below the folder, so absolute paths stay allowed.
    archive_write_disk_set_options(disk.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_TIME);
    auto failure = forEachEntry(path, [&](archive* reader, archive_entry* entry) -> std::optional<QString> {
        const auto landing = landingOf(entry);
        if (!landing) {
            return unreadableName();
        }
        if (landing->kind == Landing::Kind::leftOut) {
            return std::nullopt;
        }
        if (landing->kind == Landing::Kind::unsafe) {
            return unsafeEntry(landing->name);
        }
        archive_entry_set_pathname(entry, (root / join(landing->parts)).c_str());
        if (landing->hardlinkTo) {
            archive_entry_set_hardlink(entry, (root / join(*landing->hardlinkTo)).c_str());
        }
        int status = archive_write_header(disk.get(), entry);
        if (status < ARCHIVE_WARN) {
            return archiveMessage(disk.get());
        }
        if (status == ARCHIVE_WARN) {
            qCWarning(platformLog) << "Unpacking" << QString::fromStdString(landing->name) << ":"
                                   << archiveMessage(disk.get());
        }
        if (auto copyFailure = copyData(reader, disk.get())) {
            return copyFailure;
        }
        status = archive_write_finish_entry(disk.get());
        if (status < ARCHIVE_WARN) {
            return archiveMessage(disk.get());
        }
        return std::nullopt;
    });
    // Closing sets the folders' own times and modes, held back until their contents were written.
    if (archive_write_close(disk.get()) < ARCHIVE_WARN && !failure) {
        failure = archiveMessage(disk.get());
    }
    return failure;
}

} // namespace

std::optional<QString> LibArchiveArchiver::zip(const std::vector<ArchiveMember>& members,
                                               const QString& destination) {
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
        return QStringLiteral("Couldn't write ") + nameOf(target) + QStringLiteral(": ") +
               systemMessage(errno);
    }
    auto failure = writeZip(fd.get(), members);
    if (const auto error = fd.close(); error && !failure) {
        failure = QStringLiteral("Couldn't write ") + nameOf(target) + QStringLiteral(": ") +
                  systemMessage(error.value());
    }
    if (failure) {
        ::unlink(target.c_str());
    }
    return failure;
}

std::optional<QString> LibArchiveArchiver::unzip(const QString& archivePath, const QString& folder) {
    const Utf8ThreadLocale locale;
    std::error_code error;
    // libarchive refuses to write below any link, even one in the folder's own path.
    const fs::path root = fs::canonical(toPath(folder), error);
    if (error) {
        return QStringLiteral("Couldn't open ") + nameOf(toPath(folder)) + QStringLiteral(": ") +
               QString::fromStdString(error.message());
    }

    std::vector<Landing> landings;
    if (auto failure =
            forEachEntry(archivePath, [&](archive*, archive_entry* entry) -> std::optional<QString> {
                auto landing = landingOf(entry);
                if (!landing) {
                    return unreadableName();
                }
                if (landing->kind != Landing::Kind::leftOut) {
                    landings.push_back(std::move(*landing));
                }
                return std::nullopt;
            })) {
        return failure;
    }
    if (const Landing* unsafe = entryplan::firstUnsafe(root, landings)) {
        return unsafeEntry(unsafe->name);
    }

    // A run that fails halfway (damaged data, a full disk) takes back what it created.
    std::unordered_set<std::string> created;
    for (const Landing& landing : landings) {
        const fs::path top = root / landing.parts.front();
        struct stat info {};
        if (::lstat(top.c_str(), &info) != 0) {
            created.insert(top.native());
        }
    }
    auto failure = extract(archivePath, root);
    if (failure) {
        for (const std::string& path : created) {
            fs::remove_all(path, error);
        }
    }
    return failure;
}

} // namespace vumo::platform
