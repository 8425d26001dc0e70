/*
 * Plain functions without state of their own: each result depends on the arguments, and for the
 * counter also on the installed translation.
 */
#include "VumoNotch/desk/todos/TodoRules.h"

#include <QCoreApplication>

#include <algorithm>

namespace vumo::app {

std::vector<sync::TodoSnapshot> TodoRules::ordered(std::vector<sync::TodoSnapshot> todos) {
    std::stable_sort(todos.begin(), todos.end(),
                     [](const sync::TodoSnapshot& a, const sync::TodoSnapshot& b) {
                         // The first difference decides, so an open to-do that is no favourite
                         // still comes before a favourite that is done.
                         if (a.isDone != b.isDone) {
                             return !a.isDone;
                         }
                         if (a.isFavorite != b.isFavorite) {
                             return a.isFavorite;
                         }
                         return a.createdAt > b.createdAt;
                     });
    return todos;
}

int TodoRules::remaining(const std::vector<sync::TodoSnapshot>& todos) {
    return static_cast<int>(std::count_if(todos.begin(), todos.end(),
                                          [](const sync::TodoSnapshot& todo) { return !todo.isDone; }));
}

QString TodoRules::counterText(int remaining) {
    if (remaining <= 0) {
        return {};
    }
    if (remaining == 1) {
        return QCoreApplication::translate("TodoWidget", "1 left");
    }
    return QCoreApplication::translate("TodoWidget", "%1 left").arg(remaining);
}

QString TodoRules::oneLine(QString text) {
    // The pair goes first: replaced one by one, the CR and LF of "a\r\nb" would leave two spaces
    // instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

std::optional<QString> TodoRules::renameTo(const QString& draft, const QString& titleAtBegin) {
    // Joined before trimming, so a break at either end goes too: "Milk\n" becomes "Milk ", then
    // "Milk", which renames nothing if the edit began from "Milk".
    const QString line = oneLine(draft).trimmed();
    if (line.isEmpty() || line == titleAtBegin) {
        return std::nullopt;
    }
    return line;
}

} // namespace vumo::app
