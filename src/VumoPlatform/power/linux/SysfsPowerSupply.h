#pragma once

#include "VumoPlatform/power/PowerSource.h"

#include <QString>

#include <vector>

namespace vumo::platform {

// The kernel's power_supply class: the system battery (the first, by name, that powers the
// machine rather than a peripheral) and whether a mains supply is online.
class SysfsPowerSupply {
public:
    explicit SysfsPowerSupply(QString root = QStringLiteral("/sys/class/power_supply"))
        : m_root(std::move(root)) {}

    // Empty when the machine has no battery; absent when the class cannot be read at all.
    std::optional<std::vector<PowerSourceDescription>> read() const;

private:
    QString m_root;
};

} // namespace vumo::platform
