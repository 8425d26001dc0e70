#pragma once

#include "VumoNotch/views/DropLanesContent.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace vumo::app {

class NotchViewModel;

// The lanes of a drag over the notch as QML binds to them, following the model's lanes, hovered lane
// and dragged files. When the drag ends it keeps the last lanes, so that they fade out as they were.
// Each property notifies only when its value changed.
class DropLanesPresenter : public QObject {
    Q_OBJECT
    // DropLaneCell values, left to right.
    Q_PROPERTY(QVariantList lanes READ lanes NOTIFY lanesChanged)
    Q_PROPERTY(bool roomy READ roomy NOTIFY roomyChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)

public:
    // `model` must outlive the presenter.
    explicit DropLanesPresenter(NotchViewModel& model, QObject* parent = nullptr);

    const DropLanesContent& content() const { return m_content; }

    QVariantList lanes() const;
    bool roomy() const { return m_content.roomy; }
    QString caption() const { return m_content.caption; }

signals:
    void lanesChanged();
    void roomyChanged();
    void captionChanged();

private:
    void refresh();

    NotchViewModel& m_model;
    DropLanesContent m_content;
    // The drag's items as last counted, and how many of them are folders.
    QList<QUrl> m_countedURLs;
    qsizetype m_folderCount = 0;
};

} // namespace vumo::app
