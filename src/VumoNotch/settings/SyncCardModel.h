#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"
#include "VumoNotch/settings/SyncLines.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class GeneralAndAboutPanesContext;
class SettingsCore;

// The Sync card's state: the coordinator's summary with its dot, and the lines under it for the
// sync switch as it stands now. It follows the coordinator's signals and the switch, so an account
// check that ends after the card is gone reaches nothing. Attached, it follows the context's
// coordinator and its store's sync switch. Main thread.
class SyncCardModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The dot is amber exactly while sync is unavailable or the cloud database has not answered yet.
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(bool localOnlyNote READ localOnlyNote NOTIFY changed)
    Q_PROPERTY(bool pushPendingNote READ pushPendingNote NOTIFY changed)
    Q_PROPERTY(bool pushFailureNote READ pushFailureNote NOTIFY changed)
    Q_PROPERTY(QString pushFailure READ pushFailure NOTIFY changed)
    // Empty when the store opened as it should.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Why the store was refused, so that nothing is being saved; empty while it is open.
    Q_PROPERTY(QString notSavedReason READ notSavedReason NOTIFY changed)
    // Sync is on without a database address: how to set one up.
    Q_PROPERTY(bool setUpNote READ setUpNote NOTIFY changed)
    Q_PROPERTY(QString switchLabel READ switchLabel CONSTANT)
    Q_PROPERTY(QString switchFootnote READ switchFootnote CONSTANT)
    Q_PROPERTY(QString localOnlyText READ localOnlyText CONSTANT)
    Q_PROPERTY(QString pushPendingText READ pushPendingText CONSTANT)
    Q_PROPERTY(QString pushFailedText READ pushFailedText CONSTANT)
    Q_PROPERTY(QString notSavedText READ notSavedText CONSTANT)
    Q_PROPERTY(QString setUpText READ setUpText CONSTANT)
    Q_PROPERTY(QString keyringCommand READ keyringCommand CONSTANT)

public:
    explicit SyncCardModel(QObject* parent = nullptr);

    // Once; both must outlive the model.
    void attach(SettingsCore& core, GeneralAndAboutPanesContext& generalAndAbout);

    QString summary() const { return m_summary; }
    bool unavailable() const { return m_unavailable; }
    bool localOnlyNote() const { return m_lines.localOnly; }
    bool pushPendingNote() const { return m_lines.push == SyncLines::PushNote::pending; }
    bool pushFailureNote() const { return m_lines.push == SyncLines::PushNote::failed; }
    QString pushFailure() const { return m_lines.pushFailure; }
    QString errorText() const { return m_lines.error.value_or(QString()); }
    QString notSavedReason() const { return m_lines.notSaved.value_or(QString()); }
    bool setUpNote() const { return m_lines.setUp; }
    static QString switchLabel() { return QString::fromUtf8(SyncCardTexts::switchLabel); }
    static QString switchFootnote() { return QString::fromUtf8(SyncCardTexts::switchFootnote); }
    static QString localOnlyText() { return QString::fromUtf8(SyncCardTexts::localOnly); }
    static QString pushPendingText() { return QString::fromUtf8(SyncCardTexts::pushPending); }
    static QString pushFailedText() { return QString::fromUtf8(SyncCardTexts::pushFailed); }
    static QString notSavedText() { return QString::fromUtf8(SyncCardTexts::notSaved); }
    static QString setUpText() { return QString::fromUtf8(SyncCardTexts::setUp); }
    static QString keyringCommand() { return QString::fromUtf8(SyncCardTexts::keyringCommand); }

    // Asks the coordinator to query the account again; the line follows its new status. Every click
    // starts a check, also while one runs.
    Q_INVOKABLE void checkNow();

signals:
    void changed();

private:
    void attachFrom(PaneFacts& facts) override;
    void update();

    QPointer<sync::SyncCoordinator> m_coordinator;
    kit::Subscription m_switchWatch;
    // "Synced 5 min. ago" follows the clock while the card shows: the line is read again each second.
    QTimer m_clockTick;
    QString m_summary = QStringLiteral("Synced");
    bool m_unavailable = false;
    SyncLines m_lines;
};

} // namespace vumo::app
