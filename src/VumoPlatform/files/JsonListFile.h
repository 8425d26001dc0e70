#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QByteArray>
#include <QJsonValue>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace vumo::platform {

// One record's members in the order they are written. QJsonObject keeps its keys sorted, and the
// stored files keep each record's own field order.
class JsonRecord {
public:
    JsonRecord() = default;
    JsonRecord(std::initializer_list<std::pair<QString, QJsonValue>> members) : m_members(members) {}

    // Appends a member; records never repeat a key.
    void insert(const QString& key, const QJsonValue& value) { m_members.emplace_back(key, value); }
    const std::vector<std::pair<QString, QJsonValue>>& members() const { return m_members; }
    // The same members, for reading back (in key order).
    QJsonObject toObject() const;
    // Compact JSON text, members in order.
    QByteArray toJson() const;

private:
    std::vector<std::pair<QString, QJsonValue>> m_members;
};

// A file that holds one JSON array of records, read whole and written whole (atomically). Records are
// decoded one by one, so a damaged record costs only itself: the others are kept. Before the first
// write replaces a file that held anything undecodable, the old file is kept beside it as
// "<name>.bad", so nothing the user had is lost without a trace. Main thread only.
class JsonListFile {
public:
    explicit JsonListFile(QString path);

    const QString& path() const { return m_path; }
    QString damagedCopyPath() const { return m_path + QStringLiteral(".bad"); }

    // The records the file holds, in file order, each decoded by `decode`; none when the file is
    // missing or unreadable. Text that is not a JSON array, elements that are not objects and
    // records that `decode` refuses are skipped and mark the file as damaged.
    template <typename T>
    std::optional<std::vector<T>> read(const std::function<std::optional<T>(const QJsonObject&)>& decode) {
        const auto objects = readObjects();
        if (!objects) {
            return std::nullopt;
        }
        std::vector<T> records;
        records.reserve(objects->size());
        for (const QJsonObject& object : *objects) {
            if (auto record = decode(object)) {
                records.push_back(std::move(*record));
            } else {
                m_damaged = true;
            }
        }
        return records;
    }

    // Whether the last read skipped anything that a write would lose.
    bool isDamaged() const { return m_damaged; }

    // Writes the records as one compact JSON array, each with its members in order. A damaged file is
    // first kept as the damaged copy; when that copy cannot be made, nothing is written. False when
    // the file was not replaced; `reason`, when given, then gets the system's word for the failure.
    bool write(const std::vector<JsonRecord>& records, QString* reason = nullptr);

private:
    std::optional<std::vector<QJsonObject>> readObjects();

    QString m_path;
    bool m_damaged = false;
};

} // namespace vumo::platform
