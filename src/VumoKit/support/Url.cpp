#include "VumoKit/support/Url.h"

namespace vumo::kit {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

Url Url::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) {
        return {};
    }
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    if (colon + 1 == text.size()) {
        return {};
    }
    // A space is what a user's file name holds, so it stands; other control characters do not.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return {};
        }
    }
    Url url;
    url.m_address = std::string(text);
    return url;
}

std::string_view Url::scheme() const {
    const auto colon = m_address.find(':');
    return colon == std::string::npos ? std::string_view{} : std::string_view(m_address).substr(0, colon);
}

std::string_view Url::pathExtension() const {
    if (!isValid()) {
        return {};
    }
    std::string_view path = std::string_view(m_address).substr(scheme().size() + 1);
    path = path.substr(0, path.find_first_of("?#"));
    if (path.starts_with("//")) { // the authority is no part of the path
        const auto pathStart = path.find('/', 2);
        path = pathStart == std::string_view::npos ? std::string_view{} : path.substr(pathStart);
    }
    // A folder's address may end in slashes; its last component is still its name.
    while (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : last.substr(dot + 1);
}

} // namespace vumo::kit
