#include "VumoKit/activity/ImageData.h"

#include <algorithm>

namespace vumo::kit {

namespace {

class VectorStorage final : public ImageData::Storage {
public:
    explicit VectorStorage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::span<const std::uint8_t> bytes() const override { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

ImageData::ImageData(std::vector<std::uint8_t> bytes)
    : m_storage(std::make_shared<const VectorStorage>(std::move(bytes))) {}

bool operator==(const ImageData& a, const ImageData& b) {
    // Payloads are compared on every update; shared bytes need no pass over megabytes.
    const auto left = a.bytes();
    const auto right = b.bytes();
    return left.size() == right.size() &&
           (left.data() == right.data() || std::equal(left.begin(), left.end(), right.begin()));
}

} // namespace vumo::kit
