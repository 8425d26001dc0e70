/*
 * Puts several of the application's stores behind one interface through which change n is written,
 * the numbers still held are read back and damage is described. The writer process calls
 * openStore() and then write(1), write(2) and so on; after it is killed, the test opens the same
 * folder in its own process and compares held() and damage() with what was acknowledged. Nothing
 * in the writer's memory survives, so each session hides the number of a change in the stored data
 * itself. The Tray and clipboard sessions also run their work queues by hand inside write(), since
 * no event loop is running to do it.
 */
#include "StoreTable.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/files/JsonListFile.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/shortcuts/fake/FakeShortcutLibrary.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "VumoServices/quickapps/QuickAppsService.h"
#include "VumoServices/shortcuts/ShortcutsService.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoSync/legacy/JsonMigration.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <functional>
#include <map>

namespace vumo::test {
namespace {

// A number read back from "<prefix><n>"; none for any other text.
std::optional<int> numberAfter(const QString& prefix, const QString& text) {
    // With the prefix "app", "app12" gives 12, while "app" and "appx" give none because the rest
    // does not convert. An empty prefix matches any text, which the Tray session uses to read a
    // bare number.
    if (!text.startsWith(prefix)) {
        return std::nullopt;
    }
    bool ok = false;
    const int n = text.mid(prefix.size()).toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// The defaults domain file: change n sets the key "entry<n>".
class SettingsSession final : public StoreSession {
public:
    explicit SettingsSession(const QString& folder) : m_domain(folder + QStringLiteral("/defaults.json")) {}
    bool write(int n) override {
        m_domain.setValue("entry" + std::to_string(n), n);
        return true;
    }
    std::set<int> held() override {
        // The domain lists no keys: numbers are looked up until a long run of them is missing.
        std::set<int> numbers;
        // A number that is found starts the count of misses again. With 1 to 10 stored, the loop
        // looks up 11 to 74 and stops; a gap shorter than 64 is passed over, so a lost change
        // shows as a hole in the set and does not hide the later ones.
        for (int n = 1, missing = 0; missing < 64; ++n) {
            const auto value = m_domain.value("entry" + std::to_string(n));
            // The pointer is null when the key is missing or holds something other than an
            // integer. Either way, or when the integer is not the key's own number, the change
            // counts as missing.
            const auto* stored = value ? value->get<std::int64_t>() : nullptr;
            if (stored && *stored == n) {
                numbers.insert(n);
                missing = 0;
            } else {
                ++missing;
            }
        }
        return numbers;
    }

private:
    platform::JsonPreferencesDomain m_domain;
};

// The Tray: change n copies in the file "<n>.txt" holding its number, or for an even n the empty
// folder "<n>". The sources lie beside the store's folder.
class TraySession final : public StoreSession {
public:
    explicit TraySession(const QString& folder) : m_sources(folder + QStringLiteral(".sources")) {
        // Items beyond the limit go to the desktop's trash: a private one, never the user's.
        qputenv("HOME", QFile::encodeName(m_sources));
        // Both variables are set before the store is built. They apply to the whole process and
        // stay set after this session is gone.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_sources + QStringLiteral("/data")));
        QDir().mkpath(m_sources);
        // This limit must equal the number given for "tray" in storeKinds(): with a lower limit
        // here, the test would report items dropped by the limit as lost changes.
        m_settings.setTrayMaxItems(200);
        // Built here and not in the initialiser list, so that the folder, the environment and the
        // limit are in place first.
        m_store = std::make_unique<services::TrayStore>(folder + QStringLiteral("/Tray"), m_queue, m_settings,
                                                        m_clock, m_sources);
    }
    bool write(int n) override {
        const QString source = m_sources + QLatin1Char('/') + sourceName(n);
        // Change 3 makes the file "3.txt" containing "3", change 4 the empty folder "4", so both
        // kinds of item are copied in turn.
        if (n % 2 == 0) {
            if (!QDir().mkpath(source)) {
                return false;
            }
        } else if (QFile file(source);
                   !file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(n)) < 0) {
            return false;
        }
        // Empty until the callback has run, which keeps "not answered yet" apart from "answered
        // with no items". The callback writes to this local variable, so write() must not return
        // before it has been called.
        std::optional<bool> added;
        m_store->add({QUrl::fromLocalFile(source)}, false,
                     [&](const std::vector<services::TrayItem>& items) { added = !items.empty(); });
        // Queued work runs only when it is asked to, and results posted as Qt events need
        // delivering because the writer never enters an event loop. Either step may give the other
        // more to do, so both repeat until the callback has answered and the queue is empty; only
        // then may the change be acknowledged.
        do {
            m_queue.runPending();
            QCoreApplication::sendPostedEvents();
        } while (!added || m_queue.pendingCount() > 0);
        return *added;
    }
    std::set<int> held() override {
        std::set<int> numbers;
        for (const services::TrayItem& item : m_store->items()) {
            // The part before the first dot is read as the number, then the whole name is built
            // again from it and compared. "7.txt" and "8" pass, while "7", "8.txt" and "07.txt" do
            // not.
            if (const auto n = numberAfter(QString(), item.displayName.section(QLatin1Char('.'), 0, 0));
                n && sourceName(*n) == item.displayName) {
                numbers.insert(*n);
            }
        }
        return numbers;
    }
    std::vector<std::string> damage() override {
        std::vector<std::string> found;
        for (const services::TrayItem& item : m_store->items()) {
            // A file's content must be its own name without the ending: "13" in "13.txt". A copy
            // cut short to "1" would give "1.txt" and be reported, as is a file that cannot be
            // opened. For a folder it is enough that it exists, since its source was empty.
            const bool whole = item.isDirectory ? QFileInfo(item.storedPath).isDir() : [&] {
                QFile file(item.storedPath);
                return file.open(QIODevice::ReadOnly) && file.readAll() + ".txt" == item.displayName.toUtf8();
            }();
            if (!whole) {
                found.push_back("the Tray item " + item.displayName.toStdString() +
                                " does not hold its own copy whole");
            }
        }
        return found;
    }

private:
    static QString sourceName(int n) {
        return n % 2 == 0 ? QString::number(n) : QStringLiteral("%1.txt").arg(n);
    }

    QString m_sources;
    platform::ManualSerialQueue m_queue;
    // Members are built in this order and destroyed in reverse: the settings need the defaults
    // first, and the store goes before the queue, settings and clock it was given.
    kit::InMemoryPreferencesDomain m_defaults;
    kit::SettingsStore m_settings{m_defaults};
    kit::ManualClock m_clock;
    std::unique_ptr<services::TrayStore> m_store;
};

// The clipboard history: change n is a picture whose colour carries the number, every third one the
// text "clip <n>" instead. The history keeps only the newest picture: a new one replaces the older.
class ClipboardSession final : public StoreSession {
public:
    explicit ClipboardSession(const QString& folder)
        : m_service(m_pasteboard, m_frontmost, m_clock, m_queue, folder) {
        m_service.setPersists(true);
        // Must equal the number given for "clipboard" in storeKinds(), which tells the test how
        // many of the latest changes to expect.
        m_service.setMaxItems(100);
    }
    bool write(int n) override {
        if (isPicture(n)) {
            QImage image(4, 4, QImage::Format_RGB32);
            // Red carries the high byte and green the low one: change 260 becomes red 1 and green
            // 4, read back as 1 * 256 + 4. PNG keeps the colours exactly. Numbers above 65535
            // would wrap round to small ones.
            image.fill(qRgb((n >> 8) & 0xff, n & 0xff, 0x80));
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            m_pasteboard.writePng(png);
        } else {
            m_pasteboard.writeText(QStringLiteral("clip %1").arg(n));
        }
        m_service.poll();
        // The copy is taken in by steps that wait on the manual queue or as posted events, so they
        // are run here until the service says it is done. Looking at the clips earlier could find
        // the previous one still in front.
        while (m_service.isTakingInCopy()) {
            m_queue.runPending();
            QCoreApplication::sendPostedEvents();
        }
        // A picture that could not be stored is not recorded.
        const auto& clips = m_service.clips();
        if (clips.empty()) {
            return false;
        }
        if (!isPicture(n)) {
            return clips.front().text == QStringLiteral("clip %1").arg(n);
        }
        // The front clip may still be an older one, so being a picture is not enough: its file
        // must differ from that of the picture before. For the first picture m_picture is empty,
        // so a clip without a stored file compares equal and is refused too.
        const bool recorded =
            clips.front().kind == services::Clip::Kind::image && clips.front().storedPath != m_picture;
        m_picture = clips.front().storedPath;
        return recorded;
    }
    std::set<int> held() override { return numbers(m_service.clips()); }
    std::vector<std::string> damage() override { return damageIn(m_service.clips()); }

