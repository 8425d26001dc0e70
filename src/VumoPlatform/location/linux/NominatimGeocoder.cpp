#include "VumoPlatform/location/linux/NominatimGeocoder.h"

#include "VumoPlatform/network/QueryNumber.h"

#include <QLocale>
#include <QUrlQuery>

namespace vumo::platform {

namespace {

// The language the user reads, as the desktop states it. The C locale names no language ("C"), so
// it asks in its own tag's terms ("en").
QString userLanguage() {
    const QLocale system = QLocale::system();
    const QString first = system.uiLanguages().value(0);
    return first.isEmpty() || first == QLatin1String("C") ? system.bcp47Name() : first;
}

std::optional<QString> nonEmptyText(const QJsonObject& object, const char* key) {
    const QString text = object.value(QLatin1String(key)).toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

NominatimGeocoder::NominatimGeocoder(QUrl base)
    : m_base(std::move(base)), m_client(QString::fromLatin1(errorDomain)) {}

void NominatimGeocoder::reverseGeocode(
    const LocationFix& fix, std::function<void(ServiceResult<std::vector<Placemark>>)> completion) {
    m_client.get(reverseURL(m_base, fix, userLanguage()),
                 [completion = std::move(completion)](ServiceResult<QJsonObject> answer) {
                     if (const auto* failure = std::get_if<ServiceError>(&answer)) {
                         completion(*failure);
                     } else {
                         completion(parsePlace(std::get<QJsonObject>(answer)));
                     }
                 });
}

QUrl NominatimGeocoder::reverseURL(const QUrl& base, const LocationFix& fix, const QString& language) {
    QUrlQuery query(base);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("lat"), queryNumber(fix.latitude, 4));
    query.addQueryItem(QStringLiteral("lon"), queryNumber(fix.longitude, 4));
    // Town level: the place name the notch shows, never a street address.
    query.addQueryItem(QStringLiteral("zoom"), QStringLiteral("10"));
    query.addQueryItem(QStringLiteral("accept-language"), language);
    QUrl url = base;
    url.setQuery(query);
    return url;
}

std::vector<ReverseGeocoder::Placemark> NominatimGeocoder::parsePlace(const QJsonObject& answer) {
    // The service answers a point it cannot name (the open sea) with an "error" member.
    const QJsonValue address = answer.value(QLatin1String("address"));
    if (answer.contains(QLatin1String("error")) || !address.isObject()) {
        return {};
    }
    const QJsonObject names = address.toObject();
    Placemark place;
    for (const char* key : {"city", "town", "village", "municipality"}) {
        if ((place.locality = nonEmptyText(names, key))) {
            break;
        }
    }
    place.administrativeArea = nonEmptyText(names, "state");
    return {place};
}

} // namespace vumo::platform
