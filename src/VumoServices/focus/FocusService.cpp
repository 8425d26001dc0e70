/*
 * Turns do-not-disturb notifications into published Focus states. Each notification runs a
 * refresh, which takes the active mode from two JSON files if the first was readable at start, and
 * otherwise asks the do-not-disturb source for plain on or off. Refreshes and the filter's
 * identity write into the same m_state, so whatever one of them leaves untouched carries over into
 * the next state yielded.
 */
#include "VumoServices/focus/FocusService.h"

#include "VumoPlatform/support/QtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vumo::services {

namespace {

// Far above what the Focus files ever hold; a larger file is not theirs to read.
constexpr qint64 largestFocusFile = 4 * 1024 * 1024;

std::optional<QJsonObject> readObject(const std::filesystem::path& file) {
    // Read on the main thread at every refresh: a pipe or a huge file in their place must not stall it.
    const QFileInfo info(platform::toQString(file.string()));
    // Checked before opening, because opening a pipe could already block. A missing path or a
    // folder fails isFile() too.
    if (!info.isFile() || info.size() > largestFocusFile) {
        return std::nullopt;
    }
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const auto document = QJsonDocument::fromJson(f.readAll());
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// The first entry of a non-empty array that holds dictionaries only.
std::optional<QJsonObject> firstObject(const QJsonValue& value) {
    // toArray() gives an empty array for any other type, and a missing key arrives here as an
    // undefined value, so both end as none.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.isEmpty()) {
        return std::nullopt;
    }
    // One wrong entry rejects the whole array: [{}, 3] gives none although its first entry is an
    // object.
    for (const auto& entry : array) {
        if (!entry.isObject()) {
            return std::nullopt;
        }
    }
    return array.first().toObject();
}

} // namespace

FocusService::FocusService(platform::DoNotDisturbSource& doNotDisturb, std::filesystem::path focusFolder)
    : m_doNotDisturb(doNotDisturb), m_focusFolder(std::move(focusFolder)) {}

std::filesystem::path FocusService::defaultFocusFolder() {
    return std::filesystem::path(QDir::homePath().toStdString()) / "Library" / "DoNotDisturb" / "DB";
}

void FocusService::start() {
    m_observers.clear();
    m_observers.push_back(m_doNotDisturb.observe([this] { refresh(); }));
    // Must precede the refresh, which picks its source by the flag set here. The probe runs once
    // per start, so files that become readable later count only after another start.
    probeRichIdentity();
    refresh();
}

void FocusService::stop() {
    m_observers.clear();
}

void FocusService::applyFilterIdentity(std::optional<std::string> name, std::optional<std::string> symbol) {
    m_state.modeName = std::move(name);
    // Without a symbol the earlier one stays, whereas a missing name clears the name. isActive is
    // not touched, so a filter change alone never turns the state on or off.
    if (symbol) {
        m_state.symbol = std::move(*symbol);
    }
    m_states.yield(m_state);
}

void FocusService::probeRichIdentity() {
    m_hasRichIdentity =
        QFileInfo(platform::toQString((m_focusFolder / "Assertions.json").string())).isReadable();
}

void FocusService::refresh() {
    if (m_hasRichIdentity) {
        if (auto mode = readActiveMode()) {
            m_state.isActive = true;
            m_state.modeName = std::move(mode->first);
            // A mode without a symbol gets the default, so the symbol of the mode before it does
            // not linger.
            m_state.symbol = mode->second.value_or(FocusModeState::defaultSymbol);
        } else {
            // Only the flag falls; the last name and symbol remain in the published state.
            m_state.isActive = false;
        }
    } else if (const auto enabled = m_doNotDisturb.isEnabled()) {
        // The desktop's switch tells only on or off; the name and symbol stay as they are.
        m_state.isActive = *enabled;
    }
    m_states.yield(m_state);
}

std::optional<FocusService::ActiveMode> FocusService::readActiveMode() const {
    const auto assertions = readObject(m_focusFolder / "Assertions.json");
    if (!assertions) {
        return std::nullopt;
    }
    // Walks data[0], storeAssertionRecords[0], assertionDetails. For example
    // {"data":[{"storeAssertionRecords":[{"assertionDetails":{"assertionDetailsModeIdentifier":"a"}}]}]}
    // yields "a", the key looked up in the second file.
    const auto data = firstObject(assertions->value("data"));
    const auto record = data ? firstObject(data->value("storeAssertionRecords")) : std::nullopt;
    if (!record) {
        return std::nullopt;
    }
    const QJsonValue details = record->value("assertionDetails");
    // toObject() on a value of another type gives an empty object, so the lookups can be chained
    // first and the types tested together afterwards.
    const QJsonValue identifier = details.toObject().value("assertionDetailsModeIdentifier");
    if (!details.isObject() || !identifier.isString()) {
        return std::nullopt;
    }

    const auto configurations = readObject(m_focusFolder / "ModeConfigurations.json");
    const auto configData = configurations ? firstObject(configurations->value("data")) : std::nullopt;
    if (!configData) {
        return std::nullopt;
    }
    const QJsonValue modes = configData->value("modeConfigurations");
    const QJsonValue entry = modes.toObject().value(identifier.toString());
    const QJsonValue mode = entry.toObject().value("mode");
    if (!modes.isObject() || !entry.isObject() || !mode.isObject()) {
        return std::nullopt;
    }
    const QJsonValue name = mode.toObject().value("name");
    const QJsonValue symbol = mode.toObject().value("symbolImageName");
    // A mode without a name still counts as active and is called "Focus"; a missing symbol stays
    // none for refresh() to fill in.
    return ActiveMode{name.isString() ? name.toString().toStdString() : "Focus",
                      symbol.isString() ? std::optional(symbol.toString().toStdString()) : std::nullopt};
}

} // namespace vumo::services
