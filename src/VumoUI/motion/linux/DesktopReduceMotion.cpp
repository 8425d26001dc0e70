/*
 * Reads a boolean GSettings key and reports its inverse. The constructor opens the settings object
 * once schema, key and type have been checked; otherwise m_settings stays null and reduceMotion()
 * answers false.
 */
#include "VumoUI/motion/linux/DesktopReduceMotion.h"

#include <gio/gio.h>

namespace vumo::ui {

DesktopReduceMotion::DesktopReduceMotion(const std::string& schema, const std::string& key) : m_key(key) {
    // g_settings_new() aborts the process for an unknown schema, so look it up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return;
    }
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema.c_str(), TRUE);
    if (found == nullptr) {
        return;
    }
    if (g_settings_schema_has_key(found, key.c_str())) {
        GSettingsSchemaKey* entry = g_settings_schema_get_key(found, key.c_str());
        // g_settings_get_boolean() requires a boolean key, so one of another type leaves
        // m_settings null.
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(entry), G_VARIANT_TYPE_BOOLEAN)) {
            m_settings = g_settings_new_full(found, nullptr, nullptr);
        }
        g_settings_schema_key_unref(entry);
    }
    // The settings object holds its own reference to the schema, so the one from the lookup is
    // dropped here.
    g_settings_schema_unref(found);
}

DesktopReduceMotion::~DesktopReduceMotion() {
    if (m_settings != nullptr) {
        g_object_unref(m_settings);
    }
}

bool DesktopReduceMotion::reduceMotion() const {
    if (m_settings == nullptr) {
        return false;
    }
    return g_settings_get_boolean(static_cast<GSettings*>(m_settings), m_key.c_str()) == FALSE;
}

} // namespace vumo::ui
