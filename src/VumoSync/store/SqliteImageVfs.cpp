/*
 * Serves a database to SQLite as a read-only virtual file whose pages come partly from a store's
 * file and partly from its log. openImage registers the file layer on first use, then opens a
 * connection whose URI carries the address of an ImageSource. imageOpen turns that address back
 * into a pointer, and imageRead follows it to the plan that decides where a page lies. Writing and
 * truncating are refused, locking does nothing, and time, randomness and sleep pass to the default
 * layer.
 */
#include "VumoSync/store/SqliteImageVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace vumo::sync::sqlite {

namespace {

constexpr const char* vfsName = "vumo-image";

// SQLite allocates this and passes it around as a sqlite3_file, so base must stay the first member
// for the casts to hold.
struct ImageFile {
    sqlite3_file base;
    const ImageSource* source;
};

const ImageSource& sourceOf(sqlite3_file* file) {
    return *reinterpret_cast<ImageFile*>(file)->source;
}

// Nothing to release: the source's file and log belong to the caller and stay open.
int imageClose(sqlite3_file*) {
    return SQLITE_OK;
}

// Splits the request at page borders, since neighbouring pages may lie in different places. With
// 4096-byte pages, 4096 bytes at offset 5000 become 3192 from page 2, starting 904 bytes in, then
// 904 from page 3.
int imageRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    const ImageSource& source = sourceOf(file);
    const std::int64_t pageSize = source.plan.pageSize;
    const std::int64_t size = source.plan.pageCount * pageSize;
    auto* out = static_cast<char*>(buffer);
    for (std::int64_t done = 0; done < amount;) {
        const std::int64_t at = offset + done;
        // SQLite requires the unread tail to be zeroed whenever a short read is reported.
        if (at >= size) {
            std::memset(out + done, 0, static_cast<std::size_t>(amount - done));
            return SQLITE_IOERR_SHORT_READ;
        }
        const auto page = static_cast<std::uint32_t>(at / pageSize + 1);
        const std::int64_t within = at % pageSize;
        const std::int64_t part = std::min<std::int64_t>(amount - done, pageSize - within);
        // The log goes first because its copy replaces the file's. The stored position is already
        // past the frame's header: a page in the first frame starts at 32 + 24 = 56, so its byte
        // 24 is log byte 80.
        if (const auto found = source.plan.logPages.constFind(page); found != source.plan.logPages.cend()) {
            std::memcpy(out + done, source.log->constData() + found.value() + within,
                        static_cast<std::size_t>(part));
        } else if (source.file->pMethods->xRead(source.file, out + done, static_cast<int>(part), at) !=
                   SQLITE_OK) {
            // The plan put the page whole in the file: the file changed meanwhile.
            return SQLITE_IOERR_READ;
        }
        done += part;
    }
    // Read as a rollback-journal file: the log's pages are already in place, and there is no log to
    // consult.
    for (const std::int64_t versionByte : {18, 19}) {
        // Tested byte by byte, as a read may cover both, one or neither: 8 bytes from offset 16
        // change out[2] and out[3].
        if (versionByte >= offset && versionByte < offset + amount) {
            out[versionByte - offset] = 1;
        }
    }
    return SQLITE_OK;
}

int imageWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}

int imageTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}

int imageSync(sqlite3_file*, int) {
    return SQLITE_OK;
}

int imageFileSize(sqlite3_file* file, sqlite3_int64* size) {
    const ImageSource& source = sourceOf(file);
    *size = source.plan.pageCount * source.plan.pageSize;
    return SQLITE_OK;
}

// Stands for both locking and unlocking in the table below.
int imageLock(sqlite3_file*, int) {
    return SQLITE_OK;
}

int imageCheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}

int imageFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}

int imageSectorSize(sqlite3_file*) {
    return 4096;
}

int imageDeviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_IMMUTABLE;
}

// Version 1 tells SQLite to ignore the shared-memory and mapping entries, which is why they may be
// null.
const sqlite3_io_methods imageMethods = {
    1,
    imageClose,
    imageRead,
    imageWrite,
    imageTruncate,
    imageSync,
    imageFileSize,
    imageLock,
    imageLock,
    imageCheckReservedLock,
    imageFileControl,
    imageSectorSize,
    imageDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs* defaultVfs(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Only the database itself is an image; anything else SQLite wants (none is expected of a reader)
// goes to the default file layer.
int imageOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0) {
        return defaultVfs(vfs)->xOpen(defaultVfs(vfs), name, file, flags, outFlags);
    }
    // The source's address travels in the name: SQLite hands nothing else from the opener to here.
    const auto address = static_cast<std::uintptr_t>(sqlite3_uri_int64(name, "source", 0));
    if (address == 0) {
        return SQLITE_CANTOPEN;
    }
    auto* image = reinterpret_cast<ImageFile*>(file);
    image->base.pMethods = &imageMethods;
    image->source = reinterpret_cast<const ImageSource*>(address);
    if (outFlags) {
        *outFlags = SQLITE_OPEN_READONLY;
    }
    return SQLITE_OK;
}

int imageDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}

// The image has no companions: no journal, log or anything else lies beside it.
int imageAccess(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

int imageFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    // A name as long as the buffer is refused too, because the terminating NUL needs a byte.
    if (static_cast<int>(std::strlen(name)) >= size || size > vfs->mxPathname + 1) {
        return SQLITE_CANTOPEN;
    }
    std::strcpy(out, name);
    return SQLITE_OK;
}

int imageRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return defaultVfs(vfs)->xRandomness(defaultVfs(vfs), size, out);
}

int imageSleep(sqlite3_vfs* vfs, int microseconds) {
    return defaultVfs(vfs)->xSleep(defaultVfs(vfs), microseconds);
}

int imageCurrentTime(sqlite3_vfs* vfs, double* now) {
    return defaultVfs(vfs)->xCurrentTime(defaultVfs(vfs), now);
}

int imageGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return defaultVfs(vfs)->xGetLastError(defaultVfs(vfs), size, out);
}

// SQLite keeps its file layers in one list for the whole process; this one is added to it once, on
// first use, and never removed.
bool registerImageVfs() {
    // Static because SQLite keeps the pointer it is given rather than a copy.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        sqlite3_vfs made{};
        made.iVersion = 1;
        // SQLite allocates this many bytes before calling xOpen, and imageOpen may hand that
        // memory to the default layer, so it must fit the larger of the two.
        made.szOsFile = std::max(base->szOsFile, static_cast<int>(sizeof(ImageFile)));
        made.mxPathname = base->mxPathname;
        made.zName = vfsName;
        made.pAppData = base;
        made.xOpen = imageOpen;
        made.xDelete = imageDelete;
        made.xAccess = imageAccess;
        made.xFullPathname = imageFullPathname;
        made.xRandomness = imageRandomness;
        made.xSleep = imageSleep;
        made.xCurrentTime = imageCurrentTime;
        made.xGetLastError = imageGetLastError;
        return made;
    }();
    // The 0 leaves the default file layer as it was, so other connections are unaffected.
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered;
}

} // namespace

// The connection keeps the address of the source, not a copy, so the source must not be moved
// while the connection is open.
sqlite3* openImage(const ImageSource& source) {
    if (!registerImageVfs()) {
        return nullptr;
    }
    const std::string uri =
        "file:vumo-image?immutable=1&source=" + std::to_string(reinterpret_cast<std::uintptr_t>(&source));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfsName) != SQLITE_OK) {
        // A failed open can still leave a handle to free; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace vumo::sync::sqlite
