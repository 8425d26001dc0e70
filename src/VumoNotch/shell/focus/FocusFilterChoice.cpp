/*
 * Checks a filter's key-value map and turns it into a FocusFilterChoice, or into a text saying
 * what is wrong with it. read() returns at the first problem, so a caller gets either a complete
 * choice or a message. name() and symbol() are none while showInNotch is off, whereas title()
 * keeps the mode name even then.
 */
#include "VumoNotch/shell/focus/FocusFilterChoice.h"

#include <QMetaType>

namespace vumo::app {

namespace {

const QString showKey = QStringLiteral("showInNotch");
const QString nameKey = QStringLiteral("modeName");
const QString symbolKey = QStringLiteral("symbolName");

// The bus hands over an object path or a signature as types of their own, so only a real string
// passes as a text.
std::optional<QString> readText(const QVariantMap& values, const QString& key, QString& problem) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    // toString() would also convert a number, 5 into "5", so the exact type is compared first.
    if (it->metaType() != QMetaType::fromType<QString>()) {
        problem = QStringLiteral("%1 must be a string").arg(key);
        return std::nullopt;
    }
    const QString text = it->toString();
    // Characters as the user sees them: a symbol outside the basic plane counts once.
    if (text.toUcs4().size() > FocusFilterChoice::longestText) {
        problem =
            QStringLiteral("%1 is longer than %2 characters").arg(key).arg(FocusFilterChoice::longestText);
        return std::nullopt;
    }
    // An empty text counts as not given, so title() falls back to its default and name() yields
    // none.
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

std::optional<std::string> shown(bool showInNotch, const std::optional<QString>& text) {
    return showInNotch && text ? std::optional(text->toStdString()) : std::nullopt;
}

} // namespace

std::variant<FocusFilterChoice, QString> FocusFilterChoice::read(const QVariantMap& values) {
    // Refusing unknown keys lets a misspelt one, say "modename", be reported instead of silently
    // having no effect.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() != showKey && it.key() != nameKey && it.key() != symbolKey) {
            return QStringLiteral("unknown key %1").arg(it.key());
        }
    }
    FocusFilterChoice choice;
    if (const auto show = values.find(showKey); show != values.end()) {
        // toBool() would read the string "no" as true, so only a real Boolean is accepted.
        if (show->metaType() != QMetaType::fromType<bool>()) {
            return QStringLiteral("%1 must be a Boolean").arg(showKey);
        }
        choice.showInNotch = show->toBool();
    }
    QString problem;
    choice.modeName = readText(values, nameKey, problem);
    // An absent key also reads as none, so only the problem text tells a failure apart. Skipping
    // the second read keeps the first message from being overwritten.
    if (problem.isEmpty()) {
        choice.symbolName = readText(values, symbolKey, problem);
    }
    if (!problem.isEmpty()) {
        return problem;
    }
    return choice;
}

std::optional<std::string> FocusFilterChoice::name() const {
    return shown(showInNotch, modeName);
}

std::optional<std::string> FocusFilterChoice::symbol() const {
    return shown(showInNotch, symbolName);
}

QString FocusFilterChoice::title() const {
    return modeName.value_or(QStringLiteral("Focus"));
}

QString FocusFilterChoice::subtitle() const {
    return showInNotch ? QStringLiteral("Shown in the notch") : QStringLiteral("Hidden");
}

QString FocusFilterChoice::filterTitle() {
    return QStringLiteral("Show Focus in the notch");
}

QString FocusFilterChoice::filterDescription() {
    return QStringLiteral(
        "Lets VumoNotch show which Focus is on. Without this, VumoNotch can tell that a Focus "
        "is active but not which one, and shows a generic pill.");
}

} // namespace vumo::app
