#pragma once

#include "VumoServices/updates/UpdateVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

namespace vumo::services {

// One release offered by the update feed.
struct AppcastItem {
    UpdateVersion version;
    QString title;
    // Shown as plain text only: the feed is outside input, and its markup is never interpreted.
    QString releaseNotes;
    QUrl packageURL; // resolved against the feed's address
    qint64 length = 0;
    QString signature; // base64 Ed25519 signature of the package
};

// The update feed: an RSS 2.0 document whose items carry, besides their title and description,
//   <vumo:version>2.4.0</vumo:version>
//   <enclosure url="…" length="…" type="…" vumo:signature="…"/>
// with the prefix bound to `namespaceURI`.
class Appcast {
public:
    static constexpr const char* namespaceURI = "https://tolvane.app/xmlns/vumo-updates";

    // The usable items in document order, or why the document is no feed at all. An item that lacks
    // a version, package address, positive length or signature, or has one that cannot be read, is
    // left out: the others still count.
    static std::variant<Appcast, QString> parse(const QByteArray& document, const QUrl& feedURL);

    const std::vector<AppcastItem>& items() const { return m_items; }
    // The item with the highest version; on a tie the first in the document.
    std::optional<AppcastItem> newest() const;

private:
    std::vector<AppcastItem> m_items;
};

} // namespace vumo::services
