/*
 * Looks up a widget id in the kinds it was given, creating each presenter once and keeping it
 * until this object is destroyed.
 */
#include "VumoNotch/desk/RudaWidgets.h"

#include <QQmlEngine>

namespace vumo::app {

RudaWidgets::RudaWidgets(RudaWidgetKinds kinds, NotchViewModel& model, RudaActions& actions, QObject* parent)
    : QObject(parent), m_kinds(std::move(kinds)), m_model(model), m_actions(actions) {}

RudaWidgets::~RudaWidgets() = default;

QObject* RudaWidgets::presenter(const QString& id) {
    if (const auto made = m_presenters.find(id); made != m_presenters.end()) {
        return made->second.get();
    }
    const auto kind = m_kinds.find(id);
    if (kind == m_kinds.end() || !kind->second.makePresenter) {
        // Nothing is stored for an unknown id or a kind without a maker, so a later call looks it
        // up again.
        return nullptr;
    }
    std::unique_ptr<QObject> presenter = kind->second.makePresenter(m_model, m_actions);
    QObject* made = presenter.get();
    // Handed to QML, which would otherwise take an object without a parent as its own to collect.
    QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
    m_presenters.emplace(id, std::move(presenter));
    return made;
}

QUrl RudaWidgets::view(const QString& id) const {
    const auto kind = m_kinds.find(id);
    // A view of "MediaWidget.qml" becomes "qrc:/VumoDesk/MediaWidget.qml". Asking for it does not
    // create the presenter.
    return kind == m_kinds.end() ? QUrl() : QUrl(QStringLiteral("qrc:/VumoDesk/") + kind->second.view);
}

} // namespace vumo::app
