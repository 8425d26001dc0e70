/*
 * Makes random UUIDs, converts them to and from their 36-character text form, and hashes them.
 * Both conversions take the bytes in the same order, two digits each with the high half first, so
 * what toString writes fromString reads back as an equal value. The random engine is the only
 * state kept between calls, one for each thread.
 */
#include "VumoKit/support/Uuid.h"

#include <random>

namespace vumo::kit {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::mt19937_64& generator() {
    // One generator per thread, seeded from the system's entropy source.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device()};
        return std::mt19937_64{seq};
    }()};
    return engine;
}

} // namespace

Uuid Uuid::random() {
    Uuid u;
    auto& engine = generator();
    // Two 64-bit draws fill the 16 bytes, the lowest byte of each word first.
    for (std::size_t i = 0; i < 16; i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j) {
            u.m_bytes[i + j] = static_cast<std::uint8_t>(word >> (j * 8));
        }
    }
    // The low half stays random: 0xAB becomes 0x4B, so the text's third group begins with 4.
    u.m_bytes[6] = static_cast<std::uint8_t>((u.m_bytes[6] & 0x0F) | 0x40); // version 4
    // Six bits stay random: 0xFF becomes 0xBF, so the fourth group begins with 8, 9, A or B.
    u.m_bytes[8] = static_cast<std::uint8_t>((u.m_bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return u;
}

std::optional<Uuid> Uuid::fromString(std::string_view text) {
    // The exact length keeps text[i + 1] in range below: the last pair starts at 34.
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid u;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        int hi = hexValue(text[i]);
        int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        u.m_bytes[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return u;
}

Uuid Uuid::fromBytes(const std::array<std::uint8_t, 16>& bytes) {
    Uuid u;
    u.m_bytes = bytes;
    return u;
}

std::string Uuid::toString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens before these bytes land at text offsets 8, 13, 18 and 23, where fromString
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(digits[m_bytes[i] >> 4]);
        out.push_back(digits[m_bytes[i] & 0x0F]);
    }
    return out;
}

bool Uuid::isNil() const {
    for (auto b : m_bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

} // namespace vumo::kit

std::size_t std::hash<vumo::kit::Uuid>::operator()(const vumo::kit::Uuid& u) const noexcept {
    std::size_t h = 1469598103934665603ULL;
    for (auto b : u.bytes()) {
        h = (h ^ b) * 1099511628211ULL;
    }
    return h;
}
