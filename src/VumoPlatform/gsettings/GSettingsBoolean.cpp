// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "VumoPlatform/gsettings/GSettingsBoolean.h"

namespace vumo::platform {

// Checks in turn for a schema source, the schema, the key and its boolean type, and gives null at
// the first that fails. The schema and key references taken here are dropped before returning; the
// settings object holds its own reference to the schema.
std::unique_ptr<GSettingsBoolean> GSettingsBoolean::open(const std::string& schema, const std::string& key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return nullptr;
    }
    // TRUE searches the parent sources as well as the first one.
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema.c_str(), TRUE);
    if (found == nullptr) {
        return nullptr;
    }
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(found, key.c_str())) {
        GSettingsSchemaKey* entry = g_settings_schema_get_key(found, key.c_str());
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(entry), G_VARIANT_TYPE_BOOLEAN)) {
            settings = g_settings_new_full(found, nullptr, nullptr);
        }
        g_settings_schema_key_unref(entry);
    }
    g_settings_schema_unref(found);
    if (settings == nullptr) {
        return nullptr;
    }
    // make_unique cannot reach the private constructor. The new object takes over the reference to
    // settings.
    return std::unique_ptr<GSettingsBoolean>(new GSettingsBoolean(settings, key));
}

GSettingsBoolean::GSettingsBoolean(GSettings* settings, std::string key)
    : m_settings(settings), m_key(std::move(key)) {}

GSettingsBoolean::~GSettingsBoolean() {
    if (m_handler != 0) {
        // The handler carries a bare pointer to this object, and others may still hold the
        // settings object, so it must go before our reference does.
        g_signal_handler_disconnect(m_settings, m_handler);
    }
    g_object_unref(m_settings);
}

bool GSettingsBoolean::value() const {
    return g_settings_get_boolean(m_settings, m_key.c_str()) != FALSE;
}

kit::Subscription GSettingsBoolean::observe(std::function<void()> observer) {
    // Connected once, for the first observer, and kept until destruction; later observers share
    // it. GLib's handler ids are never 0, so 0 means not connected yet.
    if (m_handler == 0) {
        // The detail narrows the signal to one key, as in changed::show-banners.
        const std::string signal = "changed::" + m_key;
        m_handler = g_signal_connect(m_settings, signal.c_str(), G_CALLBACK(&changed), this);
        // GSettings reports changes only of keys that were read since the handler was connected.
        value();
    }
    return m_changes.connect(std::move(observer));
}

void GSettingsBoolean::changed(GSettings*, const char*, void* self) {
    static_cast<GSettingsBoolean*>(self)->m_changes.send();
}

} // namespace vumo::platform
