#pragma once

#include <QString>

#include <variant>

namespace vumo::platform {

// Why a request to an outside web service failed. Connection-level failures (host not found,
// refused, timed out, TLS, no network) are in `networkDomain`; an HTTP error status, an answer that
// is not what the service documents, or one too large are in the service's own domain.
struct ServiceError {
    static constexpr const char* networkDomain = "VumoNetworkError";

    QString domain;
    long code = 0;
    // One short sentence, for the log.
    QString description;
    // Everything known about the failure (the address asked, Qt's own text), for traces.
    QString fullDescription;

    bool isNetwork() const { return domain == QLatin1String(networkDomain); }

    friend bool operator==(const ServiceError&, const ServiceError&) = default;
};

// A service's answer: the value, or why there is none.
template <typename T>
using ServiceResult = std::variant<T, ServiceError>;

} // namespace vumo::platform
