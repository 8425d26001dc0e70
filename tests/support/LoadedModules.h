#pragma once

#include <QStringList>

namespace vumo::test {

// The codec modules (libvumo*.so) this process has loaded, by file name, in the order first mapped.
QStringList loadedCodecModules();

} // namespace vumo::test
