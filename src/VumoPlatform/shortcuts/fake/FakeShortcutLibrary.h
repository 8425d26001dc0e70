#pragma once

#include "VumoPlatform/shortcuts/ShortcutLibrary.h"

#include <vector>

namespace vumo::platform {

// Lists the names it is given, at once, and keeps the runs it is asked for, with whom to tell how
// each ended.
class FakeShortcutLibrary final : public ShortcutLibrary {
public:
    bool listable = true;
    QStringList names;
    std::vector<ShortcutRun> runs;
    std::vector<RunEnded> endings;
    QString where = QStringLiteral("/home/user/.local/share/Vumo/Shortcuts");

    QString folder() const override { return where; }
    bool canList() const override { return listable; }
    void list(std::function<void(QStringList)> done) override { done(listable ? names : QStringList()); }
    void run(const ShortcutRun& run, RunEnded ended) override {
        runs.push_back(run);
        endings.push_back(std::move(ended));
    }
};

} // namespace vumo::platform
