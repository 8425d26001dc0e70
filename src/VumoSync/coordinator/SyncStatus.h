#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/RawEnum.h"

#include <QString>

#include <optional>
#include <variant>

namespace vumo::sync {

// Why cloud sync cannot run; the raw value is what the user reads.
enum class SyncUnavailability { signedOut, restricted, disabled, quotaExceeded, containerUnavailable };

} // namespace vumo::sync

template <>
struct vumo::kit::EnumTable<vumo::sync::SyncUnavailability> {
    static constexpr std::array cases{
        std::pair{vumo::sync::SyncUnavailability::signedOut,
                  std::string_view{"Not signed in to the cloud database"}},
        std::pair{vumo::sync::SyncUnavailability::restricted,
                  std::string_view{"The cloud database is restricted on this computer"}},
        std::pair{vumo::sync::SyncUnavailability::disabled,
                  std::string_view{"Turned off in Vumo's settings"}},
        std::pair{vumo::sync::SyncUnavailability::quotaExceeded,
                  std::string_view{"Your cloud database is full"}},
        std::pair{vumo::sync::SyncUnavailability::containerUnavailable,
                  std::string_view{"Couldn't reach the cloud database"}},
    };
};

namespace vumo::sync {

QString syncUnavailabilityText(SyncUnavailability reason);
// Exactly one of the five texts, or none.
std::optional<SyncUnavailability> syncUnavailabilityNamed(const QString& text);

// The sync state shown to the user.
class SyncStatus {
public:
    // Idle since the end of the last finished sync, when one is known.
    static SyncStatus idle(std::optional<kit::Date> lastSync = std::nullopt) {
        return SyncStatus(Idle{lastSync});
    }
    static SyncStatus unavailable(SyncUnavailability reason) { return SyncStatus(reason); }
    static SyncStatus syncing() { return SyncStatus(Syncing{}); }
    // The cloud database has not answered yet; it is still being asked.
    static SyncStatus connecting() { return SyncStatus(Connecting{}); }

    bool isIdle() const { return std::holds_alternative<Idle>(m_value); }
    bool isSyncing() const { return std::holds_alternative<Syncing>(m_value); }
    bool isConnecting() const { return std::holds_alternative<Connecting>(m_value); }
    std::optional<SyncUnavailability> unavailability() const;
    std::optional<kit::Date> lastSync() const;
    bool isActive() const { return !unavailability().has_value(); }
    // One line for the user: the reason, "Trying to reach the cloud database…", "Syncing…", "Synced" or
    // "Synced 5 min. ago".
    QString summary(kit::Date now) const;

    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;

private:
    struct Idle {
        std::optional<kit::Date> lastSync;
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Syncing {
        friend bool operator==(const Syncing&, const Syncing&) = default;
    };
    struct Connecting {
        friend bool operator==(const Connecting&, const Connecting&) = default;
    };
    template <typename V>
    explicit SyncStatus(V value) : m_value(std::move(value)) {}

    std::variant<Idle, SyncUnavailability, Syncing, Connecting> m_value;
};

// How long ago (or ahead) `date` is from `now`, in the user's language, short units, in the largest
// unit that is not zero ("5 min. ago", "in 2 days").
QString relativeDateText(kit::Date date, kit::Date now);
// The same in full words, naming the date where the language has a name for it ("yesterday", "now",
// "in 3 hours").
QString namedRelativeDateText(kit::Date date, kit::Date now);

} // namespace vumo::sync
