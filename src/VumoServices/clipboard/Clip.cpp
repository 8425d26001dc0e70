#include "VumoServices/clipboard/Clip.h"
#include "VumoPlatform/support/QtText.h"

#include <QJsonValue>
#include <QTextBoundaryFinder>

#include <array>
#include <cstddef>
#include <string_view>

namespace vumo::services {

namespace {

constexpr int previewLength = 120;

// Indexed by the kinds' declaration order.
constexpr std::array<std::string_view, 4> kindSymbols{
    "text.alignleft",
    "link",
    "photo",
    "doc",
};
static_assert(kindSymbols.size() == kit::caseCount<Clip::Kind>());

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, bool& wrongType) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        wrongType = true;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

QString Clip::symbol() const {
    return platform::toQString(kindSymbols[static_cast<std::size_t>(kind)]);
}

QString Clip::preview() const {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    line = line.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // Characters as the user sees them: an emoji or an accented letter counts once.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == previewLength) {
            const qsizetype cut = graphemes.position();
            if (cut < line.size()) {
                return line.left(cut) + QChar(0x2026);
            }
            break;
        }
    }
    return line;
}

platform::JsonRecord Clip::toJson() const {
    platform::JsonRecord object{
        {QStringLiteral("id"), QString::fromStdString(id.toString())},
        {QStringLiteral("kind"), platform::toQString(kit::rawValue(kind))},
        {QStringLiteral("text"), text},
    };
    if (storedPath) {
        object.insert(QStringLiteral("storedPath"), *storedPath);
    }
    object.insert(QStringLiteral("copiedAt"), copiedAt.secondsSinceReferenceDate());
    if (sourceApp) {
        object.insert(QStringLiteral("sourceApp"), *sourceApp);
    }
    return object;
}

std::optional<Clip> Clip::fromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue text = object.value(QStringLiteral("text"));
    const QJsonValue copiedAt = object.value(QStringLiteral("copiedAt"));
    if (!id.isString() || !kind.isString() || !text.isString() || !copiedAt.isDouble()) {
        return std::nullopt;
    }
    Clip clip;
    const auto uuid = kit::Uuid::fromString(id.toString().toStdString());
    if (!uuid) {
        return std::nullopt;
    }
    clip.id = *uuid;
    const auto knownKind = kit::fromRawValue<Kind>(kind.toString().toStdString());
    if (!knownKind) {
        return std::nullopt;
    }
    clip.kind = *knownKind;
    clip.text = text.toString();
    clip.copiedAt = kit::Date::fromSecondsSinceReferenceDate(copiedAt.toDouble());
    bool wrongType = false;
    clip.storedPath = optionalString(object, QStringLiteral("storedPath"), wrongType);
    clip.sourceApp = optionalString(object, QStringLiteral("sourceApp"), wrongType);
    if (wrongType) {
        return std::nullopt;
    }
    return clip;
}

} // namespace vumo::services
