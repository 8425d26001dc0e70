#include "VumoSync/text/NoteMerge.h"

#include "VumoSync/text/UnicodeText.h"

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

} // namespace

QString NoteMerge::merge(const std::optional<QString>& base, const QString& local,
                         const QString& remote) const {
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
    if (base) {
        if (text::canonicallyEqual(local, *base))
            return remote;
        if (text::canonicallyEqual(remote, *base))
            return local;
    }
    const qsizetype n = commonPrefixCount(localChars, remoteChars);
    const QString localTail = localChars.tail(n);
    const QString remoteTail = remoteChars.tail(n);
    const bool remoteFirst = text::nfcLess(remoteTail, localTail);
    const QString& first = remoteFirst ? remoteTail : localTail;
    const QString& second = remoteFirst ? localTail : remoteTail;
    return localChars.head(n) + first + separator + second;
}

QString NoteMerge::commonPrefix(const QString& a, const QString& b) const {
    const Characters aChars(a);
    return aChars.head(commonPrefixCount(aChars, Characters(b)));
}

bool NoteMerge::wouldConflict(const std::optional<QString>& base, const QString& local,
                              const QString& remote) const {
    return merge(base, local, remote).contains(separator);
}

} // namespace vumo::sync