    // Static and given the clips, so that the same reading serves both the running service and the
    // history read straight from its file.
    static std::set<int> numbers(const std::vector<services::Clip>& clips) {
        std::set<int> numbers;
        for (const services::Clip& clip : clips) {
            if (const auto n = numberAfter(QStringLiteral("clip "), clip.text)) {
                numbers.insert(*n);
            } else if (clip.kind == services::Clip::Kind::image && clip.storedPath) {
                const QImage image(*clip.storedPath);
                // A picture that does not decode adds no numbers here; damageIn() is what reports
                // it.
                if (image.isNull()) {
                    continue;
                }
                const QRgb pixel = image.pixel(0, 0);
                // A newer picture stands in for every older one.
                for (int older = 1; older <= (qRed(pixel) << 8 | qGreen(pixel)); ++older) {
                    // If the picture left is that of change 5, this adds 1, 2, 4 and 5. Change 3
                    // was a text and must be found in its own clip, so a lost text is not covered
                    // up by a later picture.
                    if (isPicture(older)) {
                        numbers.insert(older);
                    }
                }
            }
        }
        return numbers;
    }
    static std::vector<std::string> damageIn(const std::vector<services::Clip>& clips) {
        std::vector<std::string> found;
        for (const services::Clip& clip : clips) {
            // A picture entry without any stored file counts as damage as well, and is reported
            // with an empty path.
            if (clip.kind == services::Clip::Kind::image &&
                (!clip.storedPath || QImage(*clip.storedPath).isNull())) {
                found.push_back("a picture in the history does not decode: " +
                                clip.storedPath.value_or(QString()).toStdString());
            }
        }
        return found;
    }

private:
    static bool isPicture(int n) { return n % 3 != 0; }

