#include "VumoPlatform/power/fake/FakePowerSource.h"

namespace vumo::platform {

void FakePowerSource::change(Change what) {
    m_changed.emit(what);
}

} // namespace vumo::platform
