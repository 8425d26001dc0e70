#pragma once

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoSync/store/RecordStore.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::sync {

class ModelContext;

// Copies the to-dos ("todos.json"), the chosen Shortcuts entries ("shortcuts.json") and the scratch
// note ("note.txt") that older versions kept in the application's data folder into the record store,
// once, so that nothing is lost on upgrade. The files are only read: never changed, moved or deleted.
// A file that is there but cannot be used is named with the reason in the diagnostics log (never its
// content) and imports nothing, while the other files still import. Main thread.
class JSONMigration {
public:
    // What one run inserted.
    struct Summary {
        int todos = 0;
        int timers = 0; // no older file ever held timers
        int shortcuts = 0;
        int notes = 0;

        int total() const { return todos + timers + shortcuts + notes; }
        bool isEmpty() const { return total() == 0; }
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    static constexpr auto guardKey = "didMigrateJSONStores";

    // `legacyFolder` is looked up, never created. The defaults, the clock and the log must outlive the
    // importer.
    JSONMigration(QString legacyFolder, QString deviceID, kit::PreferencesDomain& defaults,
                  const kit::ClockSource& clock, platform::DiagnosticsLog* log = nullptr);

    // Unless `force`, does nothing once a run has completed. Entries whose id is already in the store
    // are skipped; everything else goes into `context` and is saved at once. Only the save's error is
    // returned: the run's records then stay unsaved in `context` and the next run starts over.
    StoreResult<Summary> run(ModelContext& context, bool force);
    bool hasRun() const;

private:
    // The whole file; none when it is missing, or when it is there but cannot be read (reported).
    std::optional<QByteArray> readLegacyFile(const char* name) const;
    void reportUnusable(const char* name, const QString& reason) const;

    QString m_legacyFolder;
    QString m_deviceID;
    kit::PreferencesDomain& m_defaults;
    const kit::ClockSource& m_clock;
    platform::DiagnosticsLog* m_log;
};

} // namespace vumo::sync
