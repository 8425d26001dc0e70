/*
 * Flattens an activity payload into nested variant maps that views can read by key. describe()
 * fills in the common fields and hands the two variants, glyph and accessory, to leading() and
 * trailing(), which visit them and write a "type" key plus the fields of that alternative. The
 * helpers text() and fraction() convert the strings and numbers on the way.
 */
#include "VumoNotch/core/surface/ActivityPresentation.h"

#include "VumoUI/text/PercentText.h"

#include <cmath>
#include <variant>

namespace vumo::app {

namespace {

// Merges several lambdas into one visitor with an overload for each variant alternative.
// std::visit needs them all covered, so an alternative added to a variant without a lambda here
// fails to compile. Deducing the template arguments without a deduction guide relies on C++20.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The length is passed along because a string_view need not end in a null byte.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// Replaces NaN alone; infinities and values outside 0 to 1 go through unchanged.
double fraction(double value) {
    return std::isnan(value) ? 0.0 : value;
}

QVariantMap leading(const kit::ActivityGlyph& glyph) {
    return std::visit(
        Overloaded{
            [](const kit::glyph::Symbol& g) {
                return QVariantMap{{"type", "symbol"}, {"name", text(g.name)}};
            },
            [](const kit::glyph::SymbolTinted& g) {
                return QVariantMap{
                    {"type", "symbolTinted"}, {"name", text(g.name)}, {"tint", text(kit::rawValue(g.tint))}};
            },
            [](const kit::glyph::Artwork& g) {
                // The bytes are copied, so the map does not depend on the payload's lifetime.
                // hasData tells missing artwork from artwork with zero bytes, as both give an
                // empty array.
                QByteArray data;
                if (g.data) {
                    data = QByteArray(reinterpret_cast<const char*>(g.data->data()),
                                      static_cast<qsizetype>(g.data->size()));
                }
                return QVariantMap{{"type", "artwork"}, {"data", data}, {"hasData", g.data.has_value()}};
            },
            [](const kit::glyph::ProgressRing& g) {
                return QVariantMap{{"type", "progressRing"}, {"fraction", fraction(g.fraction)}};
            },
            [](const kit::glyph::Mirrored& g) {
                return QVariantMap{
                    {"type", "mirrored"}, {"sourceID", text(g.sourceID)}, {"aspect", g.aspect}};
            },
            [](const kit::glyph::None&) {
                return QVariantMap{{"type", "none"}};
            },
        },
        glyph);
}

QVariantMap trailing(const kit::ActivityTrailing& accessory) {
    return std::visit(Overloaded{
                          [](const kit::trailing::Bar& t) {
                              return QVariantMap{{"type", "bar"}, {"fraction", fraction(t.fraction)}};
                          },
                          [](const kit::trailing::Percent& t) {
                              // percentText() is given the raw fraction, not the one cleaned by
                              // fraction(), so its handling of NaN is its own.
                              return QVariantMap{
                                  {"type", "percent"},
                                  {"fraction", fraction(t.fraction)},
                                  {"percentText", QString::fromStdString(ui::percentText(t.fraction))}};
                          },
                          [](const kit::trailing::Waveform& t) {
                              return QVariantMap{{"type", "waveform"}, {"isPlaying", t.isPlaying}};
                          },
                          [](const kit::trailing::Text& t) {
                              return QVariantMap{{"type", "text"}, {"text", text(t.text)}};
                          },
                          [](const kit::trailing::None&) {
                              return QVariantMap{{"type", "none"}};
                          },
                      },
                      accessory);
}

} // namespace

QVariantMap ActivityPresentation::describe(const kit::ActivityPayload& payload) {
    QVariantMap map{
        {"kind", text(kit::rawValue(payload.kind()))},
        {"priority", text(kit::caseName(payload.priority()))},
        {"leading", leading(payload.leading())},
        {"trailing", trailing(payload.trailing())},
    };
    // Leaving the key out, instead of storing an empty string, lets a view tell no title from an
    // empty one.
    if (payload.title()) {
        map.insert("title", text(*payload.title()));
    }
    if (payload.subtitle()) {
        map.insert("subtitle", text(*payload.subtitle()));
    }
    return map;
}

} // namespace vumo::app
