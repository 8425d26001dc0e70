#pragma once

#include "VumoKit/support/Date.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <span>

namespace vumo::app::about {

// "Version 2.1 (57)"; a missing or empty value shows as "—".
QString versionLine(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
// What the identity card says of the edition: the store it came from, or the direct download's site.
QString editionLine(bool sandboxed, const QUrl& website);
// "Last checked yesterday", or empty before the first check.
QString lastCheckedText(const std::optional<kit::Date>& lastCheck, kit::Date now);
// The page a credit row's "View" opens: only an absolute web address; none for anything else.
std::optional<QUrl> creditLink(const QString& text);
// `path` ("/support") on the product's website; the site's root for an empty path.
QUrl websitePage(const QUrl& website, const QString& path);

// One credited project.
struct Credit {
    QString name;
    QString licence;
    QString link;
};

// The outside components this build is made with, in the order shown: the toolkit that draws it and
// reads the players, and the library that checks the updates' signatures.
std::span<const Credit> credits();

} // namespace vumo::app::about
