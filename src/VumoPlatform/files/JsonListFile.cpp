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
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    std::vector<QJsonObject> objects;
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

bool JsonListFile::write(const QJsonArray& records) {
    if (m_damaged) {
        QFile damaged(m_path);
        if (damaged.exists()) {
            if (!damaged.open(QIODevice::ReadOnly) ||
                !writeFileAtomically(damagedCopyPath(), damaged.readAll())) {
                return false;
            }
        }
        m_damaged = false;
    }
    return writeFileAtomically(m_path, QJsonDocument(records).toJson(QJsonDocument::Compact));
}

} // namespace vumo::platform
