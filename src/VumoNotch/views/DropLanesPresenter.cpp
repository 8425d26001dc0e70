#include "VumoNotch/views/DropLanesPresenter.h"

// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace vumo::app {

DropLanesPresenter::DropLanesPresenter(NotchViewModel& model, QObject* parent)
    : QObject(parent), m_model(model) {
    for (const auto signal : {&NotchViewModel::dragLanesChanged, &NotchViewModel::hoveredLaneChanged,
                              &NotchViewModel::dragURLsChanged}) {
        connect(&model, signal, this, &DropLanesPresenter::refresh);
    }
    refresh();
}

QVariantList DropLanesPresenter::lanes() const {
    QVariantList lanes;
    lanes.reserve(static_cast<qsizetype>(m_content.cells.size()));
    for (const DropLaneCell& cell : m_content.cells) {
        lanes.push_back(QVariant::fromValue(cell));
    }
    return lanes;
}

void DropLanesPresenter::refresh() {
    // The drag's end clears the files before the lanes; neither step is drawn.
    if ((m_model.dragLanes().empty() || m_model.dragURLs().isEmpty()) && !m_content.cells.empty()) {
        return;
    }
    // The folders are counted once per drag, not on every move over the lanes.
    if (m_model.dragURLs() != m_countedURLs) {
        m_countedURLs = m_model.dragURLs();
        m_folderCount = std::count_if(m_countedURLs.begin(), m_countedURLs.end(), [](const QUrl& url) {
            return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
        });
    }
    const DropLanesContent was =
        std::exchange(m_content, DropLanesContent::from(m_model.dragLanes(), m_model.hoveredLane(),
                                                        m_model.dragURLs().size(), m_folderCount));
    if (was.cells != m_content.cells) {
        emit lanesChanged();
    }
    if (was.roomy != m_content.roomy) {
        emit roomyChanged();
    }
    if (was.caption != m_content.caption) {
        emit captionChanged();
    }
}

} // namespace vumo::app
