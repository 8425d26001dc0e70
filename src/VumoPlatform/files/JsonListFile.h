#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::platform {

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

    // Writes the array as compact JSON. A damaged file is first kept as the damaged copy; when that
    // copy cannot be made, nothing is written. False when the file was not replaced.
    bool write(const QJsonArray& records);

private:
    std::optional<std::vector<QJsonObject>> readObjects();

    QString m_path;
    bool m_damaged = false;
};

} // namespace vumo::platform
