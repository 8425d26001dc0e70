/*
 * Reads a JSON array of objects from a file and writes records back as compact text. readObjects()
 * yields the usable elements for read() to decode, and both set m_damaged when something is
 * skipped. write() looks at that flag first and copies the old file aside before replacing it, so
 * a read has to come before the write for damage to be noticed.
 */
#include "VumoPlatform/files/JsonListFile.h"

#include "VumoPlatform/files/AtomicFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <utility>

namespace vumo::platform {

JsonListFile::JsonListFile(QString path) : m_path(std::move(path)) {}

std::optional<std::vector<QJsonObject>> JsonListFile::readObjects() {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    // readAll() returns what it got even after an error; without this check a half-read file would
    // pass for a damaged one.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    std::vector<QJsonObject> objects;
    // Damage gives an empty list, not none: the file could be read, but held no array, as with
    // {"a":1}. For [{"a":1},5] the loop below keeps the object and marks the damage.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        m_damaged = true;
        return objects;
    }
    const QJsonArray array = document.array();
    objects.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array) {
        if (element.isObject()) {
            objects.push_back(element.toObject());
        } else {
            m_damaged = true;
        }
    }
    return objects;
}

namespace {

// A value as Qt's compact JSON writes it (strings escaped the same way as in a whole document).
QByteArray compactValue(const QJsonValue& value) {
    // A document holds only an array or an object, so the value is wrapped and the brackets cut
    // off: ["a"] has 5 bytes, and the middle 3 are "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QJsonObject JsonRecord::toObject() const {
    QJsonObject object;
    for (const auto& [key, value] : m_members) {
        object.insert(key, value);
    }
    return object;
}

QByteArray JsonRecord::toJson() const {
    QByteArray text = "{";
    for (const auto& [key, value] : m_members) {
        if (text.size() > 1) {
            text += ',';
        }
        text += compactValue(key) + ':' + compactValue(value);
    }
    return text + '}';
}

bool JsonListFile::write(const std::vector<JsonRecord>& records, QString* reason) {
    if (m_damaged) {
        QFile damaged(m_path);
        if (damaged.exists()) {
            if (!damaged.open(QIODevice::ReadOnly)) {
                if (reason != nullptr) {
                    *reason = damaged.errorString();
                }
                return false;
            }
            if (!writeFileAtomically(damagedCopyPath(), damaged.readAll(), reason)) {
                return false;
            }
        }
        // Cleared only once the copy is made or the file is gone, so after a failed copy the next
        // write tries again.
        m_damaged = false;
    }
    QByteArray text = "[";
    for (const JsonRecord& record : records) {
        if (text.size() > 1) {
            text += ',';
        }
        text += record.toJson();
    }
    return writeFileAtomically(m_path, text + ']', reason);
}

} // namespace vumo::platform
