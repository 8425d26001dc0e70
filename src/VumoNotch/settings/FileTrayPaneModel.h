#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

class SettingsCore;

// One drop lane's row of the File Tray pane.
struct FileTrayLane {
    Q_GADGET
    QML_VALUE_TYPE(fileTrayLane)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(bool on MEMBER on)

public:
    QString id;
    QString name;
    QString symbol;
    bool on = false;

    friend bool operator==(const FileTrayLane&, const FileTrayLane&) = default;
};

// One choice of a document-target picker: the format's raw value and label.
struct DocumentTargetOption {
    Q_GADGET
    QML_VALUE_TYPE(documentTargetOption)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString value;
    QString title;
};

// What the File Tray pane shows beyond the plain settings: the copy-or-move pickers read from and
// written to their two switches, their footnotes, the lanes with their switches, and whether the
// document pickers apply. Follows every write to the store. Main thread.
class FileTrayPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    // "copy" or "move".
    Q_PROPERTY(QString dropMode READ dropMode NOTIFY changed)
    Q_PROPERTY(QString dropFootnote READ dropFootnote NOTIFY changed)
    // The drop footnote is a warning: the original leaves where it was.
    Q_PROPERTY(bool dropWarns READ dropWarns NOTIFY changed)
    Q_PROPERTY(QString dragOutMode READ dragOutMode NOTIFY changed)
    Q_PROPERTY(QString dragOutFootnote READ dragOutFootnote NOTIFY changed)
    Q_PROPERTY(bool pipelinesEnabled READ pipelinesEnabled NOTIFY changed)
    // FileTrayLane values in declaration order, whatever the stored order.
    Q_PROPERTY(QVariantList lanes READ lanes NOTIFY changed)
    Q_PROPERTY(bool showsDocumentTargets READ showsDocumentTargets NOTIFY changed)
    // DocumentTargetOption values: what a PDF and what any other document may become.
    Q_PROPERTY(QVariantList pdfTargets READ pdfTargets CONSTANT)
    Q_PROPERTY(QVariantList textTargets READ textTargets CONSTANT)

public:
    using PaneModel::PaneModel;

    // Once; the core must outlive the model.
    void attach(SettingsCore& core);

    QString dropMode() const;
    QString dropFootnote() const;
    bool dropWarns() const { return m_moveOnDrop; }
    QString dragOutMode() const;
    QString dragOutFootnote() const;
    bool pipelinesEnabled() const { return m_pipelinesEnabled; }
    QVariantList lanes() const;
    bool showsDocumentTargets() const { return m_showsDocumentTargets; }
    QVariantList pdfTargets() const;
    QVariantList textTargets() const;

    Q_INVOKABLE void pickDropMode(const QString& mode);
    Q_INVOKABLE void pickDragOutMode(const QString& mode);
    Q_INVOKABLE void setPipelinesEnabled(bool on);
    // Turns one lane, by raw value, on or off.
    Q_INVOKABLE void setOn(const QString& lane, bool on);
    // The small label of a format's picker tile: "." and its extension.
    Q_INVOKABLE QString formatChip(const QString& format) const;

signals:
    void changed();

private:
    void attachFrom(PaneFacts& facts) override;
    kit::SettingsStore* store() const;
    void read();

    kit::Subscription m_revision;
    bool m_moveOnDrop = false;
    bool m_copyByDefault = true;
    bool m_pipelinesEnabled = true;
    std::vector<FileTrayLane> m_lanes;
    bool m_showsDocumentTargets = false;
};

} // namespace vumo::app