    // The stored file of the newest picture written.
    std::optional<QString> m_picture;

    // Everything handed to the service's constructor is declared before it, so it is built earlier
    // and destroyed later than the service.
    platform::FakeGeneralPasteboard m_pasteboard;
    platform::FakeFrontmostApplication m_frontmost;
    kit::ManualClock m_clock;
    platform::ManualSerialQueue m_queue;
    services::ClipboardService m_service;
};

// The clipboard history as stored, read without opening the service.
class StoredClipboard final : public StoreSession {
public:
    explicit StoredClipboard(const QString& folder) {
        platform::JsonListFile file(folder + QStringLiteral("/clipboard.json"));
        // The list is read once, here, so later changes to the file are not seen. When the read
        // gives no list, the history is taken as empty, with nothing held and no damage.
        m_clips =
            file.read<services::Clip>(&services::Clip::fromJson).value_or(std::vector<services::Clip>{});
    }
    // This session only looks at what is stored, so it refuses every change.
    bool write(int) override { return false; }
    std::set<int> held() override { return ClipboardSession::numbers(m_clips); }
    std::vector<std::string> damage() override { return ClipboardSession::damageIn(m_clips); }

private:
    std::vector<services::Clip> m_clips;
};

// Quick apps: change n adds the application "app<n>".
class QuickAppsSession final : public StoreSession {
public:
    explicit QuickAppsSession(const QString& folder) : m_service(m_catalog, folder) {}
    bool write(int n) override {
        // The id is random, so the number travels in the application id, where held() looks for
        // it; the title is not read back.
        m_service.add(services::QuickApp{kit::Uuid::random(), QStringLiteral("app%1").arg(n),
                                         QStringLiteral("App %1").arg(n), std::nullopt});
        return true;
    }
    std::set<int> held() override {
        std::set<int> numbers;
        for (const services::QuickApp& app : m_service.apps()) {
            if (const auto n = numberAfter(QStringLiteral("app"), app.appId)) {
                numbers.insert(*n);
            }
        }
        return numbers;
    }

private:
    platform::FakeApplicationCatalog m_catalog;
    services::QuickAppsService m_service;
};

// The chosen Shortcuts: change n adds the entry "shortcut <n>".
class ShortcutsSession final : public StoreSession {
public:
    explicit ShortcutsSession(const QString& folder) : m_service(folder, m_library) {}
    bool write(int n) override {
        // The number goes into the name, the field held() parses; the random id says nothing about
        // the change.
        m_service.add(kit::ShortcutEntry{kit::Uuid::random(), "shortcut " + std::to_string(n), std::nullopt,
                                         "bolt", std::nullopt});
        return true;
    }
    std::set<int> held() override {
        std::set<int> numbers;
        for (const kit::ShortcutEntry& entry : m_service.chosen()) {
            if (const auto n =
                    numberAfter(QStringLiteral("shortcut "), QString::fromStdString(entry.shortcutName))) {
                numbers.insert(*n);
            }
        }
        return numbers;
    }

private:
    platform::FakeShortcutLibrary m_library;
    services::ShortcutsService m_service;
};

// The record store, through a context as the application writes it; `T` is the kind of record.
class RecordSession : public StoreSession {
public:
    explicit RecordSession(const QString& folder) {
        auto opened = sync::SqliteRecordStore::open(folder + QStringLiteral("/Vumo.store"));
        // A store that does not open leaves the context null. From then on write() refuses,
        // damage() gives this message, sortIndexes() returns nothing and opened() is false.
        if (const auto* error = std::get_if<sync::StoreError>(&opened)) {
            m_openError = "the record store does not open: " + error->message.toStdString();
            return;
        }
        m_container = std::make_shared<sync::ModelContainer>(
            std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened));
        m_context = std::make_unique<sync::ModelContext>(m_container);
    }
    bool write(int n) override {
        if (!m_context) {
            return false;
        }
        insert(n);
        // A value returned by save() is an error, so the change is acknowledged only when there is
        // none.
        return !m_context->save().has_value();
    }
    std::vector<std::string> damage() override {
        if (!m_context) {
            return {m_openError};
        }
        return {};
    }
    bool opened() const override { return m_context != nullptr; }

protected:
    virtual void insert(int n) = 0;
    // Needs a record type with sortIndex(), the field in which insert() stored the number of the
    // change. When the fetch fails the set stays empty, so acknowledged changes then show up as
    // lost.
    template <typename R>
    std::set<int> sortIndexes() {
        std::set<int> numbers;
        if (!m_context) {
            return numbers;
        }
        auto fetched = m_context->fetch<R>();
        if (const auto* records = std::get_if<0>(&fetched)) {
            for (const auto& record : *records) {
                numbers.insert(static_cast<int>(record->sortIndex()));
            }
        }
        return numbers;
    }

