#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vumo::platform {

// One run of a shortcut: the name it is found by and what it reads on standard input, if anything.
struct ShortcutRun {
    QString name;
    std::optional<QByteArray> input;

    friend bool operator==(const ShortcutRun&, const ShortcutRun&) = default;
};

// The user's shortcuts: programs the user keeps in one folder of their own. Main thread only.
class ShortcutLibrary {
public:
    virtual ~ShortcutLibrary() = default;

    // Where the user puts their shortcuts.
    virtual QString folder() const = 0;
    // Whether the shortcuts can be listed at all.
    virtual bool canList() const = 0;
    // The names of the shortcuts, in no particular order, handed to `done` on the main thread later;
    // none on any failure. Nothing is called once the library is gone.
    virtual void list(std::function<void(QStringList)> done) = 0;
    // How a run ended: none when it succeeded, otherwise why it failed, in a few words that follow
    // "<name> failed: ".
    using RunEnded = std::function<void(const std::optional<QString>& failure)>;

    // Starts the shortcut and returns at once. `ended`, when set, hears how the run ended, on the main
    // thread, unless the library is gone by then.
    virtual void run(const ShortcutRun& run, RunEnded ended) = 0;
};

} // namespace vumo::platform
