/*
 * Turns shortcut names into a few starting entries. `seed` drops the names already present, puts
 * those matching the keyword table first, adds the others sorted, and cuts the result to `limit`.
 * Both the ranking and `symbol` use `holds`, a substring match, so a keyword also matches inside a
 * longer word.
 */
#include "VumoServices/shortcuts/ShortcutSeeder.h"

#include "VumoKit/shortcuts/ShortcutSymbolTable.h"
#include "VumoServices/shortcuts/ShortcutsService.h"

namespace vumo::services {

namespace {

bool holds(const QString& name, std::string_view keyword) {
    return name.contains(QLatin1StringView(keyword.data(), static_cast<qsizetype>(keyword.size())),
                         Qt::CaseInsensitive);
}

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

std::vector<kit::ShortcutEntry> ShortcutSeeder::seed(const QStringList& available,
                                                     const QSet<QString>& existing) {
    QStringList candidates;
    for (const QString& name : available) {
        if (!existing.contains(name)) {
            candidates.append(name);
        }
    }
    QStringList ordered;
    // Keywords form the outer loop so that their order outranks the order of the names. A name
    // holding two keywords is placed by the earlier one, and the `contains` check keeps it from
    // being added again.
    for (const std::string_view keyword : kit::shortcutSeedKeywords) {
        for (const QString& name : candidates) {
            if (holds(name, keyword) && !ordered.contains(name)) {
                ordered.append(name);
            }
        }
    }
    QStringList rest;
    for (const QString& name : candidates) {
        if (!ordered.contains(name)) {
            rest.append(name);
        }
    }
    ShortcutsService::sortNames(rest);
    ordered.append(rest);

    std::vector<kit::ShortcutEntry> entries;
    // `first` must not be asked for more names than there are, hence the minimum.
    for (const QString& name : ordered.first(std::min<qsizetype>(limit, ordered.size()))) {
        entries.push_back({kit::Uuid::random(), name.toStdString(), std::nullopt, symbol(name).toStdString(),
                           std::nullopt});
    }
    return entries;
}

QString ShortcutSeeder::symbol(const QString& name) {
    for (const auto& row : kit::shortcutSymbolTable) {
        if (holds(name, row.keyword)) {
            return text(row.symbol);
        }
    }
    return text(kit::shortcutFallbackSymbol);
}

} // namespace vumo::services
