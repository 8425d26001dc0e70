#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::kit {

// A 128-bit identity. New values are random (version 4); the text form is upper case,
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
class Uuid {
public:
    Uuid() = default; // the nil UUID
    static Uuid random();
    static std::optional<Uuid> fromString(std::string_view text); // either letter case
    static Uuid fromBytes(const std::array<std::uint8_t, 16>& bytes);

    std::string toString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return m_bytes; }
    bool isNil() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    std::array<std::uint8_t, 16> m_bytes{};
};

} // namespace vumo::kit

template <>
struct std::hash<vumo::kit::Uuid> {
    std::size_t operator()(const vumo::kit::Uuid& u) const noexcept;
};
