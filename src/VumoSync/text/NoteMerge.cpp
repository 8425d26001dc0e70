#include "VumoSync/text/NoteMerge.h"

#include "VumoSync/text/LineMatch.h"
#include "VumoSync/text/UnicodeText.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace vumo::sync {

namespace {

// A text split once into characters, so that the merge walks each text a single time.
class Characters {
public:
    explicit Characters(const QString& text) : m_text(text), m_bounds(text::graphemeBoundaries(text)) {}

    qsizetype count() const { return static_cast<qsizetype>(m_bounds.size()) - 1; }
    QStringView at(qsizetype k) const {
        return QStringView(m_text).mid(m_bounds[k], m_bounds[k + 1] - m_bounds[k]);
    }
    QString head(qsizetype n) const { return m_text.left(m_bounds[n]); }
    QString tail(qsizetype n) const { return m_text.mid(m_bounds[n]); }

private:
    const QString& m_text;
    std::vector<qsizetype> m_bounds;
};

qsizetype sharedCount(const Characters& a, const Characters& b) {
    const qsizetype limit = std::min(a.count(), b.count());
    qsizetype k = 0;
    while (k < limit && text::canonicallyEqual(a.at(k), b.at(k)))
        ++k;
    return k;
}

bool beginsWith(const Characters& text, const Characters& prefix) {
    return prefix.count() <= text.count() && sharedCount(text, prefix) == prefix.count();
}

// How many characters the common prefix keeps: a conflict then shows whole lines.
qsizetype commonPrefixCount(const Characters& a, const Characters& b) {
    const qsizetype shared = sharedCount(a, b);
    for (qsizetype k = shared; k > 0; --k) {
        if (a.at(k - 1) == u"\n")
            return k;
    }
    return shared;
}

// The merge without a base: the text that extends the other, else both from their first differing line.
QString mergeWithoutBase(const QString& local, const QString& remote) {
    if (text::canonicallyEqual(local, remote))
        return local;
    if (local.isEmpty())
        return remote;
    if (remote.isEmpty())
        return local;
    const Characters localChars(local);
    const Characters remoteChars(remote);
    if (beginsWith(remoteChars, localChars))
        return remote;
    if (beginsWith(localChars, remoteChars))
        return local;
    const qsizetype n = commonPrefixCount(localChars, remoteChars);
    const QString localTail = localChars.tail(n);
    const QString remoteTail = remoteChars.tail(n);
    const bool remoteFirst = text::nfcLess(remoteTail, localTail);
    const QString& first = remoteFirst ? remoteTail : localTail;
    const QString& second = remoteFirst ? localTail : remoteTail;
    return localChars.head(n) + first + NoteMerge::separator + second;
}

// A text's lines (split at line feeds, without them) with their composed forms, which decide equality.
struct Lines {
    // An empty text has no lines at all, not one empty line.
    explicit Lines(const QString& text) : text(text::noteLines(text)) {
        keys.reserve(this->text.size());
        for (const QString& line : this->text) {
            keys.push_back(text::lineKey(line));
        }
    }
    Lines(QStringList lineTexts, QStringList lineKeys)
        : text(std::move(lineTexts)), keys(std::move(lineKeys)) {}

    qsizetype size() const { return text.size(); }
    Lines mid(qsizetype from, qsizetype to) const {
        return {text.mid(from, to - from), keys.mid(from, to - from)};
    }
    QString joined() const { return text.join(u'\n'); }
    bool operator==(const Lines& other) const { return keys == other.keys; }
    bool beginsWith(const Lines& other) const {
        return other.size() <= size() && keys.mid(0, other.size()) == other.keys;
    }

    QStringList text;
    QStringList keys;
};

using text::matchLines;

qsizetype matchedCount(const std::vector<qsizetype>& match) {
    return std::count_if(match.begin(), match.end(), [](qsizetype j) { return j >= 0; });
}

// Lines both sides added at one place: each line they share once, the rest of each in text order.
QStringList unionOf(const Lines& one, const Lines& other) {
    const bool oneFirst = !text::nfcLess(other.joined(), one.joined());
    const Lines& first = oneFirst ? one : other;
    const Lines& second = oneFirst ? other : one;
    if (first.beginsWith(second))
        return first.text;
    if (second.beginsWith(first))
        return second.text;
    const auto match = matchLines(first.keys, second.keys);
    QStringList result;
    qsizetype j = 0;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (match[i] < 0) {
            result.push_back(first.text[i]);
            continue;
        }
        for (; j < match[i]; ++j) {
            result.push_back(second.text[j]);
        }
        result.push_back(first.text[i]);
        j = match[i] + 1;
    }
    for (; j < second.size(); ++j) {
        result.push_back(second.text[j]);
    }
    return result;
}

