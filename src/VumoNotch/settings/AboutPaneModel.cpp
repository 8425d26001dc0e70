#include "VumoNotch/settings/AboutPaneModel.h"

#include "VumoNotch/settings/AboutLines.h"
#include "VumoNotch/settings/GeneralAndAboutPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoServices/updates/UpdateService.h"

#include <QDateTime>

namespace vumo::app {

namespace {

// Filled in by the build; an empty value is a missing one.
std::optional<QString> buildValue(const char* value) {
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

const QUrl& productWebsite() {
    static const QUrl website(QStringLiteral(VUMO_WEBSITE));
    return website;
}

} // namespace

AboutPaneModel::AboutPaneModel(QObject* parent) : PaneModel(parent) {
    now = [] { return kit::Date::fromSecondsSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000); };
}

void AboutPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.generalAndAboutPanes());
}

void AboutPaneModel::attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout) {
    if (!attachOnce(&core)) {
        return;
    }
    m_generalAndAbout = &generalAndAbout;
    m_updates = generalAndAbout.updateService();
    if (m_updates) {
        for (const auto signal :
             {&services::UpdateService::canCheckForUpdatesChanged, &services::UpdateService::lastCheckChanged,
              &services::UpdateService::automaticallyChecksChanged}) {
            connect(m_updates.data(), signal, this, &AboutPaneModel::updatesChanged);
        }
    }
    emit attached();
    emit updatesChanged();
}

QString AboutPaneModel::version() const {
    return about::versionLine(buildValue(VUMO_SHORT_VERSION), buildValue(VUMO_BUILD_NUMBER));
}

QString AboutPaneModel::editionLine() const {
    return about::editionLine(sandboxed(), productWebsite());
}

bool AboutPaneModel::sandboxed() const {
    return core() != nullptr && core()->profile().isSandboxed();
}

bool AboutPaneModel::updatesAvailable() const {
    return m_updates && m_updates->isAvailable();
}

bool AboutPaneModel::canCheck() const {
    return updatesAvailable() && m_updates->canCheckForUpdates();
}

QString AboutPaneModel::checkTitle() const {
    return canCheck() ? QStringLiteral("Check for Updates…") : QStringLiteral("Checking…");
}

QString AboutPaneModel::lastChecked() const {
    return updatesAvailable() ? about::lastCheckedText(m_updates->lastCheck(), now()) : QString();
}

bool AboutPaneModel::automaticallyChecks() const {
    return updatesAvailable() && m_updates->automaticallyChecks();
}

void AboutPaneModel::setAutomaticallyChecks(bool on) {
    if (updatesAvailable() && on != automaticallyChecks()) {
        m_updates->setAutomaticallyChecks(on);
        // The service tells when the flag changed; this is for one that does not.
        emit updatesChanged();
    }
}

QStringList AboutPaneModel::creditNames() const {
    QStringList names;
    for (const about::Credit& credit : about::credits()) {
        names << credit.name;
    }
    return names;
}

QStringList AboutPaneModel::creditLicences() const {
    QStringList licences;
    for (const about::Credit& credit : about::credits()) {
        licences << credit.licence;
    }
    return licences;
}

QStringList AboutPaneModel::creditLinks() const {
    QStringList links;
    for (const about::Credit& credit : about::credits()) {
        const auto link = about::creditLink(credit.link);
        links << (link ? link->toString() : QString());
    }
    return links;
}

QUrl AboutPaneModel::website() const {
    return about::websitePage(productWebsite(), {});
}

QUrl AboutPaneModel::supportPage() const {
    return about::websitePage(productWebsite(), QStringLiteral("/support"));
}

QUrl AboutPaneModel::privacyPage() const {
    return about::websitePage(productWebsite(), QStringLiteral("/privacy"));
}

void AboutPaneModel::checkForUpdates() {
    if (canCheck()) {
        m_updates->checkForUpdates();
    }
}

void AboutPaneModel::showWelcome() {
    if (m_generalAndAbout != nullptr) {
        m_generalAndAbout->showWelcome();
    }
}

} // namespace vumo::app
