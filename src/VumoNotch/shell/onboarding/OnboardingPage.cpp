/*
 * Translates between the onboarding model and the QML page. Going out, the model's signals become
 * the page's notifications, and its state is turned into plain numbers, texts and maps each time
 * it is read. Coming back, permissions arrive as names, are matched to the enum again and go to
 * the model or to the callbacks in Actions. No copy of the state is kept, so the page cannot drift
 * from the model.
 */
#include "VumoNotch/shell/onboarding/OnboardingPage.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/shell/onboarding/OnboardingModel.h"
#include "VumoUI/motion/MotionCurve.h"
#include "VumoUI/qml/VumoSingleton.h"

#include <QGuiApplication>

#include <string>
#include <utility>

namespace vumo::app {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// The way back from the name that describeForPage writes; none when the text matches no
// permission.
std::optional<Permission> named(const QString& name) {
    return kit::fromRawValue<Permission>(name.toStdString());
}

QVariantMap springFor(double response, double dampingFraction) {
    return ui::VumoSingleton::toQml(ui::MotionCurve::spring(ui::Spring{response, dampingFraction}));
}

} // namespace

OnboardingPage::OnboardingPage(OnboardingModel& model, Actions actions, QObject* parent)
    : QObject(parent), m_model(model), m_actions(std::move(actions)) {
    connect(&m_model, &OnboardingModel::stepChanged, this, &OnboardingPage::stepChanged);
    // The signal's permission is dropped and the whole list announced instead, so a refresh over
    // three offered permissions emits rowsChanged three times.
    connect(&m_model, &OnboardingModel::permissionStateChanged, this, &OnboardingPage::rowsChanged);
    connect(&m_model, &OnboardingModel::stuckPermissionChanged, this, &OnboardingPage::stuckChanged);
    // A permission granted in the desktop's settings shows as soon as the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            refresh();
        }
    });
}

int OnboardingPage::step() const {
    return static_cast<int>(m_model.currentStep());
}

int OnboardingPage::lastStep() {
    return static_cast<int>(OnboardingModel::lastStep);
}

bool OnboardingPage::listed(Permission permission) {
    return permission == Permission::inputMonitoring || permission == Permission::bluetooth;
}

// Shared by the rows and the help box, so both carry a name the page can hand back to request or
// openSettings. canOpen is false when no canOpenSettings callback was given.
QVariantMap OnboardingPage::describeForPage(Permission permission) const {
    const PermissionDescription& description = describe(permission);
    return {{"name", text(kit::rawValue(permission))},
            {"title", text(description.title)},
            {"canOpen", m_actions.canOpenSettings && m_actions.canOpenSettings(permission)}};
}

QVariantList OnboardingPage::rows() const {
    QVariantList rows;
    // The model holds an entry for every permission offered, in the order the rows show them.
    for (const auto& [permission, state] : m_model.permissionStates()) {
        // The filter applies to the rows alone: the model still refreshes the other offered
        // permissions.
        if (!listed(permission)) {
            continue;
        }
        const PermissionDescription& description = describe(permission);
        QVariantMap row = describeForPage(permission);
        row.insert("symbol", text(description.symbolName));
        // Only granted shows the benefit; notDetermined, denied and unknown all show the
        // limitation.
        row.insert("explanation",
                   text(state == PermissionState::granted ? description.benefit : description.limitation));
        row.insert("state", text(kit::rawValue(state)));
        rows.append(row);
    }
    return rows;
}

QVariantMap OnboardingPage::stuck() const {
    const auto permission = m_model.stuckPermission();
    // An empty map tells the page that no permission is stuck.
    return permission ? describeForPage(*permission) : QVariantMap{};
}

QVariantMap OnboardingPage::dotSpring() {
    return springFor(0.3, 0.8);
}

QVariantMap OnboardingPage::pressSpring() {
    return springFor(0.2, 0.7);
}

void OnboardingPage::refresh() {
    m_model.refreshPermissions();
}

void OnboardingPage::advance() {
    m_model.advance();
}

void OnboardingPage::back() {
    m_model.back();
}

void OnboardingPage::finish() {
    if (m_actions.finish) {
        m_actions.finish();
    }
}

void OnboardingPage::request(const QString& permission) {
    if (const auto known = named(permission)) {
        m_model.request(*known);
    }
}

void OnboardingPage::openSettings(const QString& permission) {
    if (const auto known = named(permission); known && m_actions.openSettings) {
        m_actions.openSettings(*known);
    }
}

void OnboardingPage::dismissHelp() {
    // Goes through the model, so stuckChanged follows only if a permission was marked.
    m_model.setStuckPermission(std::nullopt);
}

} // namespace vumo::app
