#pragma once

#include <QJsonObject>
#include <QString>

namespace vumo::platform {

// A record's field `name` may come with a field `editTimePrefix` + `name` holding when it was last
// changed, in seconds since 2001-01-01 UTC, on the device that changed it. Records written before
// changes carried times have none.
inline constexpr const char* editTimePrefix = "changedAt.";

QString editTimeKey(const QString& field);

// What the server holds after `pushed` meets `stored`: every pushed field with its time replaces the
// stored one, except where both carry a time and the stored one is later, so of two edits of one
// field the later one wins whichever arrives last. A field without a time on either side goes by
// arrival, as before times were kept.
QJsonObject mergePushedFields(const QJsonObject& stored, const QJsonObject& pushed);

} // namespace vumo::platform
