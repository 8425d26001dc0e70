#pragma once

#include "VumoNotch/desk/tray/PreviewKind.h"
#include "VumoNotch/desk/tray/PreviewLoading.h"
#include "VumoNotch/desk/tray/PreviewPanel.h"
#include "VumoNotch/desk/tray/PreviewSurface.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QHash>
#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

namespace vumo::platform {
class SerialQueue;
}

namespace vumo::app {

// The preview window's list and what it shows of the current entry. Files are read on `worker`;
// an answer for an entry the user has paged away from, or for a window closed since, is dropped.
// The properties are what the window's view binds to. Main thread only.
class TrayPreview final : public QObject, public PreviewPanel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(int count READ count NOTIFY currentChanged)
    Q_PROPERTY(int index READ index NOTIFY currentChanged)
    Q_PROPERTY(QString name READ name NOTIFY currentChanged)
    // "loading" until the worker has answered, then "image", "pdf", "text", "folder", "other" or
    // "placeholder".
    Q_PROPERTY(QString kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY contentChanged)
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(QImage icon READ icon NOTIFY contentChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY contentChanged)
    Q_PROPERTY(QString kindText READ kindText NOTIFY contentChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY contentChanged)

public:
    using Opener = PdfOpener;
    TrayPreview(PreviewSurface& surface, platform::SerialQueue& worker, Opener openPdf,
                QObject* parent = nullptr);
    ~TrayPreview() override;

    void show(const QList<QUrl>& urls, int startIndex) override;

    int count() const { return int(m_urls.size()); }
    int index() const { return m_index; }
    // None outside 0 … count − 1.
    std::optional<QUrl> itemAt(int index) const;

    QString title() const;
    QString name() const;
    QString kind() const;
    QImage picture() const { return m_content.picture; }
    QString text() const { return m_content.text; }
    QImage icon() const { return m_icon; }
    QString sizeText() const { return m_sizeText; }
    QString kindText() const { return m_kindText; }
    int pageCount() const { return int(m_content.pageSizes.size()); }

    // Left and Right page, Space and Escape close; whether the key was taken.
    bool handleKey(int key);
    Q_INVOKABLE void pageBack();
    Q_INVOKABLE void pageForward();
    // Hides the window and lets go of what it showed.
    Q_INVOKABLE void close();

    // A PDF page's height over its width (1 outside the document).
    Q_INVOKABLE double pageAspect(int page) const;
    // A page as drawn so far (null until it is); asks the worker for it at `widthPixels` when it is
    // missing or drawn narrower.
    Q_INVOKABLE QImage pageImage(int page, int widthPixels);
    // The view no longer shows the page: its picture is let go.
    Q_INVOKABLE void releasePage(int page);

signals:
    void currentChanged();
    void contentChanged();
    void pageReady(int page);

private:
    void load();
    void forget();
    void apply(PreviewContent content);

    PreviewSurface& m_surface;
    platform::SerialQueue& m_worker;
    Opener m_openPdf;
    QList<QUrl> m_urls;
    int m_index = 0;
    bool m_loading = false;
    // Counts every change of what is shown; an answer carries the count it was asked under.
    quint64 m_generation = 0;
    // The same count for the worker, so it skips work nobody waits for any more.
    std::shared_ptr<std::atomic<quint64>> m_current = std::make_shared<std::atomic<quint64>>(0);
    PreviewContent m_content;
    QImage m_icon;
    QString m_sizeText;
    QString m_kindText;
    QHash<int, QImage> m_pages;
    QHash<int, int> m_pagesAsked;
    platform::LifetimeGuard m_guard;
};

} // namespace vumo::app
