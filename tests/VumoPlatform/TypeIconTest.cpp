#include "VumoPlatform/workspace/TypeIcon.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vumo;

namespace {

// Types the installed theme has a picture for, by the type's own name or its generic one, get that
// picture; the rest get the drawn document. Every answer is as large as asked, never more.
TEST(TypeIconTest, ThemePictureElseADrawnDocument) {
    const QImage drawn = platform::typeIcon(QStringLiteral("x-none/such-type"), 48);
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    struct Row {
        const char* type;
        bool fromTheme;
    };
    const Row rows[] = {
        {"inode/directory", true},          // its own icon
        {"text/plain", true},               // the generic text icon
        {"application/octet-stream", true}, // the generic application icon
        {"image/heif", true},
        {"x-none/such-type", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const QImage icon = platform::typeIcon(QString::fromLatin1(row.type), 48);
        EXPECT_FALSE(icon.isNull());
        EXPECT_LE(std::max(icon.width(), icon.height()), 48);
        EXPECT_EQ(icon != drawn, row.fromTheme);
    }
    EXPECT_NE(platform::typeIcon(QStringLiteral("inode/directory"), 48),
              platform::typeIcon(QStringLiteral("text/plain"), 48));
}

} // namespace
