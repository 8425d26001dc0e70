#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace vumo::kit {

// Encoded image bytes (PNG, JPEG, ...), immutable and shared: album art of a few megabytes rides in
// every copy of a payload (the coordinator's, the state machine's, each screen's), and all of them
// hold one buffer. Equal when the bytes are equal.
class ImageData {
public:
    // Whatever holds the bytes, so that another library's buffer can be shared without a copy.
    class Storage {
    public:
        virtual ~Storage() = default;
        virtual std::span<const std::uint8_t> bytes() const = 0;
    };

    ImageData() = default;
    explicit ImageData(std::vector<std::uint8_t> bytes);
    ImageData(std::initializer_list<std::uint8_t> bytes) : ImageData(std::vector<std::uint8_t>(bytes)) {}
    template <std::input_iterator I>
    ImageData(I first, I last) : ImageData(std::vector<std::uint8_t>(first, last)) {}
    explicit ImageData(std::shared_ptr<const Storage> storage) : m_storage(std::move(storage)) {}

    std::span<const std::uint8_t> bytes() const {
        return m_storage ? m_storage->bytes() : std::span<const std::uint8_t>();
    }
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return bytes().empty(); }
    // The holder of the bytes; none for empty data made without one.
    const Storage* storage() const { return m_storage.get(); }

    friend bool operator==(const ImageData& a, const ImageData& b);

private:
    std::shared_ptr<const Storage> m_storage;
};

} // namespace vumo::kit
