#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>
#include <memory>
#include <string>

struct _GSettings;

namespace vumo::platform {

// One boolean key of an installed GSettings schema. GSettings aborts the process when asked for a
// schema or key it does not know, so both are looked up in the default schema source before the
// settings object is made.
class GSettingsBoolean {
public:
    // None when the schema is not installed or has no boolean key of that name.
    static std::unique_ptr<GSettingsBoolean> open(const std::string& schema, const std::string& key);
    ~GSettingsBoolean();
    GSettingsBoolean(const GSettingsBoolean&) = delete;
    GSettingsBoolean& operator=(const GSettingsBoolean&) = delete;

    bool value() const;
    // The observer runs after each change of the key while the subscription lives. GIO's change
    // signals arrive through Qt's GLib event dispatcher on the main thread.
    [[nodiscard]] kit::Subscription observe(std::function<void()> observer);

private:
    GSettingsBoolean(_GSettings* settings, std::string key);
    static void changed(_GSettings* settings, const char* key, void* self);

    _GSettings* m_settings;
    std::string m_key;
    unsigned long m_handler = 0;
    kit::Signal<> m_changes;
};

} // namespace vumo::platform
