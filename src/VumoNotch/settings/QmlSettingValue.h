#pragma once

#include "VumoKit/settings/SettingCodec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vumo::app {

// How a setting's value type looks to QML. toQml() serves reads; fromQml() serves writes and yields
// nothing for a value the type cannot hold (a raw value that names no case), so the write is dropped
// rather than stored as something else.
template <typename T>
struct QmlSettingValue;

namespace qmlsetting {

inline QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

template <typename Range>
QStringList texts(const Range& strings) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(strings.size()));
    for (const auto& s : strings) {
        list.append(text(s));
    }
    return list;
}

// Every element's case, or nothing when one names none: a half-applied list would drop the user's
// other choices.
template <kit::RawEnum E>
std::optional<std::vector<E>> cases(const QStringList& list) {
    std::vector<E> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& raw : list) {
        auto value = kit::fromRawValue<E>(raw.toStdString());
        if (!value) {
            return std::nullopt;
        }
        result.push_back(*value);
    }
    return result;
}

inline std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list) {
        result.push_back(s.toStdString());
    }
    return result;
}

} // namespace qmlsetting

template <>
struct QmlSettingValue<bool> {
    using Qml = bool;
    static bool toQml(bool value) { return value; }
    static std::optional<bool> fromQml(bool value) { return value; }
};

template <>
struct QmlSettingValue<double> {
    using Qml = double;
    static double toQml(double value) { return value; }
    static std::optional<double> fromQml(double value) { return value; }
};

template <>
struct QmlSettingValue<std::string> {
    using Qml = QString;
    static QString toQml(const std::string& value) { return qmlsetting::text(value); }
    static std::optional<std::string> fromQml(const QString& value) { return value.toStdString(); }
};

// Enumerations by raw value.
template <kit::RawEnum E>
struct QmlSettingValue<E> {
    using Qml = QString;
    static QString toQml(E value) { return qmlsetting::text(kit::rawValue(value)); }
    static std::optional<E> fromQml(const QString& value) {
        return kit::fromRawValue<E>(value.toStdString());
    }
};

template <>
struct QmlSettingValue<std::vector<std::string>> {
    using Qml = QStringList;
    static QStringList toQml(const std::vector<std::string>& value) { return qmlsetting::texts(value); }
    static std::optional<std::vector<std::string>> fromQml(const QStringList& value) {
        return qmlsetting::strings(value);
    }
};

// Sets read in their stored order, which is ascending.
template <>
struct QmlSettingValue<std::set<std::string>> {
    using Qml = QStringList;
    static QStringList toQml(const std::set<std::string>& value) { return qmlsetting::texts(value); }
    static std::optional<std::set<std::string>> fromQml(const QStringList& value) {
        const auto list = qmlsetting::strings(value);
        return std::set<std::string>(list.begin(), list.end());
    }
};

template <kit::RawEnum E>
struct QmlSettingValue<std::vector<E>> {
    using Qml = QStringList;
    static QStringList toQml(const std::vector<E>& value) {
        QStringList list;
        for (E e : value) {
            list.append(qmlsetting::text(kit::rawValue(e)));
        }
        return list;
    }
    static std::optional<std::vector<E>> fromQml(const QStringList& value) {
        return qmlsetting::cases<E>(value);
    }
};

// Sets of cases read in their stored order: ascending by raw value, not by declaration.
template <kit::RawEnum E>
struct QmlSettingValue<std::set<E>> {
    using Qml = QStringList;
    static QStringList toQml(const std::set<E>& value) {
        return qmlsetting::texts(kit::settingcodec::sortedRawValues(value));
    }
    static std::optional<std::set<E>> fromQml(const QStringList& value) {
        auto list = qmlsetting::cases<E>(value);
        return list ? std::optional(std::set<E>(list->begin(), list->end())) : std::nullopt;
    }
};

// A number per case (the Desk's widget widths): one entry for every case in declaration order, 0 for
// a case without a number of its own. Written back, a list of another length is refused and entries
// of 0 or less drop the case's number.
template <kit::RawEnum E>
struct QmlSettingValue<std::map<E, int>> {
    using Qml = QList<int>;
    static QList<int> toQml(const std::map<E, int>& value) {
        QList<int> list;
        list.reserve(static_cast<qsizetype>(kit::caseCount<E>()));
        for (const auto& [e, raw] : kit::EnumTable<E>::cases) {
            const auto entry = value.find(e);
            list.append(entry == value.end() ? 0 : entry->second);
        }
        return list;
    }
    static std::optional<std::map<E, int>> fromQml(const QList<int>& value) {
        if (static_cast<std::size_t>(value.size()) != kit::caseCount<E>()) {
            return std::nullopt;
        }
        std::map<E, int> result;
        for (std::size_t i = 0; i < kit::caseCount<E>(); ++i) {
            if (const int number = value[static_cast<qsizetype>(i)]; number > 0) {
                result.emplace(kit::EnumTable<E>::cases[i].first, number);
            }
        }
        return result;
    }
};

} // namespace vumo::app
