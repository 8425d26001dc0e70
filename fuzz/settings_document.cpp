// The settings file: parsed, each value read, written back and parsed again; and every setting read
// through the settings store, each number within its setting's range.
#include "FuzzSupport.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

// Feeds arbitrary bytes to PreferencesDocument::parse and stops there when they are refused. An
// accepted document is copied behind a SettingsStore, and a double outside its Clamped range
// aborts the run. The document's values are then set again under their own keys, and its text must
// survive another parse.
VUMO_FUZZ_SET_UP

namespace {

using vumo::platform::PreferencesDocument;

// The parsed document as the store's domain, without the file.
class DocumentDomain final : public vumo::kit::PreferencesDomain {
public:
    explicit DocumentDomain(PreferencesDocument document) : m_document(std::move(document)) {}
    std::optional<vumo::kit::PreferenceValue> value(std::string_view key) const override {
        return m_document.value(key);
    }
    void setValue(std::string_view key, const vumo::kit::PreferenceValue& value) override {
        m_document.setValue(key, value);
    }
    void removeValue(std::string_view key) override { m_document.removeValue(key); }

private:
    PreferencesDocument m_document;
};

// For a double with a Clamped rule both overloads match exactly and the plain function wins over
// the template. Both ends are allowed.
bool withinRule(double value, const vumo::kit::Clamped& range) {
    return value >= range.lo && value <= range.hi;
}
template <typename T, typename Rule>
bool withinRule(const T&, const Rule&) {
    return true;
}

void readEverySetting(const PreferencesDocument& document) {
    using namespace vumo::kit;
    // The domain holds its own copy, so nothing done through the store reaches the caller's
    // document, which is written out later.
    DocumentDomain domain(document);
    const SettingsStore store(domain);
#define VUMO_FUZZ_READ(name, Name, Type, fallback, rule)                                                     \
    if (!withinRule(store.name(), rule)) {                                                                   \
        std::abort();                                                                                        \
    }
    VUMO_SETTINGS_TABLE(VUMO_FUZZ_READ)
#undef VUMO_FUZZ_READ
    for (const auto& [kind, schedule] : store.reminderSchedules()) {
        // 1 and 480 both pass; 0 or 481 aborts.
        if (!(schedule.minutes >= 1 && schedule.minutes <= 480)) {
            std::abort();
        }
    }
    (void)store.pomodoroConfig();
    (void)store.notchGuards();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    auto document = PreferencesDocument::parse(json);
    if (!document) {
        return 0;
    }
    readEverySetting(*document);
    // Parsed by Qt only to list the keys; if Qt refuses the text the object is empty and the loop
    // does nothing.
    const QJsonObject plain = QJsonDocument::fromJson(vumo::fuzz::bytes(data, size)).object();
    for (const QString& key : plain.keys()) {
        if (auto value = document->value(key.toStdString())) {
            document->setValue(key.toStdString(), *value);
        }
    }
    // What is written must read back as the same document.
    const std::string written = document->toJson();
    // The second text is compared with the first, not with the input, whose spacing may differ.
    const auto again = PreferencesDocument::parse(written);
    if (!again || again->toJson() != written) {
        std::abort();
    }
    return 0;
}
