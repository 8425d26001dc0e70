#include "VumoNotch/shell/XdsFileFetcher.h"

#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"

#include <QFileInfo>

namespace vumo::app {

void XdsFileFetcher::fetch(const platform::FilePromiseReceiver& receiver, const QString& path, Done done) {
    const auto* direct = dynamic_cast<const platform::XdsPromiseReceiver*>(&receiver);
    if (direct == nullptr) {
        done(std::nullopt);
        return;
    }
    // The source writes under the name it proposed, made free in the drop's scratch folder.
    const auto result = direct->receive(QFileInfo(path).path(), timeoutMs);
    if (result.status != platform::XdsPromiseReceiver::Result::Status::saved) {
        qCWarning(notchLog, "a drag source did not write the file it offered (%d)", int(result.status));
        done(std::nullopt);
        return;
    }
    done(result.path);
}

} // namespace vumo::app
