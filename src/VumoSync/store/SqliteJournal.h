#pragma once

#include <QString>

namespace vumo::sync::sqlite {

// What a rollback journal beside the store would do once SQLite opened it: SQLite plays a hot journal
// back into the file before it reads anything else, log or not. It ignores a journal whose first
// byte is zero and plays nothing back from one without a valid header.
enum class JournalEffect { none, emptiesFile, changesFile };

// The effect of the journal beside the store at `storePath`. Only reads: SQLite takes no locks on the
// journal, so a plain read of it is harmless.
JournalEffect journalEffect(const QString& storePath);

// Whether the journal beside the store is the one the first setup leaves when it is killed while it
// turns the store to WAL: one record, page 1 as it was before, not yet in WAL mode. The turn writes
// that page alone, and a finished store writes no rollback journal again.
bool undoesTurnToWal(const QString& storePath);

} // namespace vumo::sync::sqlite
