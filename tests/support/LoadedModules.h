#pragma once

#include <QStringList>

class QTemporaryDir;

namespace vumo::test {

// The codec modules (libvumo*.so) this process has loaded, by file name, in the order first mapped.
QStringList loadedCodecModules();

// Ends a death test's child that must have loaded no codec module: with `status`, or 1 when it has
// loaded one, which it names on standard error for the failure's message. `folder` is the child's own
// temporary folder, which it removes first: _Exit runs no destructor.
[[noreturn]] void endChildWithoutCodecModules(int status, QTemporaryDir& folder);

} // namespace vumo::test
