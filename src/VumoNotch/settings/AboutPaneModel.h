#pragma once

#include "VumoKit/support/Date.h"
#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vumo::services {
class UpdateService;
}

namespace vumo::app {

class GeneralAndAboutPanesContext;
class SettingsCore;

// The About pane's texts and operations: the version and edition, the update controls of the direct
// edition through the update service, the credits and the website's pages. The updater's state is
// read again whenever it reports a change. Main thread.
class AboutPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString editionLine READ editionLine NOTIFY attached)
    Q_PROPERTY(bool sandboxed READ sandboxed NOTIFY attached)
    // The direct edition's updater is there.
    Q_PROPERTY(bool updatesAvailable READ updatesAvailable NOTIFY attached)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY updatesChanged)
    Q_PROPERTY(QString checkTitle READ checkTitle NOTIFY updatesChanged)
    // Empty before the first check.
    Q_PROPERTY(QString lastChecked READ lastChecked NOTIFY updatesChanged)
    Q_PROPERTY(
        bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY updatesChanged)
    // The credit rows, in order; a link is empty when its text is no web address.
    Q_PROPERTY(QStringList creditNames READ creditNames CONSTANT)
    Q_PROPERTY(QStringList creditLicences READ creditLicences CONSTANT)
    Q_PROPERTY(QStringList creditLinks READ creditLinks CONSTANT)
    Q_PROPERTY(QUrl website READ website CONSTANT)
    Q_PROPERTY(QUrl supportPage READ supportPage CONSTANT)
    Q_PROPERTY(QUrl privacyPage READ privacyPage CONSTANT)

public:
    explicit AboutPaneModel(QObject* parent = nullptr);

    // Once; both must outlive the model.
    void attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout);

    QString version() const;
    QString editionLine() const;
    bool sandboxed() const;
    bool updatesAvailable() const;
    bool canCheck() const;
    QString checkTitle() const;
    QString lastChecked() const;
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    QStringList creditNames() const;
    QStringList creditLicences() const;
    QStringList creditLinks() const;
    QUrl website() const;
    QUrl supportPage() const;
    QUrl privacyPage() const;

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void showWelcome();

    // The time "Last checked" counts from; the system's clock unless a test sets it.
    std::function<kit::Date()> now;

signals:
    void attached();
    void updatesChanged();

private:
    void attachFrom(PaneFacts& facts) override;

    GeneralAndAboutPanesContext* m_generalAndAbout = nullptr;
    QPointer<services::UpdateService> m_updates;
};

} // namespace vumo::app
