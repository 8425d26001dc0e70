#pragma once

#include "VumoPlatform/shortcuts/ShortcutLibrary.h"

#include <vector>

namespace vumo::platform {

// Lists the names it is given, at once, and keeps the runs it is asked for.
class FakeShortcutLibrary final : public ShortcutLibrary {
public:
    bool listable = true;
    QStringList names;
    std::vector<ShortcutRun> runs;
    QString where = QStringLiteral("/home/user/.local/share/Vumo/Shortcuts");

    QString folder() const override { return where; }
    bool canList() const override { return listable; }
    void list(std::function<void(QStringList)> done) override { done(listable ? names : QStringList()); }
    void run(const ShortcutRun& run) override { runs.push_back(run); }
};

} // namespace vumo::platform
