// The paper of the user's locale as glibc gives it, with a locale compiled by localedef into a folder
// of the test's own.
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "support/RunTool.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace vumo::platform;
using vumo::test::runToolOrFail;

namespace {

// glibc looks at LC_ALL first, then LC_PAPER, then LANG; LOCPATH names the folder it loads locales
// from. Saved values are matched to these names by index.
const std::array<const char*, 4> localeVariables{"LC_ALL", "LC_PAPER", "LANG", "LOCPATH"};

class LocalePaperSourceOnGlibc : public ::testing::Test {
protected:
    // An unset variable is saved as nullopt, so that it can be told from an empty one. Saving
    // comes before the assertions because TearDown runs even when SetUp fails, and it reads one
    // saved entry for each name.
    void SetUp() override {
        for (const char* name : localeVariables) {
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
        ASSERT_TRUE(m_dir.isValid());
        // Given a path, localedef writes the compiled locale there. The folder must be called what
        // the rows put in LC_PAPER and LANG, since glibc looks for that name under LOCPATH.
        runToolOrFail(QStringLiteral("/usr/bin/localedef"),
                      {"-i", "en_US", "-f", "UTF-8", m_dir.filePath("en_US.UTF-8")});
    }

    void TearDown() override {
        for (std::size_t index = 0; index < localeVariables.size(); ++index) {
            if (m_saved[index]) {
                qputenv(localeVariables[index], *m_saved[index]);
            } else {
                qunsetenv(localeVariables[index]);
            }
        }
    }

    QTemporaryDir m_dir;
    std::vector<std::optional<QByteArray>> m_saved;
};

} // namespace

TEST_F(LocalePaperSourceOnGlibc, ThePaperFollowsTheLocaleSetAtTheTimeOfAsking) {
    // In points, 72 to the inch: 8.5 x 11 inches is 612 x 792. A4 is 210 mm wide, 595.2756 points,
    // and the 1e-9 tolerance below demands the figure rounded to two decimals.
    const std::optional<QSizeF> letter = QSizeF(612, 792);
    const std::optional<QSizeF> a4 = QSizeF(595.28, 841.89);
    // A null name unsets the variable for that row. The last row expects no answer at all, not the
    // C locale's A4.
    const struct {
        const char* name;
        const char* paper;
        const char* language;
        std::optional<QSizeF> expected;
    } rows[] = {
        {"LC_PAPER of the United States", "en_US.UTF-8", nullptr, letter},
        {"the C locale's A4", "C", nullptr, a4},
        {"LANG alone", nullptr, "en_US.UTF-8", letter},
        {"LC_PAPER before LANG", "C", "en_US.UTF-8", a4},
        {"a locale that is not installed", "xx_YY.UTF-8", nullptr, std::nullopt},
    };
    // One source for every row: nothing may be remembered from an earlier answer.
    const LocalePaperSource source;
    // LC_ALL would outrank both variables the rows set and make each give the same paper.
    qunsetenv("LC_ALL");
    qputenv("LOCPATH", m_dir.path().toLocal8Bit());
    for (const auto& row : rows) {
        row.paper ? qputenv("LC_PAPER", row.paper) : qunsetenv("LC_PAPER");
        row.language ? qputenv("LANG", row.language) : qunsetenv("LANG");
        const std::optional<QSizeF> paper = source.paperSize();
        // Stops here on a mismatch, because `expected` is dereferenced below as soon as there is a
        // paper.
        ASSERT_EQ(paper.has_value(), row.expected.has_value()) << row.name;
        if (paper) {
            EXPECT_NEAR(paper->width(), row.expected->width(), 1e-9) << row.name;
            EXPECT_NEAR(paper->height(), row.expected->height(), 1e-9) << row.name;
        }
    }
}
