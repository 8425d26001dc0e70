#pragma once

#include "VumoKit/activity/ImageData.h"

#include <QByteArray>

#include <memory>

namespace vumo::platform {

// Image bytes held by a QByteArray, so that the core and Qt share one buffer.
class QByteArrayStorage final : public kit::ImageData::Storage {
public:
    explicit QByteArrayStorage(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    std::span<const std::uint8_t> bytes() const override {
        return {reinterpret_cast<const std::uint8_t*>(m_bytes.constData()),
                static_cast<std::size_t>(m_bytes.size())};
    }
    const QByteArray& array() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The one way between Qt's bytes and the core's: no copy either way when the bytes came from Qt.
inline kit::ImageData toImageData(const QByteArray& bytes) {
    return kit::ImageData(std::make_shared<const QByteArrayStorage>(bytes));
}

inline QByteArray toQByteArray(const kit::ImageData& data) {
    if (const auto* storage = dynamic_cast<const QByteArrayStorage*>(data.storage())) {
        return storage->array();
    }
    const auto bytes = data.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace vumo::platform
