#pragma once

#include "VumoNotch/desk/RudaContent.h"
#include "VumoNotch/desk/RudaWidgets.h"
#include "VumoNotch/desk/tray/PipelineBannerContent.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

namespace vumo::app {

class DrawerActions;
class NotchViewModel;
class RudaHub;

// The open drawer as QML binds to it: the tab, the header's zones, the Desk row's cells, the Tray
// badge and the pipeline banner, kept up to date as the model, its layout, its Tray and the pipeline
// runner change; the buttons' actions go to DrawerActions. While the drawer is not open it keeps
// what it showed last, so that a closing drawer fades out as it was. Each property notifies only
// when its value changed.
class RudaPresenter : public QObject {
    Q_OBJECT
    // "ruda" (the Desk) or "tray".
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(double headerHeight READ headerHeight NOTIFY headerHeightChanged)
    Q_PROPERTY(double sideZoneWidth READ sideZoneWidth NOTIFY sideZoneWidthChanged)
    Q_PROPERTY(double notchWidth READ notchWidth NOTIFY notchWidthChanged)
    Q_PROPERTY(double inset READ inset CONSTANT)
    // RudaCell values, left to right.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY cellsChanged)
    Q_PROPERTY(bool badgeVisible READ badgeVisible NOTIFY badgeVisibleChanged)
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY trayAvailableChanged)
    Q_PROPERTY(vumo::app::PipelineBannerContent banner READ banner NOTIFY bannerChanged)
    // The Desk widgets' presenters and views; null when the drawer has none.
    Q_PROPERTY(QObject* widgets READ widgets CONSTANT)

public:
    // `model`, `actions` and `hub` must outlive the presenter; without a hub there is no Tray.
    RudaPresenter(NotchViewModel& model, DrawerActions& actions, RudaHub* hub = nullptr,
                  std::unique_ptr<RudaWidgets> widgets = nullptr, QObject* parent = nullptr);

    const RudaContent& content() const { return m_content; }

    QString tab() const;
    double headerHeight() const { return m_content.headerHeight; }
    double sideZoneWidth() const { return m_content.sideZoneWidth; }
    double notchWidth() const { return m_content.notchWidth; }
    double inset() const { return m_content.inset; }
    QVariantList cells() const;
    bool empty() const { return m_content.cells.empty(); }
    bool badgeVisible() const { return m_content.badgeVisible; }
    bool trayAvailable() const { return m_content.trayAvailable; }
    const PipelineBannerContent& banner() const { return m_banner; }
    QObject* widgets() const { return m_widgets.get(); }

    Q_INVOKABLE void selectTab(const QString& tab);
    Q_INVOKABLE void close();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void undoPipeline();
    Q_INVOKABLE void pasteIntoTray();

signals:
    void tabChanged();
    void headerHeightChanged();
    void sideZoneWidthChanged();
    void notchWidthChanged();
    void cellsChanged();
    void badgeVisibleChanged();
    void trayAvailableChanged();
    void bannerChanged();

private:
    void refresh();
    void refreshBanner();

    NotchViewModel& m_model;
    DrawerActions& m_actions;
    RudaHub* m_hub;
    RudaContent m_content;
    PipelineBannerContent m_banner;
    bool m_refreshed = false;
    std::unique_ptr<RudaWidgets> m_widgets;
};

} // namespace vumo::app
