#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <variant>

namespace vumo::app {

// What the user set on the Focus filter of one Focus: whether it shows in the notch, and the Focus's
// name and symbol as the desktop cannot tell them.
struct FocusFilterChoice {
    static constexpr qsizetype longestText = 256;

    bool showInNotch = true;
    std::optional<QString> modeName;
    std::optional<QString> symbolName;

    // Reads the filter's values as they come over the bus: "showInNotch" a Boolean, "modeName" and
    // "symbolName" texts of at most `longestText` characters; a missing key, or an empty text, is
    // none. Anything else, an unknown key included, gives the reason it was refused.
    static std::variant<FocusFilterChoice, QString> read(const QVariantMap& values);

    // The name and symbol the notch should show; none of either while the filter hides the Focus.
    std::optional<std::string> name() const;
    std::optional<std::string> symbol() const;

    // How a configured filter is listed under its Focus.
    QString title() const;
    QString subtitle() const;

    static QString filterTitle();
    static QString filterDescription();
};

} // namespace vumo::app
