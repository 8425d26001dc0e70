#include "VumoServices/clipboard/ClipboardService.h"

#include "VumoServices/support/Logging.h"

#include "VumoPlatform/pasteboard/GeneralPasteboard.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoPlatform/workspace/FrontmostApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <filesystem>

namespace vumo::services {

namespace {

constexpr QFile::Permissions ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerFile = QFile::ReadOwner | QFile::WriteOwner;

QString uuidText(const kit::Uuid& id) {
    return QString::fromStdString(id.toString());
}

// A plain file, not a link to one elsewhere.
bool isRegularFile(const QString& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path.toStdString(), error));
}

bool isImageEntry(const Clip& clip) {
    return clip.kind == Clip::Kind::image && clip.storedPath;
}

} // namespace

ClipboardService::ClipboardService(platform::GeneralPasteboard& pasteboard,
                                   platform::FrontmostApplication& frontmost, const kit::ClockSource& clock,
                                   platform::SerialQueue& imageQueue, const QString& folder)
    : m_pasteboard(pasteboard), m_frontmost(frontmost), m_clock(clock),
      m_mediaFolder(QDir::cleanPath(folder + QStringLiteral("/Clipboard"))),
      m_store(QDir::cleanPath(folder + QStringLiteral("/clipboard.json"))),
      m_lastChangeCount(pasteboard.changeCount()), m_imageQueue(imageQueue) {
    if (QDir().mkpath(m_mediaFolder)) {
        QFile::setPermissions(m_mediaFolder, ownerFolder);
    }
    if (auto clips = m_store.read<Clip>(&Clip::fromJson)) {
        m_clips = std::move(*clips);
    }
    deleteUnreferencedImages();
}

void ClipboardService::setMaxItems(int maxItems) {
    m_maxItems = std::max(maxItems, 0);
}

void ClipboardService::poll() {
    // Copies made meanwhile are looked at once the copy being read, or its picture, is in: the newest of
    // them is recorded.
    if (m_reading || m_storingImage) {
        return;
    }
    const long count = m_pasteboard.changeCount();
    if (count == m_lastChangeCount) {
        return;
    }
    m_lastChangeCount = count;
    // Who copied and when are the facts of the moment the change was seen, not of when the owner
    // answered.
    Clip clip;
    clip.id = kit::Uuid::random();
    clip.copiedAt = m_clock.now();
    clip.sourceApp = m_frontmost.applicationId();
    const platform::GeneralPasteboard::Reading reading{
        .skipTypes = {concealedTypes.begin(), concealedTypes.end()},
        .textBytes = longestText,
        .imageSize = QSize(largestImageSide, largestImageSide),
        .dataBytes = largestImageData,
    };
    m_reading = true;
    m_pasteboard.readCopy(reading, [this, alive = m_guard.handle(),
                                    clip = std::move(clip)](platform::GeneralPasteboard::Copy copy) mutable {
        if (!alive.isAlive()) {
            return;
        }
        m_reading = false;
        if (auto read = classify(std::move(clip), std::move(copy))) {
            record(std::move(*read));
        }
    });
}

bool ClipboardService::isConcealed(const QStringList& types) {
    return std::any_of(concealedTypes.begin(), concealedTypes.end(),
                       [&](const char* type) { return types.contains(QLatin1String(type)); });
}

std::optional<Clip> ClipboardService::classify(Clip clip, platform::GeneralPasteboard::Copy copy) {
    if (isConcealed(copy.types)) {
        return std::nullopt;
    }
    if (!copy.files.isEmpty()) {
        const QString path = QDir::cleanPath(copy.files.first());
        clip.kind = Clip::Kind::file;
        clip.text = QFileInfo(path).fileName();
        clip.storedPath = path;
        return clip;
    }
    if (copy.text && !copy.text->trimmed().isEmpty()) {
        const bool link = copy.text->startsWith(QLatin1String("http://")) ||
                          copy.text->startsWith(QLatin1String("https://"));
        clip.kind = link ? Clip::Kind::url : Clip::Kind::text;
        clip.text = std::move(*copy.text);
        return clip;
    }
    if (copy.image) {
        clip.kind = Clip::Kind::image;
        clip.text = QStringLiteral("Image");
        storeImage(std::move(clip), std::move(*copy.image));
    }
    return std::nullopt;
}

namespace {

// Writes the picture as a new PNG file in `folder`, readable by the user alone; none on failure.
std::optional<QString> writePng(const QImage& image, const QString& folder) {
    const QString path = folder + QLatin1Char('/') + uuidText(kit::Uuid::random()) + QStringLiteral(".png");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerFile)) {
        qCWarning(servicesLog) << "Cannot store the copied picture in" << folder << file.errorString();
        return std::nullopt;
    }
    // Encoded straight into the file: a photograph's PNG is tens of megabytes, not worth holding too.
    if (!image.save(&file, "PNG") || !file.flush()) {
        qCWarning(servicesLog) << "Cannot store the copied picture in" << folder << file.errorString();
        file.close();
        file.remove();
        return std::nullopt;
    }
    return path;
}

} // namespace

