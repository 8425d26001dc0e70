/*
 * Shows one entry of a list of URLs at a time and reads its content on a worker queue. Each load
 * and each close raises a generation number; a job carries the number it was started under, and
 * its answer is applied only while that number is current. Further PDF pages are drawn by jobs of
 * their own when the view asks for them, under the same rule. Signals tell the view that the list
 * position, the content or a single page has changed.
 */
#include "VumoNotch/desk/tray/TrayPreview.h"

#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoPlatform/workspace/IconThemes.h"
#include "VumoServices/tray/TrayItem.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace vumo::app {
namespace {

// The icon of a file the window cannot show, in device pixels.
constexpr int iconPixels = 256;

QString kindName(PreviewKind kind) {
    switch (kind) {
    case PreviewKind::image:
        return QStringLiteral("image");
    case PreviewKind::pdf:
        return QStringLiteral("pdf");
    case PreviewKind::text:
        return QStringLiteral("text");
    case PreviewKind::folder:
        return QStringLiteral("folder");
    case PreviewKind::other:
        return QStringLiteral("other");
    case PreviewKind::placeholder:
        break;
    }
    return QStringLiteral("placeholder");
}

} // namespace

TrayPreview::TrayPreview(PreviewSurface& surface, platform::SerialQueue& worker, Opener openPdf,
                         QObject* parent)
    : QObject(parent), m_surface(surface), m_worker(worker), m_openPdf(openPdf) {}

TrayPreview::~TrayPreview() {
    // No job carries generation 0, since forget() counts up before load() queues one. Storing it
    // makes the jobs still queued stop at their first check.
    m_current->store(0);
}

void TrayPreview::show(const QList<QUrl>& urls, int startIndex) {
    if (urls.isEmpty()) {
        return;
    }
    const bool wasShown = m_surface.isShown();
    m_urls = urls;
    // With three URLs, a start index of 7 becomes 2 and -1 becomes 0. The empty list has to be
    // turned away first, as its upper bound would be -1, below the lower one.
    m_index = std::clamp(startIndex, 0, int(urls.size()) - 1);
    load();
    emit currentChanged();
    if (!wasShown) {
        m_surface.bringForward();
    }
}

std::optional<QUrl> TrayPreview::itemAt(int index) const {
    if (index < 0 || index >= m_urls.size()) {
        return std::nullopt;
    }
    return m_urls.at(index);
}

QString TrayPreview::name() const {
    const std::optional<QUrl> url = itemAt(m_index);
    if (!url) {
        return {};
    }
    const QString file = url->isLocalFile() ? QFileInfo(url->toLocalFile()).fileName() : url->fileName();
    // A path that ends in a slash has no file name, so the whole location is shown instead.
    return file.isEmpty() ? url->toDisplayString(QUrl::PreferLocalFile) : file;
}

QString TrayPreview::title() const {
    if (m_urls.size() < 2) {
        return name();
    }
    // The index counts from zero: index 1 in a list of three reads as 2 of 3.
    return QStringLiteral("%1 (%2 of %3)").arg(name()).arg(m_index + 1).arg(m_urls.size());
}

QString TrayPreview::kind() const {
    return m_loading ? QStringLiteral("loading") : kindName(m_content.kind);
}

