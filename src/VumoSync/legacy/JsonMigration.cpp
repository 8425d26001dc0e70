/*
 * Reads up to three old files, turns them into records in a model context and saves them together.
 * Each list file goes from raw bytes through a JSON parse and a typed reader per entry to a vector
 * of entries, and is taken whole or not at all. The ids already stored are collected first and
 * decide which entries are skipped. The flag that prevents a second run is set last, after the
 * save has succeeded, so a failed save leaves the import open for another try.
 */
#include "VumoSync/legacy/JsonMigration.h"

#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/files/FileDescriptor.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoSync/store/ModelContext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vumo::sync {

namespace {

constexpr auto todosFile = "todos.json";
constexpr auto shortcutsFile = "shortcuts.json";
constexpr auto noteFile = "note.txt";

// What a shortcut without a symbol showed.
const QString defaultSymbol = QStringLiteral("sparkles");

// Reads the listed keys of one entry as the older writers encoded them. A key that is missing or null
// is absent; a key of another type makes the entry, and with it the whole file, unusable.
class EntryReader {
public:
    explicit EntryReader(QJsonObject object) : m_object(std::move(object)) {}

    // Like the other typed readers, returns no value both for an absent key and for a wrong type.
    // Only problem() tells the two apart, so it has to be checked once the entry has been read.
    std::optional<QString> text(QLatin1StringView key) {
        const QJsonValue value = present(key);
        if (value.isUndefined()) {
            return std::nullopt;
        }
        if (!value.isString()) {
            return fail(key, "a string");
        }
        return value.toString();
    }

    std::optional<bool> boolean(QLatin1StringView key) {
        const QJsonValue value = present(key);
        if (value.isUndefined()) {
            return std::nullopt;
        }
        if (!value.isBool()) {
            return fail(key, "true or false");
        }
        return value.toBool();
    }

    // Seconds since 2001-01-01 00:00:00 UTC.
    std::optional<kit::Date> date(QLatin1StringView key) {
        const QJsonValue value = present(key);
        if (value.isUndefined()) {
            return std::nullopt;
        }
        // The finite check keeps infinities and NaN out of the date. A value of 86400 gives
        // 2001-01-02 00:00:00 UTC.
        if (!value.isDouble() || !std::isfinite(value.toDouble())) {
            return fail(key, "a number");
        }
        return kit::Date::fromSecondsSinceReferenceDate(value.toDouble());
    }

    std::optional<kit::Uuid> uuid(QLatin1StringView key) {
        const QJsonValue value = present(key);
        if (value.isUndefined()) {
            return std::nullopt;
        }
        // A value that is no string and a string that does not parse end in the same message.
        auto parsed = value.isString() ? kit::Uuid::fromString(value.toString().toStdString()) : std::nullopt;
        if (!parsed) {
            return fail(key, "a UUID");
        }
        return parsed;
    }

    // The first key that held another type; none when the entry is usable.
    const std::optional<QString>& problem() const { return m_problem; }

private:
    // Turns null into undefined, so the readers need a single test for absence.
    // QJsonObject::value() already returns undefined for a missing key.
    QJsonValue present(QLatin1StringView key) const {
        const QJsonValue value = m_object.value(key);
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }

    // Only the first problem is kept. Returning nullopt_t lets one helper serve readers with
    // different optional types.
    std::nullopt_t fail(QLatin1StringView key, const char* expected) {
        if (!m_problem) {
            m_problem = QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected));
        }
        return std::nullopt;
    }

    QJsonObject m_object;
    std::optional<QString> m_problem;
};

// Holds just what the file said. Absent values stay empty here, and run() picks the defaults.
struct LegacyTodo {
    std::optional<kit::Uuid> id;
    std::optional<QString> title;
    std::optional<bool> isDone;
    std::optional<bool> isFavorite;
    std::optional<kit::Date> createdAt;
    std::optional<kit::Date> completedAt;
};

LegacyTodo decodeTodo(EntryReader& entry) {
    // Braces evaluate their items from left to right, so with several bad keys the one reported is
    // the first in this order. Unlisted keys are ignored.
    return {entry.uuid(QLatin1StringView("id")),        entry.text(QLatin1StringView("title")),
            entry.boolean(QLatin1StringView("isDone")), entry.boolean(QLatin1StringView("isFavorite")),
            entry.date(QLatin1StringView("createdAt")), entry.date(QLatin1StringView("completedAt"))};
}

struct LegacyShortcut {
    std::optional<kit::Uuid> id;
    std::optional<QString> shortcutName;
    std::optional<QString> customName;
    std::optional<QString> symbol;
    std::optional<QString> textInput;
};

