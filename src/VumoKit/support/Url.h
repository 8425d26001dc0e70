#pragma once

#include <string>
#include <string_view>

namespace vumo::kit {

// A URL as the core needs it: an absolute address with a scheme. Compared by its address.
class Url {
public:
    Url() = default;
    // Accepts an absolute URL ("scheme:rest", scheme per RFC 3986, spaces allowed); anything else
    // gives an empty Url.
    static Url parse(std::string_view text);

    bool isValid() const { return !m_address.empty(); }
    const std::string& address() const { return m_address; }
    std::string_view scheme() const; // lower case as written; empty when invalid
    // The text after the last dot of the path's last component (trailing slashes aside), as
    // written (no query or fragment); empty when that component has no dot.
    std::string_view pathExtension() const;

    friend bool operator==(const Url&, const Url&) = default;

private:
    std::string m_address;
};

} // namespace vumo::kit
