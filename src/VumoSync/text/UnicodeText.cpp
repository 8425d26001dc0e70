#include "VumoSync/text/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>

#include <limits>
#include <memory>

namespace vumo::sync::text {

namespace {

const UChar* icuChars(QStringView text) {
    return reinterpret_cast<const UChar*>(text.utf16());
}

// ICU counts in 32 bits; a longer text is handled by the plain fallbacks below.
bool fitsIcu(QStringView text) {
    return text.size() <= std::numeric_limits<int32_t>::max();
}

// A read-only alias, no copy.
icu::UnicodeString icuAlias(QStringView text) {
    return icu::UnicodeString(false, icuChars(text), static_cast<int32_t>(text.size()));
}

// Without ICU's break rules, code points are the best available guess at characters.
std::vector<qsizetype> codePointBoundaries(QStringView text) {
    std::vector<qsizetype> bounds{0};
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
        bounds.push_back(i);
    }
    return bounds;
}

} // namespace

std::vector<qsizetype> graphemeBoundaries(QStringView text) {
    if (text.isEmpty())
        return {0};
    if (!fitsIcu(text))
        return codePointBoundaries(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", icuChars(text), static_cast<int32_t>(text.size()), &status),
        &ubrk_close);
    if (U_FAILURE(status) || !breaks)
        return codePointBoundaries(text);
    std::vector<qsizetype> bounds{0};
    for (int32_t at = ubrk_next(breaks.get()); at != UBRK_DONE; at = ubrk_next(breaks.get()))
        bounds.push_back(at);
    return bounds;
}

QStringList graphemeClusters(const QString& text) {
    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    QStringList clusters;
    clusters.reserve(static_cast<qsizetype>(bounds.size()) - 1);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
        clusters.append(text.mid(bounds[k], bounds[k + 1] - bounds[k]));
    return clusters;
}

bool canonicallyEqual(QStringView a, QStringView b) {
    if (a == b)
        return true;
    if (!fitsIcu(a) || !fitsIcu(b))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Compares the canonical decompositions incrementally, without normalising copies.
    const int32_t order = unorm_compare(icuChars(a), static_cast<int32_t>(a.size()), icuChars(b),
                                        static_cast<int32_t>(b.size()), 0, &status);
    return U_SUCCESS(status) && order == 0;
}

bool nfcLess(QStringView a, QStringView b) {
    if (!fitsIcu(a) || !fitsIcu(b))
        return a.compare(b) < 0;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return icuAlias(a).compareCodePointOrder(icuAlias(b)) < 0;
    const icu::UnicodeString composedA = nfc->normalize(icuAlias(a), status);
    const icu::UnicodeString composedB = nfc->normalize(icuAlias(b), status);
    if (U_FAILURE(status))
        return icuAlias(a).compareCodePointOrder(icuAlias(b)) < 0;
    // UTF-16 order puts the supplementary planes before U+E000…U+FFFF; scalar order does not.
    return composedA.compareCodePointOrder(composedB) < 0;
}

QString trimmed(const QString& text) {
    // Every white-space character lies in the BMP outside the surrogates, so stepping by UTF-16
    // unit never splits a pair: a surrogate simply is not white space.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && u_isUWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && u_isUWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace vumo::sync::text
