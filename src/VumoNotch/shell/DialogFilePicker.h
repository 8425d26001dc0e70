#pragma once

#include "VumoNotch/settings/FilePicker.h"

namespace vumo::app {

// The toolkit's modal open dialog: the desktop's own where its theme offers one, else the toolkit's,
// which takes several names typed at once, each in double quotes. Needs a QApplication.
class DialogFilePicker final : public FilePicker {
public:
    std::optional<QStringList> openFiles(const Request& request) override;
};

} // namespace vumo::app
