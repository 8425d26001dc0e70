/*
 * Checks how a window is traced to its desktop entry from the two class strings it reports, and
 * how a desktop file's name is reduced to an id. Each test runs a table of inputs; in the first,
 * the entries pair an id with a startup class, which may be empty.
 */
#include "VumoPlatform/workspace/WindowClassMatch.h"

#include <gtest/gtest.h>

using namespace vumo::platform;

namespace {

TEST(WindowClassMatch, NamesTheEntryByStartupClassFirstThenById) {
    // The last two entries compete for the class Code: one has it as its startup class, the other
    // as its id, and the row for Code expects the startup class to win.
    const std::vector<DesktopEntryName> entries{
        {QStringLiteral("org.example.Viewer"), QStringLiteral("viewer")},
        {QStringLiteral("firefox-esr"), QStringLiteral("Firefox-esr")},
        {QStringLiteral("gimp"), QString()},
        {QStringLiteral("code"), QStringLiteral("Code")},
        {QStringLiteral("Code"), QString()},
    };
    const struct {
        const char* instance;
        const char* windowClass;
        std::optional<QString> id;
    } rows[] = {
        {"Navigator", "Firefox-esr", QStringLiteral("firefox-esr")},
        {"viewer", "Viewer", QStringLiteral("org.example.Viewer")},
        {"gimp-2.10", "Gimp", QStringLiteral("gimp")},
        {"code", "Code", QStringLiteral("code")},
        {"firefox-esr", "Other", QStringLiteral("firefox-esr")},
        {"xterm", "XTerm", std::nullopt},
        {"", "", std::nullopt},
    };
    // Empty class strings must match nothing, although two entries have an empty startup class.
    for (const auto& row : rows) {
        EXPECT_EQ(desktopEntryForWindowClass(QString::fromLatin1(row.instance),
                                             QString::fromLatin1(row.windowClass), entries),
                  row.id)
            << row.instance << " " << row.windowClass;
    }
}

TEST(WindowClassMatch, DesktopFileNamesBecomeIds) {
    const struct {
        const char* name;
        const char* id;
    } rows[] = {
        {"org.example.App.desktop", "org.example.App"},
        {"/usr/share/applications/org.example.App.desktop", "org.example.App"},
        {"org.example.App", "org.example.App"},
        {" kate ", "kate"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(desktopIdFromName(QString::fromLatin1(row.name)), QString::fromLatin1(row.id)) << row.name;
    }
}

} // namespace
