/*
 * Reads an RSS feed in one forward pass and keeps the releases that can be used. The fields of an
 * item are gathered as raw strings and checked only at its end tag, so the order of elements
 * inside an item does not matter. A bad item is dropped silently, while a wrong root or broken XML
 * makes the whole document fail, even when earlier items were good.
 */
#include "VumoServices/updates/Appcast.h"

#include <QXmlStreamReader>

namespace vumo::services {

namespace {

// What one <item> held before its fields are checked.
struct RawItem {
    QString version;
    QString title;
    QString notes;
    QString url;
    QString length;
    QString signature;
    // Separate from the strings, so that a first enclosure without attributes still counts as seen
    // and a later one cannot replace it.
    bool hasEnclosure = false;
};

std::optional<AppcastItem> usable(const RawItem& raw, const QUrl& feedURL) {
    const auto version = UpdateVersion::parse(raw.version);
    if (!version || !raw.hasEnclosure || raw.url.trimmed().isEmpty() || raw.signature.trimmed().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // `ok` turns false for empty text, text that is not a number and a number beyond 64 bits.
    const qint64 length = raw.length.trimmed().toLongLong(&ok);
    // Strict mode refuses a malformed address instead of repairing it. A relative one is accepted
    // and resolved below: with a feed at path /a/feed.xml, `b.deb` becomes /a/b.deb.
    const QUrl relative(raw.url.trimmed(), QUrl::StrictMode);
    if (!ok || length <= 0 || !relative.isValid()) {
        return std::nullopt;
    }
    return AppcastItem{*version, raw.title.trimmed(),    raw.notes.trimmed(), feedURL.resolved(relative),
                       length,   raw.signature.trimmed()};
}

} // namespace

std::variant<Appcast, QString> Appcast::parse(const QByteArray& document, const QUrl& feedURL) {
    const QString ns = QString::fromLatin1(namespaceURI);
    QXmlStreamReader xml(document);
    Appcast appcast;
    bool sawRss = false;
    std::optional<RawItem> item;

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const bool plain = xml.namespaceUri().isEmpty();
            if (!sawRss) {
                if (!plain || name != QLatin1String("rss")) {
                    return QStringLiteral("The document is not an RSS feed.");
                }
                sawRss = true;
                continue;
            }
            if (plain && name == QLatin1String("item")) {
                item = RawItem{};
            } else if (!item) {
                // Elements outside an item, such as the channel's own title, are passed over.
                continue;
            } else if (plain && name == QLatin1String("title")) {
                // This reads on to the element's end tag. Text inside nested tags is included;
                // without that option a nested tag would raise an error and fail the whole feed.
                item->title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (plain && name == QLatin1String("description")) {
                item->notes = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.namespaceUri() == ns && name == QLatin1String("version")) {
                item->version = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (plain && name == QLatin1String("enclosure") && !item->hasEnclosure) {
                const QXmlStreamAttributes attributes = xml.attributes();
                item->hasEnclosure = true;
                item->url = attributes.value(QLatin1String("url")).toString();
                item->length = attributes.value(QLatin1String("length")).toString();
                item->signature = attributes.value(ns, QLatin1String("signature")).toString();
            }
        } else if (xml.isEndElement() && item && xml.name() == QLatin1String("item") &&
                   xml.namespaceUri().isEmpty()) {
            if (auto ready = usable(*item, feedURL)) {
                appcast.m_items.push_back(std::move(*ready));
            }
            item.reset();
        }
    }
    // The loop also ends on an error, so this is tested first: an empty or truncated document is
    // reported as broken XML, not as a missing feed.
    if (xml.hasError()) {
        return QStringLiteral("The feed is not well-formed XML (line %1: %2).")
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    }
    if (!sawRss) {
        return QStringLiteral("The document is not an RSS feed.");
    }
    return appcast;
}

std::optional<AppcastItem> Appcast::newest() const {
    const AppcastItem* best = nullptr;
    for (const AppcastItem& item : m_items) {
        // Strictly greater, so of 2.4 followed by 2.4.0, which are equal, the first stays.
        if (best == nullptr || item.version > best->version) {
            best = &item;
        }
    }
    return best != nullptr ? std::optional(*best) : std::nullopt;
}

} // namespace vumo::services