LegacyShortcut decodeShortcut(EntryReader& entry) {
    return {entry.uuid(QLatin1StringView("id")), entry.text(QLatin1StringView("shortcutName")),
            entry.text(QLatin1StringView("customName")), entry.text(QLatin1StringView("symbol")),
            entry.text(QLatin1StringView("textInput"))};
}

// Every entry of a JSON array of objects, or why the file is unusable: one bad entry spoils the file,
// so that no half of a list is imported.
template <typename Entry, typename Decode>
std::variant<std::vector<Entry>, QString> decodeList(const QByteArray& bytes, Decode decode) {
    // An empty file is not valid JSON either and ends here with a reason, unlike an empty array,
    // which is a usable list without entries.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return QStringLiteral("not valid JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
    }
    if (!document.isArray()) {
        return QStringLiteral("not a JSON array");
    }
    const QJsonArray array = document.array();
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(array.size()));
    // Positions in the messages count from 0: a numeric title in the third entry gives: entry 2:
    // "title" is not a string.
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            return QStringLiteral("entry %1 is not a JSON object").arg(i);
        }
        EntryReader reader(array[i].toObject());
        Entry entry = decode(reader);
        // Checked after the whole entry has been decoded, because the decoder itself gives no sign
        // of failure.
        if (reader.problem()) {
            return QStringLiteral("entry %1: %2").arg(i).arg(*reader.problem());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A failed fetch counts as no records of the kind: its entries are then imported again, and the
// duplicate removal later keeps one row per uuid.
template <typename R>
std::unordered_set<kit::Uuid> existingIDs(ModelContext& context) {
    std::unordered_set<kit::Uuid> ids;
    const auto fetched = context.fetch<R>();
    if (const auto* records = std::get_if<std::vector<std::shared_ptr<R>>>(&fetched)) {
        for (const auto& record : *records) {
            ids.insert(record->uuid());
        }
    }
    return ids;
}

QString systemMessage(int error) {
    return QString::fromStdString(std::error_code(error, std::system_category()).message());
}

} // namespace

JSONMigration::JSONMigration(QString legacyFolder, QString deviceID, kit::PreferencesDomain& defaults,
                             const kit::ClockSource& clock, platform::DiagnosticsLog* log)
    : m_legacyFolder(std::move(legacyFolder)), m_deviceID(std::move(deviceID)), m_defaults(defaults),
      m_clock(clock), m_log(log) {}

// A value that is missing or is not a bool counts as not run.
bool JSONMigration::hasRun() const {
    const auto stored = m_defaults.value(guardKey);
    const bool* done = stored ? stored->get<bool>() : nullptr;
    return done && *done;
}

