#include "VumoNotch/window/X11DragContent.h"

#include "VumoServices/drop/DropReader.h"

#include <algorithm>

namespace vumo::app {

namespace {

// The raw data a drop may bring, in order of preference.
QStringList dataTypes() {
    QStringList types;
    for (const auto& type : services::DropReader::dataTypes) {
        types.append(QString::fromLatin1(type.mimeType));
    }
    return types;
}

} // namespace

void X11DragContent::begin(const QStringList& types, std::uint32_t sourceWindow, std::uint32_t time,
                           Ready arrived) {
    m_types = types;
    m_source = sourceWindow;
    m_dropTime = 0;
    m_content.reset();
    m_drag = std::make_shared<const int>(0);
    read(time, [this, arrived = std::move(arrived)] {
        if (arrived) {
            arrived(*pasteboard());
        }
    });
}

std::unique_ptr<platform::Pasteboard> X11DragContent::pasteboard() const {
    return m_drops.pasteboard(m_types, m_content ? &*m_content : nullptr, m_source, m_dropTime);
}

void X11DragContent::dropped(std::uint32_t dropTime, Ready ready, std::function<void()> unanswered) {
    m_dropTime = dropTime;
    const auto deliver = [this, ready, unanswered] {
        if (m_content && m_content->unanswered) {
            unanswered();
        } else {
            ready(*pasteboard());
        }
    };
    if (m_content && !m_content->unanswered) {
        deliver();
        return;
    }
    // Read once more when the source did not answer while the drag hovered: it may have been busy
    // making the file it hands over. A read still under way gives way to this one.
    m_drag = std::make_shared<const int>(0);
    m_content.reset();
    if (!read(dropTime, deliver)) {
        deliver();
    }
}

bool X11DragContent::read(std::uint32_t time, std::function<void()> then) {
    const QStringList wanted = dataTypes();
    const bool offersContent = m_types.contains(QStringLiteral("text/uri-list")) ||
                               std::any_of(wanted.begin(), wanted.end(),
                                           [&](const QString& type) { return m_types.contains(type); });
    if (!offersContent || m_drops.contentReader == nullptr) {
        m_content = platform::DragContentReader::Content{};
        return false;
    }
    m_drops.contentReader->read(m_types, wanted, time,
                                [this, drag = std::weak_ptr<const int>(m_drag),
                                 then = std::move(then)](platform::DragContentReader::Content content) {
                                    // `this` lives while its drag's token does.
                                    if (drag.expired()) {
                                        return;
                                    }
                                    m_content = std::move(content);
                                    then();
                                });
    return true;
}

} // namespace vumo::app
