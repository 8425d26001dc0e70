/*
 * Implements the lanes that work on files whatever their content: zipping, unzipping, copying
 * under new names, and putting paths on the clipboard. A run turns its URLs into local paths, does
 * its work through the archiver, a file copy or the clipboard writer, and returns the resulting
 * URLs or a failure. Archives and renamed copies are written through a temporary path handed to a
 * callback, while unpacking fills a folder made beforehand. Unzip and rename share one per-input
 * loop; the other two go over the list themselves.
 */
#include "VumoServices/pipelines/FilePipelines.h"

#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/FileTransfer.h"
#include "VumoServices/pipelines/PipelineSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace vumo::services {

namespace {

// `name`, or, while it is taken, the name the output naming rule gives next ("notes-1.txt").
QString freeName(const QString& name, const QSet<QString>& taken) {
    if (!taken.contains(name)) {
        return name;
    }
    const QString base = PipelineSupport::baseName(name);
    const QString extension = PipelineSupport::pathExtension(name);
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    // Ends because `taken` is finite. With "notes.txt" and "notes-1.txt" both taken, counter 1 is
    // refused and counter 2 gives "notes-2.txt".
    for (int counter = 1;; ++counter) {
        const QString candidate = base + QLatin1Char('-') + QString::number(counter) + suffix;
        if (!taken.contains(candidate)) {
            return candidate;
        }
    }
}

// Divides by 1000.0 rather than 1000 so the milliseconds survive as a fraction of a second.
kit::Date now() {
    return kit::Date::fromSecondsSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

} // namespace

QString ZipPipeline::title() const {
    return QStringLiteral("Zip");
}

QString ZipPipeline::symbol() const {
    return QStringLiteral("doc.zipper");
}

bool ZipPipeline::accepts(const QList<QUrl>& urls) const {
    return !urls.isEmpty();
}

PipelineOutcome ZipPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                 const ProgressReporter& progress) const {
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    progress(0.1, QStringLiteral("Compressing"));
    // Two dragged files of one name would otherwise unpack over each other.
    std::vector<platform::ArchiveMember> members;
    // Names already given inside this archive. Each chosen name must be inserted before the next
    // file is looked at: a/notes.txt and b/notes.txt then become "notes.txt" and "notes-1.txt".
    QSet<QString> taken;
    for (const QUrl& url : urls) {
        const QString path = PipelineSupport::localPath(url);
        const QString name = freeName(PipelineSupport::lastPathComponent(path), taken);
        taken.insert(name);
        members.push_back({path, name});
    }
    const QString base = urls.size() == 1
                             ? PipelineSupport::baseName(PipelineSupport::localPath(urls.front()))
                             : QStringLiteral("Archive");
    // The callback fills the temporary path, and `outputName` goes along because the temporary
    // name would mean nothing to the user. On success the result holds the path of the output,
    // otherwise the failure.
    auto written = PipelineSupport::writeOutput(
        folder, base, QStringLiteral("zip"),
        [&](const QString& temporary, const QString& outputName) -> std::optional<PipelineFailure> {
            if (auto message = m_archiver->zip(members, temporary, outputName)) {
                return PipelineError::toolFailed(*message);
            }
            return std::nullopt;
        });
    if (auto* failure = std::get_if<PipelineFailure>(&written)) {
        return *failure;
    }
    // Reported only once the failure case has returned, so a failed run never announces that it is
    // done.
    progress(1.0, QStringLiteral("Done"));
    return QList<QUrl>{QUrl::fromLocalFile(std::get<QString>(written))};
}

QString UnzipPipeline::title() const {
    return QStringLiteral("Unzip");
}

QString UnzipPipeline::symbol() const {
    return QStringLiteral("arrow.up.bin");
}

bool UnzipPipeline::accepts(const QList<QUrl>& urls) const {
    // `all_of` is true for an empty list, so emptiness is tested first. A single file with another
    // extension withdraws the lane for the whole drag; "A.ZIP" passes because the extension is
    // lowercased.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) {
        return PipelineSupport::pathExtension(url.path()).toLower() == QLatin1String("zip");
    });
}

PipelineOutcome UnzipPipeline::run(const QList<QUrl>& urls, const QString& folder,
                                   const ProgressReporter& progress) const {
    return PipelineSupport::runEachInput(
        urls, progress, [&](const QString& archive, qsizetype) -> std::variant<QString, PipelineFailure> {
            // The variant already has the type the callback returns, so it serves as the answer
            // both ways: the failure when no folder could be made, the folder's path once
            // unpacking succeeds.
            auto made = PipelineSupport::makeOutputFolder(folder, PipelineSupport::baseName(archive),
                                                          QStringLiteral("unzipped"));
            if (std::holds_alternative<PipelineFailure>(made)) {
                return made;
            }
            // A failed unpacking keeps its folder: whatever came out before the failure stays visible.
            if (auto message = m_archiver->unzip(archive, std::get<QString>(made))) {
                return PipelineFailure{PipelineError::toolFailed(*message)};
            }
            return made;
        });
}

