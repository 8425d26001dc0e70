#include "VumoPlatform/pasteboard/linux/XdsFileFetcher.h"

#include "VumoPlatform/pasteboard/linux/XdsPromiseReceiver.h"
#include "VumoPlatform/runtime/QtMilliseconds.h"
#include "VumoPlatform/support/Logging.h"

#include <QFileInfo>

namespace vumo::platform {

void XdsFileFetcher::fetch(const FilePromiseReceiver& receiver, const QString& path, Done done) {
    const auto* direct = dynamic_cast<const XdsPromiseReceiver*>(&receiver);
    if (direct == nullptr) {
        done(std::nullopt);
        return;
    }
    // A copy: the drop's pasteboard, which holds the receiver, may be gone before the source answers.
    m_queue.async([receiver = *direct, folder = QFileInfo(path).path(), done = std::move(done)] {
        // The source writes under the name it proposed, made free in the drop's scratch folder.
        const auto result = receiver.receive(folder, qtMilliseconds(timeout));
        if (result.status != XdsPromiseReceiver::Result::Status::saved) {
            qCWarning(platformLog, "a drag source did not write the file it offered (%d)",
                      int(result.status));
            done(std::nullopt);
            return;
        }
        done(result.path);
    });
}

} // namespace vumo::platform
