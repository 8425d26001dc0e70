/*
 * Hands a change chosen by the test to the connected observers.
 */
#include "VumoPlatform/power/fake/FakePowerSource.h"

namespace vumo::platform {

void FakePowerSource::change(Change what) {
    m_changed.send(what);
}

} // namespace vumo::platform