// Inside the initializers both names mean the parameters, not the members. An empty function is
// replaced by `now` here, since calling an empty `std::function` in `run` would throw.
RenamePipeline::RenamePipeline(QString pattern, DateProvider dateProvider)
    : pattern(std::move(pattern)), dateProvider(dateProvider ? std::move(dateProvider) : DateProvider(now)) {}

QString RenamePipeline::name(const QUrl& url, int index, kit::Date date) const {
    const QString path = PipelineSupport::localPath(url);
    // Rounds instead of truncating: seconds held as a double can land just under a whole
    // millisecond, and at midnight that would yield the previous day.
    const auto milliseconds = static_cast<qint64>(std::llround(date.secondsSince1970() * 1000.0));
    const QString day =
        QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd"));
    // Works on a copy, so the pattern serves every file. Pattern "{name}-{n}" with beach.jpg at
    // index 0 gives "beach-1". Each replacement scans the text left by the one before, so the
    // order matters.
    QString result = pattern;
    result.replace(QLatin1String("{name}"), PipelineSupport::baseName(path));
    result.replace(QLatin1String("{n}"), QString::number(index + 1));
    result.replace(QLatin1String("{ext}"), PipelineSupport::pathExtension(path));
    result.replace(QLatin1String("{date}"), day);
    return result;
}

QString RenamePipeline::title() const {
    return QStringLiteral("Rename");
}

QString RenamePipeline::symbol() const {
    return QStringLiteral("textformat");
}

bool RenamePipeline::accepts(const QList<QUrl>& urls) const {
    return !urls.isEmpty();
}

PipelineOutcome RenamePipeline::run(const QList<QUrl>& urls, const QString& folder,
                                    const ProgressReporter& progress) const {
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    // One date for the whole run, so files renamed around midnight still share it.
    const kit::Date date = dateProvider();
    // The index reaches `name` as the file's place in the drag, which is what "{n}" counts. The
    // pattern only makes the base name; the input's own extension is passed separately, so a
    // pattern without "{ext}" still keeps it.
    return PipelineSupport::runEachInput(urls, progress, [&](const QString& input, qsizetype index) {
        return PipelineSupport::writeOutput(
            folder, name(urls[index], int(index), date), PipelineSupport::pathExtension(input),
            [&](const QString& temporary, const QString& outputName) -> std::optional<PipelineFailure> {
                // An error code that tests true means the copy failed. Only then is the source
                // probed with `access`, to decide which side to blame.
                if (const auto error =
                        platform::copyItem(platform::encodeFileName(input).toStdString(),
                                           platform::encodeFileName(temporary).toStdString())) {
                    // A source that cannot be read is the read's failure; anything else, a full disk
                    // for one, the write's.
                    if (::access(platform::encodeFileName(input).constData(), R_OK) != 0) {
                        return PipelineError::readFailed(PipelineSupport::lastPathComponent(input));
                    }
                    return PipelineError::writeFailed(outputName, QString::fromStdString(error.message()));
                }
                return std::nullopt;
            });
    });
}

QString CopyPathsPipeline::title() const {
    return QStringLiteral("Copy path");
}

QString CopyPathsPipeline::symbol() const {
    return QStringLiteral("doc.on.clipboard");
}

bool CopyPathsPipeline::accepts(const QList<QUrl>& urls) const {
    return !urls.isEmpty();
}

PipelineOutcome CopyPathsPipeline::run(const QList<QUrl>& urls, const QString&,
                                       const ProgressReporter& progress) const {
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    QStringList paths;
    for (const QUrl& url : urls) {
        // As the system names the file: a name that is not UTF-8 keeps its bytes.
        paths.append(platform::localFilePath(url));
    }
    const QString text = paths.join(QLatin1Char('\n'));
    // Captures the pointer and the text by value because a queued call runs after this function
    // may have returned; a reference to `text` would dangle. The clipboard writer itself must
    // outlive the queued call.
    const auto write = [clipboard = m_clipboard, text] { clipboard->replaceWithText(text); };
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, so the write happens here.
    // On the main thread it is also direct, which puts the text on the clipboard before the run
    // returns.
    if (!application || QThread::currentThread() == application->thread()) {
        write();
    } else {
        // The clipboard belongs to the main thread. The run does not wait for it there: the main
        // thread may itself be waiting for the run to end (at shutdown). What the run reports and
        // its end reach the main thread after the write, in order.
        QMetaObject::invokeMethod(application, write, Qt::QueuedConnection);
    }
    progress(1.0, QStringLiteral("Copied"));
    // An empty list is a success that wrote no file, not a failure.
    return QList<QUrl>{};
}

} // namespace vumo::services