bool TrayPreview::handleKey(int key) {
    switch (key) {
    case Qt::Key_Left:
        pageBack();
        return true;
    case Qt::Key_Right:
        pageForward();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void TrayPreview::pageBack() {
    if (m_index > 0) {
        --m_index;
        load();
        emit currentChanged();
    }
}

void TrayPreview::pageForward() {
    if (m_index + 1 < m_urls.size()) {
        ++m_index;
        load();
        emit currentChanged();
    }
}

void TrayPreview::close() {
    m_surface.hide();
    forget();
    m_loading = false;
    emit contentChanged();
}

void TrayPreview::forget() {
    // Both copies of the count move together: the plain member is compared on the main thread, the
    // atomic one on the worker.
    m_current->store(++m_generation);
    m_content = PreviewContent();
    m_icon = QImage();
    m_sizeText.clear();
    m_kindText.clear();
    m_pages.clear();
    m_pagesAsked.clear();
}

void TrayPreview::load() {
    forget();
    m_loading = true;
    emit contentChanged();
    const std::optional<QUrl> url = itemAt(m_index);
    // An entry that is not a local file still goes to the worker, with an empty path.
    const QString path = url && url->isLocalFile() ? url->toLocalFile() : QString();
    const QSize box = m_surface.pictureBox();
    // The job gets copies of what it reads on the worker; `this` is touched only in the part
    // posted back to the main thread.
    m_worker.async([current = m_current, generation = m_generation, path, box, openPdf = m_openPdf,
                    back = m_guard.handle(), this]() mutable {
        // When the user pages quickly through ten entries, jobs for those already passed stop here
        // without reading their files.
        if (current->load() != generation) {
            return;
        }
        auto content = std::make_shared<PreviewContent>(loadPreview(path, box, openPdf));
        back.postToMain([this, generation, content] {
            // Compared again, because the user may have paged on while the file was being read.
            if (generation == m_generation) {
                apply(std::move(*content));
            }
        });
    });
}

void TrayPreview::apply(PreviewContent content) {
    m_loading = false;
    m_content = std::move(content);
    const QMimeDatabase types;
    switch (m_content.kind) {
    case PreviewKind::folder: {
        // A temporary item, filled with just what is known here, lends its subtitle as the size
        // line.
        services::TrayItem folder;
        folder.isDirectory = true;
        folder.childCount = m_content.childCount;
        m_sizeText = folder.subtitle();
        m_kindText = types.mimeTypeForName(m_content.mimeType).comment();
        break;
    }
    case PreviewKind::other: {
        services::TrayItem file;
        file.byteSize = m_content.byteSize;
        m_sizeText = file.subtitle();
        m_kindText = types.mimeTypeForName(m_content.mimeType).comment();
        m_icon = platform::typeIcon(m_content.mimeType, iconPixels);
        break;
    }
    case PreviewKind::pdf:
        if (!m_content.picture.isNull()) {
            // The picture that came with the content serves as page 0. With its width recorded,
            // say 600, a request for 500 is answered from it and one for 800 draws the page anew.
            m_pages.insert(0, m_content.picture);
            m_pagesAsked.insert(0, m_content.picture.width());
        }
        break;
    default:
        break;
    }
    emit contentChanged();
}

double TrayPreview::pageAspect(int page) const {
    if (page < 0 || page >= pageCount()) {
        return 1.0;
    }
    const QSizeF size = m_content.pageSizes.at(std::size_t(page));
    // A page 200 wide and 300 high gives 1.5; a page without a proper size gives 1 instead of a
    // division by zero.
    return size.width() > 0 && size.height() > 0 ? size.height() / size.width() : 1.0;
}

QImage TrayPreview::pageImage(int page, int widthPixels) {
    if (!m_content.pdf || page < 0 || page >= pageCount() || widthPixels < 1) {
        return {};
    }
    // A page not asked for yet counts as width 0, so its first request goes out. The width is
    // recorded when asking, not when the picture arrives, so repeated calls queue no second job.
    // Until a wider picture is ready, the narrower one is returned.
    if (m_pagesAsked.value(page) < widthPixels) {
        m_pagesAsked.insert(page, widthPixels);
        m_worker.async([current = m_current, generation = m_generation, pdf = m_content.pdf, page,
                        widthPixels, back = m_guard.handle(), this] {
            if (current->load() != generation) {
                return;
            }
            std::optional<QImage> picture = pdf->renderPage(page, widthPixels);
            // The width stays recorded after a failed drawing, so the page is tried again only
            // when asked for wider or after a release.
            if (!picture) {
                return;
            }
            back.postToMain([this, generation, page, widthPixels, picture = std::move(*picture)] {
                // Let go of since (scrolled away) or asked again wider: this one is not wanted.
                if (generation == m_generation && m_pagesAsked.value(page) == widthPixels) {
                    m_pages.insert(page, picture);
                    emit pageReady(page);
                }
            });
        });
    }
    return m_pages.value(page);
}

void TrayPreview::releasePage(int page) {
    m_pages.remove(page);
    // Without the recorded width, the page is drawn again the next time it is asked for.
    m_pagesAsked.remove(page);
}

} // namespace vumo::app
