#include "VumoPlatform/documents/linux/LocalePaperSource.h"

#include <langinfo.h>
#include <locale.h>

namespace vumo::platform {

namespace {

// glibc keeps numeric locale items in a union with its string pointer and hands the union back as
// the pointer; reading it back through the same union takes the number out on any byte order.
int localeNumber(nl_item item, locale_t locale) {
    union {
        const char* string;
        unsigned int word;
    } value{};
    value.string = nl_langinfo_l(item, locale);
    return int(value.word);
}

} // namespace

std::optional<QSizeF> LocalePaperSource::paperSize() const {
    // An empty name takes LC_ALL, LC_PAPER or LANG as they are now, so a changed setting counts.
    const locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr)) {
        return std::nullopt;
    }
    const int widthMillimetres = localeNumber(_NL_PAPER_WIDTH, locale);
    const int heightMillimetres = localeNumber(_NL_PAPER_HEIGHT, locale);
    freelocale(locale);
    if (widthMillimetres <= 0 || heightMillimetres <= 0) {
        return std::nullopt;
    }
    constexpr double pointsPerMillimetre = 72 / 25.4;
    return snappedPaper(QSizeF(widthMillimetres, heightMillimetres) * pointsPerMillimetre);
}

} // namespace vumo::platform