    std::shared_ptr<sync::ModelContainer> m_container;
    // Declared after the container, so the context is destroyed first.
    std::unique_ptr<sync::ModelContext> m_context;
    std::string m_openError;
};

// Change n is a to-do whose title, date and sort index are all made from n; only the sort index is
// read back.
class TodoSession final : public RecordSession {
public:
    using RecordSession::RecordSession;
    std::set<int> held() override { return sortIndexes<sync::SyncedTodo>(); }

private:
    void insert(int n) override {
        m_context->insert(std::make_shared<sync::SyncedTodo>(
            kit::Uuid::random(), QStringLiteral("todo %1").arg(n), false, false,
            kit::Date::fromSecondsSince1970(n), std::nullopt, n, QStringLiteral("Desk")));
    }
};

// Works as the to-do session does, with timers: the sort index is again what identifies the
// change.
class TimerSession final : public RecordSession {
public:
    using RecordSession::RecordSession;
    std::set<int> held() override { return sortIndexes<sync::SyncedTimer>(); }

private:
    void insert(int n) override {
        m_context->insert(std::make_shared<sync::SyncedTimer>(
            kit::Uuid::random(), QStringLiteral("timer %1").arg(n), 60.0 * n, n));
    }
};

// The import of the older JSON files: its one change is the run that moves three to-dos into the
// record store and sets the flag in the defaults file that it has run.
class LegacySession final : public StoreSession {
public:
    // Must match the number of entries in the JSON text the constructor writes, as held() and
    // damage() compare the imported to-dos with it.
    static constexpr int todoCount = 3;