StoreResult<JSONMigration::Summary> JSONMigration::run(ModelContext& context, bool force) {
    if (!force && hasRun()) {
        return Summary{};
    }
    // Taken once, before anything is inserted: two entries of one file with the same id both go in.
    const auto todoIDs = existingIDs<SyncedTodo>(context);
    const auto shortcutIDs = existingIDs<SyncedShortcut>(context);
    const auto noteIDs = existingIDs<SyncedNote>(context);

    // Gives back nothing both for a missing file and for an unusable one; the second has been
    // reported by then. The entry type follows from what the decoder returns, so a new list file
    // needs only its struct and its decoder.
    const auto readList = [this](const char* name, auto decode) {
        using Entry = std::invoke_result_t<decltype(decode), EntryReader&>;
        std::optional<std::vector<Entry>> entries;
        if (const auto bytes = readLegacyFile(name)) {
            auto decoded = decodeList<Entry>(*bytes, decode);
            if (const auto* reason = std::get_if<QString>(&decoded)) {
                reportUnusable(name, *reason);
            } else {
                entries = std::move(std::get<std::vector<Entry>>(decoded));
            }
        }
        return entries;
    };

    Summary summary;
    // Every record keeps its entry's position in the file, skipped entries counted, as its sort index.
    if (const auto todos = readList(todosFile, decodeTodo)) {
        for (std::size_t i = 0; i < todos->size(); ++i) {
            const LegacyTodo& todo = (*todos)[i];
            // An entry without an id gets a new one on each run, so the check against stored ids
            // cannot recognise it: a forced second run inserts it again.
            const kit::Uuid id = todo.id ? *todo.id : kit::Uuid::random();
            if (todoIDs.contains(id)) {
                continue;
            }
            // With three entries of which the second is already stored, the new records get the
            // sort indexes 0 and 2. A missing creation time becomes the time of the import, while
            // a missing completion time stays empty.
            context.insert(std::make_shared<SyncedTodo>(
                id, todo.title.value_or(QString()), todo.isDone.value_or(false),
                todo.isFavorite.value_or(false), todo.createdAt ? *todo.createdAt : m_clock.now(),
                todo.completedAt, static_cast<std::int64_t>(i), m_deviceID));
            ++summary.todos;
        }
    }
    if (const auto shortcuts = readList(shortcutsFile, decodeShortcut)) {
        for (std::size_t i = 0; i < shortcuts->size(); ++i) {
            const LegacyShortcut& shortcut = (*shortcuts)[i];
            const kit::Uuid id = shortcut.id ? *shortcut.id : kit::Uuid::random();
            if (shortcutIDs.contains(id)) {
                continue;
            }
            // The custom name and the text input stay optional, so an absent value remains
            // distinct from an empty one.
            context.insert(std::make_shared<SyncedShortcut>(
                id, shortcut.shortcutName.value_or(QString()), shortcut.customName,
                shortcut.symbol.value_or(defaultSymbol), shortcut.textInput, static_cast<std::int64_t>(i)));
            ++summary.shortcuts;
        }
    }
    std::optional<QString> noteText;
    if (const auto bytes = readLegacyFile(noteFile)) {
        // Stateless, so that a sequence cut off at the end is an error; a byte-order mark stays text.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // The result has to be a QString, not auto: decode() only prepares the conversion, which
        // runs on assignment, and hasError() below means nothing before that.
        QString text = decoder.decode(*bytes);
        if (decoder.hasError()) {
            reportUnusable(noteFile, QStringLiteral("not valid UTF-8"));
        } else {
            noteText = std::move(text);
        }
    }
    // A scratch note that exists already (perhaps from another device) is never merged with the file.
    if (noteText && !noteText->isEmpty() && !noteIDs.contains(RudaRepository::scratchNoteID)) {
        const kit::Date now = m_clock.now();
        auto note = std::make_shared<SyncedNote>(RudaRepository::scratchNoteID,
                                                 RudaRepository::scratchNoteTitle, now);
        context.insert(note);
        // The text lives in a revision, not in the note itself. Both get the same time, and the
        // revision is tied to its note before it goes into the context.
        auto revision = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), *noteText, now, m_deviceID);
        revision->setNote(note);
        context.insert(revision);
        summary.notes = 1;
    }

    // Runs even when nothing was inserted, so an installation without old files also gets the flag
    // below and does not look again.
    if (auto error = context.save()) {
        return *error;
    }
    // Must stay after the save. Set earlier, a failed save would block later unforced runs and the
    // entries would not be imported. An unusable file does not hold the flag back: it is read
    // again only by a forced run.
    m_defaults.setValue(guardKey, true);
    return summary;
}

std::optional<QByteArray> JSONMigration::readLegacyFile(const char* name) const {
    const QString path = QDir(m_legacyFolder).filePath(QLatin1String(name));
    // Not following a link and not waiting on a pipe: only a plain file of the folder itself is read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Copied at once, because later calls may overwrite errno.
        const int error = errno;
        // A missing file or folder is the normal case on a new installation and is not reported.
        if (error == ENOENT || error == ENOTDIR) {
            return std::nullopt;
        }
        // ELOOP is what O_NOFOLLOW yields when the last part of the path is a symbolic link.
        reportUnusable(name, error == ELOOP ? QStringLiteral("not a plain file")
                                            : QStringLiteral("cannot be read: ") + systemMessage(error));
        return std::nullopt;
    }
    // The returns below do not close the descriptor themselves; that is left to this wrapper.
    platform::FileDescriptor file(fd);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        reportUnusable(name, QStringLiteral("cannot be read: ") + systemMessage(errno));
        return std::nullopt;
    }
    // Still needed after the open succeeded: a directory or a pipe can be opened for reading too.
    if (!S_ISREG(info.st_mode)) {
        reportUnusable(name, QStringLiteral("not a plain file"));
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        // A read may return less than the buffer holds, and only 0 means the end. A file of
        // 100,000 bytes takes at least two reads with data and one that returns 0.
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            return bytes;
        }
        if (count < 0) {
            // Interrupted by a signal before anything was read, so the same read is simply
            // repeated.
            if (errno == EINTR) {
                continue;
            }
            // Whatever was read before the failure is dropped, so callers do not get part of a
            // file.
            reportUnusable(name, QStringLiteral("cannot be read: ") + systemMessage(errno));
            return std::nullopt;
        }
        bytes.append(buffer, count);
    }
}

void JSONMigration::reportUnusable(const char* name, const QString& reason) const {
    // The log is optional; without one the file is skipped silently.
    if (m_log) {
        m_log->write(QStringLiteral("[sync] legacy %1 not imported: %2").arg(QLatin1String(name), reason));
    }
}

} // namespace vumo::sync