void ClipboardService::storeImage(Clip clip, QImage image) {
    m_storingImage = true;
    // A service gone meanwhile records nothing; its file is then one the history does not name, and
    // the next start deletes it.
    m_imageQueue.async([image = std::move(image), folder = m_mediaFolder, handle = m_guard.handle(),
                        clip = std::move(clip), this]() mutable {
        auto path = writePng(image, folder);
        handle.postToMain([this, clip = std::move(clip), path = std::move(path)]() mutable {
            m_storingImage = false;
            if (path) {
                clip.storedPath = std::move(path);
                record(std::move(clip));
            }
        });
    });
}

void ClipboardService::record(Clip clip) {
    std::erase_if(m_clips, [&](const Clip& old) {
        if (old.kind != clip.kind || old.text != clip.text) {
            return false;
        }
        // Every image has the same text, so the older image goes with its file.
        if (old.storedPath != clip.storedPath) {
            m_leaving.push_back(old);
        }
        return true;
    });
    m_clips.insert(m_clips.begin(), std::move(clip));
    evict();
    changed();
}

void ClipboardService::evict() {
    const auto capacity = static_cast<std::size_t>(m_maxItems);
    if (m_clips.size() <= capacity) {
        return;
    }
    m_leaving.insert(m_leaving.end(), m_clips.begin() + static_cast<std::ptrdiff_t>(capacity), m_clips.end());
    m_clips.resize(capacity);
}

void ClipboardService::remove(const Clip& clip) {
    m_leaving.push_back(clip);
    std::erase_if(m_clips, [&](const Clip& listed) { return listed.id == clip.id; });
    changed();
}

void ClipboardService::clear() {
    m_leaving.insert(m_leaving.end(), m_clips.begin(), m_clips.end());
    m_clips.clear();
    changed();
}

void ClipboardService::restore(const Clip& clip) {
    switch (clip.kind) {
    case Clip::Kind::text:
    case Clip::Kind::url:
        m_pasteboard.writeText(clip.text);
        wroteOwnCopy();
        break;
    case Clip::Kind::image:
        // The stored file is the picture's PNG, full size: its bytes go on the clipboard as they are,
        // read on the image queue. Only the folder's own files are read, whatever a stored path says.
        if (isImageEntry(clip) && isOwnImage(*clip.storedPath)) {
            m_imageQueue.async([path = QDir::cleanPath(*clip.storedPath), handle = m_guard.handle(), this] {
                QFile file(path);
                QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                handle.postToMain([this, png = std::move(png)] {
                    if (!png.isEmpty()) {
                        m_pasteboard.writePng(png);
                        wroteOwnCopy();
                    }
                });
            });
        }
        break;
    case Clip::Kind::file:
        if (clip.storedPath) {
            m_pasteboard.writeFiles({*clip.storedPath});
            wroteOwnCopy();
        }
        break;
    }
}

void ClipboardService::wroteOwnCopy() {
    // Every change up to our write is passed over: none of them holds anything but what we wrote.
    m_lastChangeCount = m_pasteboard.changeCount();
}

void ClipboardService::forgetOnDisk() {
    QFile::remove(m_store.path());
}

void ClipboardService::deleteImages() {
    // A picture still being written would land after the deletion, and one written but not yet listed
    // is named by no entry: the queue finishes first, then every picture of the folder goes.
    m_imageQueue.sync([] {});
    deleteOwnImagesExcept({});
}

void ClipboardService::changed() {
    // When the history could not be written, the pictures stay: the history on disk may still name
    // them, and the next start deletes those it does not.
    if (save()) {
        for (const Clip& clip : m_leaving) {
            deleteImage(clip);
        }
    }
    m_leaving.clear();
    if (m_onChange) {
        m_onChange(m_clips);
    }
}

bool ClipboardService::save() {
    if (!m_persists) {
        return true;
    }
    // The new file keeps the old one's permissions, so they are set before it is written.
    QFile file(m_store.path());
    if (file.exists()) {
        file.setPermissions(ownerFile);
    } else if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerFile)) {
        return false;
    }
    file.close();
    std::vector<platform::JsonRecord> array;
    for (const Clip& clip : m_clips) {
        array.push_back(clip.toJson());
    }
    return m_store.write(array);
}

bool ClipboardService::isOwnImage(const QString& path) const {
    const QFileInfo info(QDir::cleanPath(path));
    const QString name = info.fileName();
    return info.isAbsolute() && info.path() == m_mediaFolder && name.size() == 36 + 4 &&
           name.endsWith(QLatin1String(".png")) && kit::Uuid::fromString(name.left(36).toStdString()) &&
           isRegularFile(info.filePath());
}

void ClipboardService::deleteImage(const Clip& clip) {
    if (isImageEntry(clip) && isOwnImage(*clip.storedPath)) {
        QFile::remove(QDir::cleanPath(*clip.storedPath));
    }
}

void ClipboardService::deleteUnreferencedImages() {
    QStringList referenced;
    for (const Clip& clip : m_clips) {
        if (isImageEntry(clip)) {
            referenced.append(QDir::cleanPath(*clip.storedPath));
        }
    }
    deleteOwnImagesExcept(referenced);
}

void ClipboardService::deleteOwnImagesExcept(const QStringList& referenced) {
    const QDir folder(m_mediaFolder);
    for (const QString& name :
         folder.entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = m_mediaFolder + QLatin1Char('/') + name;
        if (!referenced.contains(path) && isOwnImage(path)) {
            QFile::remove(path);
        }
    }
}

} // namespace vumo::services