    explicit LegacySession(const QString& folder)
        : m_folder(folder), m_defaults(folder + QStringLiteral("/defaults.json")), m_records(folder) {
        const QString legacy = folder + QStringLiteral("/legacy");
        // Written only when missing, so opening the folder again after a kill finds the file of
        // the first run and does not replace it.
        if (!QFile::exists(legacy + QStringLiteral("/todos.json"))) {
            QDir().mkpath(legacy);
            QFile file(legacy + QStringLiteral("/todos.json"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(R"([{"id":"6F1D3C2A-8B4E-4F7A-9C1D-2E3F4A5B6C7D","title":"Buy milk"},)"
                           R"({"id":"0B7C1E52-3A64-4D2F-8E19-7A6B5C4D3E2F","title":"Call back"},)"
                           R"({"id":"93E1A0D4-5B2C-4F6E-A718-2C3D4E5F6A7B","title":"Water the plants"}])");
            }
        }
    }
    bool write(int n) override {
        // There is just one change to make. The refusal of change 2 goes with the "once" mark in
        // storeKinds(), which makes the writer wait to be killed when that refusal comes instead
        // of ending with an error.
        if (n != 1) {
            return false;
        }
        sync::JSONMigration migration(m_folder + QStringLiteral("/legacy"), QStringLiteral("Desk"),
                                      m_defaults, m_clock);
        auto context = m_records.context();
        if (!context) {
            return false;
        }
        // The run gives back one of several types, and only a Summary counts as the change having
        // been taken.
        return std::holds_alternative<sync::JSONMigration::Summary>(migration.run(*context, false));
    }
    std::set<int> held() override {
        const auto flag = m_defaults.value(sync::JSONMigration::guardKey);
        const bool* set = flag ? flag->get<bool>() : nullptr;
        // Both halves are needed. After a kill that left three to-dos but no flag, the change
        // counts as not held, which the test accepts as long as it was never acknowledged.
        if (set && *set && importedTodos() == todoCount) {
            return {1};
        }
        return {};
    }
    std::vector<std::string> damage() override {
        auto found = m_records.damage();
        const auto flag = m_defaults.value(sync::JSONMigration::guardKey);
        const bool* set = flag ? flag->get<bool>() : nullptr;
        // The flag promises a complete import, so any other count beside it is damage. To-dos
        // without the flag are not, as the run may have been cut off before setting it.
        if (set && *set && importedTodos() != todoCount) {
            found.push_back("the import is marked as done with " + std::to_string(importedTodos()) +
                            " of its to-dos in the store");
        }
        // Checked whatever the flag says. Six to-dos with the flag set give both messages, six
        // without it only this one.
        if (importedTodos() > todoCount) {
            found.push_back("the older to-dos were imported twice");
        }
        return found;
    }
    bool opened() const override { return m_records.opened(); }

private:
    // The record store as the import sees it: a new context for every run.
    class Records final : public RecordSession {
    public:
        using RecordSession::RecordSession;
        std::set<int> held() override { return {}; }
        std::unique_ptr<sync::ModelContext> context() {
            // Null when the store did not open, which write() turns into a refusal.
            return m_container ? std::make_unique<sync::ModelContext>(m_container) : nullptr;
        }
        int todos() {
            if (!m_container) {
                return 0;
            }
            // Counts through a context of its own, made anew for each call, and not through the
            // one an import was run with. A failed fetch counts as no to-dos.
            sync::ModelContext reader(m_container);
            auto fetched = reader.fetch<sync::SyncedTodo>();
            const auto* records = std::get_if<0>(&fetched);
            return records ? static_cast<int>(records->size()) : 0;
        }

    private:
        // Required by the base class but left empty: the import adds its records through
        // context(), not through this session's write().
        void insert(int) override {}
    };

    int importedTodos() { return m_records.todos(); }

    QString m_folder;
    platform::JsonPreferencesDomain m_defaults;
    kit::ManualClock m_clock;
    Records m_records;
};

using Factory = std::function<std::unique_ptr<StoreSession>(const QString&)>;

template <typename S>
Factory factory() {
    // The folder is passed in on each call, so one table entry can open any number of separate
    // sessions.
    return [](const QString& folder) { return std::make_unique<S>(folder); };
}

// Each name in storeKinds() needs an entry here, otherwise openStore() returns null for it. The
// map is built on the first call and lasts until the program ends.
const std::map<std::string, Factory>& factories() {
    static const std::map<std::string, Factory> all{
        {"settings", factory<SettingsSession>()},   {"tray", factory<TraySession>()},
        {"clipboard", factory<ClipboardSession>()}, {"quickapps", factory<QuickAppsSession>()},
        {"shortcuts", factory<ShortcutsSession>()}, {"timers", factory<TimerSession>()},
        {"records", factory<TodoSession>()},        {"legacy", factory<LegacySession>()},
    };
    return all;
}

} // namespace

const std::vector<StoreKind>& storeKinds() {
    // The second value is how many of the latest changes must survive: with 200 and 250
    // acknowledged, the test looks for 51 to 250. With 0 it looks for all of them from 1 on. The
    // third marks a store that takes a single change.
    static const std::vector<StoreKind> kinds{
        {"settings"},  {"tray", 200}, {"clipboard", 100}, {"quickapps"},
        {"shortcuts"}, {"timers"},    {"records"},        {"legacy", 0, true},
    };
    return kinds;
}

std::unique_ptr<StoreSession> inspectStore(const std::string& name, const QString& folder) {
    // The clipboard is the one store looked at without its service, and its folder is not created
    // here. The others are opened just as the writer opens them.
    if (name == "clipboard") {
        return std::make_unique<StoredClipboard>(folder);
    }
    return openStore(name, folder);
}

std::unique_ptr<StoreSession> openStore(const std::string& name, const QString& folder) {
    // Done before the name is looked up, so the sessions find their folder in place; an unknown
    // name therefore also leaves a folder behind, and gives null.
    QDir().mkpath(folder);
    const auto found = factories().find(name);
    return found == factories().end() ? nullptr : found->second(folder);
}

} // namespace vumo::test
