#pragma once

#include <QString>

#include <optional>
#include <string>

namespace vumo::sync {

class RecordStore;

// The note as typed on this computer and not yet handed to the repository, kept in the store beside
// the records at every key, so that a crash between two pauses in typing loses nothing. Never
// mirrored: the typed text reaches the other computers when it is handed over, or at the next launch.
class NoteDraft {
public:
    struct Typed {
        QString text;
        // The note as it showed when the typing began, to merge with what shows when it is handed over.
        std::optional<QString> editedFrom;

        friend bool operator==(const Typed&, const Typed&) = default;
    };

    // Keeps the draft of the computer known by `deviceID` in `store`, which must outlive it.
    NoteDraft(RecordStore& store, const QString& deviceID);

    // What was typed and not handed over, if anything; a value that is not a draft counts as none.
    std::optional<Typed> read() const;
    // Returns whether it is kept; a failure leaves the earlier draft.
    bool write(const Typed& typed);
    // Nothing typed is pending any more.
    void clear();

private:
    RecordStore& m_store;
    std::string m_key;
};

} // namespace vumo::sync