// One stretch where the base's lines did not stay on both sides.
QStringList resolve(const Lines& base, const Lines& local, const Lines& remote) {
    // Texts that differ only in how their characters are composed: both devices take the same one.
    if (local == remote)
        return std::min(local.text, remote.text);
    if (remote == base)
        return local.text;
    if (local == base)
        return remote.text;
    if (base.size() == 0)
        return unionOf(local, remote);
    // Removed on one side, rewritten on the other: what was typed stays.
    if (local.size() == 0)
        return remote.text;
    if (remote.size() == 0)
        return local.text;
    // Changed on both: a version that extends the other wins, else both stand whole.
    const QString localText = local.joined();
    const QString remoteText = remote.joined();
    const Characters localChars(localText);
    const Characters remoteChars(remoteText);
    if (beginsWith(remoteChars, localChars))
        return remote.text;
    if (beginsWith(localChars, remoteChars))
        return local.text;
    const bool remoteFirst = text::nfcLess(remoteText, localText);
    return {(remoteFirst ? remoteText : localText) + NoteMerge::separator +
            (remoteFirst ? localText : remoteText)};
}

QString mergeLines(const QString& baseText, const QString& localText, const QString& remoteText) {
    const Lines base(baseText);
    const Lines local(localText);
    const Lines remote(remoteText);
    const auto inLocal = matchLines(base.keys, local.keys);
    const auto inRemote = matchLines(base.keys, remote.keys);
    QStringList result;
    qsizetype b = 0;
    qsizetype l = 0;
    qsizetype r = 0;
    while (true) {
        // The next base line that stayed on both sides ends the stretch.
        qsizetype stable = b;
        while (stable < base.size() && (inLocal[stable] < 0 || inRemote[stable] < 0)) {
            ++stable;
        }
        const bool end = stable == base.size();
        const qsizetype localEnd = end ? local.size() : inLocal[stable];
        const qsizetype remoteEnd = end ? remote.size() : inRemote[stable];
        result += resolve(base.mid(b, stable), local.mid(l, localEnd), remote.mid(r, remoteEnd));
        if (end)
            break;
        result.push_back(std::min(local.text[localEnd], remote.text[remoteEnd]));
        b = stable + 1;
        l = localEnd + 1;
        r = remoteEnd + 1;
    }
    return result.join(u'\n');
}

} // namespace

QString NoteMerge::merge(const std::optional<QString>& base, const QString& local,
                         const QString& remote) const {
    if (text::canonicallyEqual(local, remote))
        return local;
    if (!base)
        return mergeWithoutBase(local, remote);
    if (text::canonicallyEqual(local, *base))
        return remote;
    if (text::canonicallyEqual(remote, *base))
        return local;
    return mergeLines(*base, local, remote);
}

QString NoteMerge::commonPrefix(const QString& a, const QString& b) const {
    const Characters aChars(a);
    return aChars.head(commonPrefixCount(aChars, Characters(b)));
}

bool NoteMerge::wouldConflict(const std::optional<QString>& base, const QString& local,
                              const QString& remote) const {
    return merge(base, local, remote).contains(separator);
}

std::optional<QString> NoteMerge::likelyBase(const std::vector<QString>& candidates,
                                             const QString& remote) const {
    const Lines remoteLines(remote);
    std::optional<QString> best;
    qsizetype bestDistance = 0;
    qsizetype bestLines = 0;
    for (const QString& candidate : candidates) {
        const Lines lines(candidate);
        const auto match = matchLines(lines.keys, remoteLines.keys);
        const qsizetype kept = matchedCount(match);
        // A line the other side lacks counts twice: taken as one it removed, it would be lost here too,
        // while a line missing from the base only stands twice or beside a separator.
        const qsizetype distance = 2 * (lines.size() - kept) + (remoteLines.size() - kept);
        // A text that shares no line with the other's but blank ones is no likelier a base than none.
        bool plausible = lines.size() == 0;
        for (qsizetype i = 0; i < lines.size() && !plausible; ++i) {
            plausible = match[i] >= 0 && !lines.keys[i].trimmed().isEmpty();
        }
        if (plausible &&
            (!best || distance < bestDistance || (distance == bestDistance && lines.size() <= bestLines))) {
            best = candidate;
            bestDistance = distance;
            bestLines = lines.size();
        }
    }
    return best;
}

} // namespace vumo::sync
