/*
 * Holds the steps file actions share: taking file names apart, running a child tool and putting
 * output under a free name. An output name is claimed by an operation that fails when the name is
 * taken, and a loop then looks for another, so runs into the same folder do not overwrite each
 * other. Failures come back as values, and a stop noticed while going through the inputs is
 * reported as a cancelled operation after the finished outputs are removed.
 */
#include "VumoServices/pipelines/PipelineSupport.h"

#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/files/FileTransfer.h"
#include "VumoPlatform/process/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>

#include <cerrno>

#include <sys/stat.h>

namespace vumo::services::PipelineSupport {

namespace {

// Where a file name's extension starts: its last dot, unless that dot begins the name.
qsizetype extensionDot(const QString& name) {
    // "a.tar.gz" gives 5; ".profile" gives -1, since its dot is at 0.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

// A hidden name in the output folder that no other run picks, for the output while it is written.
QString temporaryPath(const QString& folder) {
    // Lies in the output folder itself, so the later move is a rename within one folder and copies
    // no data between disks.
    return folder + QStringLiteral("/.vumo-") + QUuid::createUuid().toString(QUuid::Id128) +
           QStringLiteral(".part");
}

std::optional<PipelineFailure> ensureFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(platform::encodeFileName(folder).toStdString(), error);
    if (error) {
        return PipelineFailure{error};
    }
    return std::nullopt;
}

void removeEntry(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove_all(platform::encodeFileName(path).toStdString(), ignored);
}

} // namespace

PipelineFailure stoppedFailure() {
    return std::make_error_code(std::errc::operation_canceled);
}

QString lastPathComponent(const QString& path) {
    // QFileInfo gives an empty name for a path ending in a slash; localPath strips that slash
    // first.
    return platform::textFileName(QFileInfo(path).fileName());
}

QString uniqueURL(const QString& folder, const QString& name, const QString& extension) {
    return platform::freeNumberedPath(folder, name.isEmpty() ? QStringLiteral("file") : name,
                                      QLatin1Char('.') + extension);
}

QString baseName(const QString& path) {
    const QString name = lastPathComponent(path);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString pathExtension(const QString& path) {
    const QString name = lastPathComponent(path);
    const qsizetype dot = extensionDot(name);
    // "photo." has a dot but nothing after it, so it gives an empty extension just as "photo"
    // does.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

const std::set<platform::ImageType>& imageTypes() {
    static const std::set<platform::ImageType> types(platform::allImageTypes.begin(),
                                                     platform::allImageTypes.end());
    return types;
}

bool isImage(const QUrl& url) {
    // Judged by the name alone; the file is not opened.
    const QString extension = pathExtension(url.path());
    if (extension.isEmpty()) {
        return false;
    }
    const auto type = platform::imageTypeForExtension(extension);
    return type && imageTypes().contains(*type);
}

std::optional<PipelineError> shell(const QString& executable, const QStringList& arguments,
                                   std::optional<std::chrono::milliseconds> timeLimit) {
    using Ending = platform::ChildProcessResult::Ending;
    const auto result = platform::runChildProcess(executable, arguments, timeLimit);
    switch (result.ending) {
    case Ending::notStarted:
        return PipelineError::toolFailed(result.launchError);
    case Ending::exited:
        if (result.exitStatus == 0) {
            return std::nullopt;
        }
        // A non-zero exit, a crash and a passed time limit all go on to the tool's own error text,
        // which is preferred to the general wording.
        break;
    case Ending::timedOut:
    case Ending::crashed:
        break;
    }
    const QString said = QString::fromUtf8(result.errorOutput).trimmed();
    if (!said.isEmpty()) {
        return PipelineError::toolFailed(said);
    }
    if (result.ending == Ending::timedOut) {
        return PipelineError::toolFailed(QStringLiteral("Timed out"));
    }
    return PipelineError::toolFailed(QStringLiteral("Exited with ") + QString::number(result.exitStatus));
}

std::variant<QString, PipelineFailure> writeOutput(const QString& folder, const QString& name,
                                                   const QString& extension, const OutputWriter& write) {
    if (auto failure = ensureFolder(folder)) {
        return *failure;
    }
    const QString temporary = temporaryPath(folder);
    // The name passed along is only the one free at this moment; the final name is looked up again
    // once the write has ended.
    if (auto failure = write(temporary, lastPathComponent(uniqueURL(folder, name, extension)))) {
        removeEntry(temporary);
        return *failure;
    }
    for (;;) {
        const QString candidate = uniqueURL(folder, name, extension);
        const std::error_code error =
            platform::renameWithoutReplacing(platform::encodeFileName(temporary).toStdString(),
                                             platform::encodeFileName(candidate).toStdString());
        if (!error) {
            return candidate;
        }
        // Another round helps only when the name was taken; a different error ends the loop and
        // drops the temporary.
        if (error != std::errc::file_exists) {
            removeEntry(temporary);
            return PipelineFailure{PipelineError::writeFailed(lastPathComponent(candidate),
                                                              QString::fromStdString(error.message()))};
        }
        // Another writer took the name between the look and the move: the next number is free.
    }
}

std::variant<QString, PipelineFailure> makeOutputFolder(const QString& folder, const QString& name,
                                                        const QString& extension) {
    if (auto failure = ensureFolder(folder)) {
        return *failure;
    }
    for (;;) {
        const QString candidate = uniqueURL(folder, name, extension);
        // mkdir tests and takes the name in one step, so of two runs with the same candidate one
        // gets EEXIST and looks again.
        if (::mkdir(platform::encodeFileName(candidate).constData(), 0777) == 0) {
            return candidate;
        }
        if (errno != EEXIST) {
            return PipelineFailure{std::error_code(errno, std::generic_category())};
        }
    }
}

QString localPath(const QUrl& url) {
    return platform::localFilePath(url.adjusted(QUrl::StripTrailingSlash));
}

PipelineOutcome runEachInput(const QList<QUrl>& urls, const ProgressReporter& progress,
                             const InputStep& produce) {
    if (urls.isEmpty()) {
        return PipelineError::noInput();
    }
    QList<QUrl> produced;
    // Finished outputs are deleted before the failure is returned, because a failure carries no
    // list by which the caller could delete them.
    const auto stopped = [&] {
        for (const QUrl& output : std::as_const(produced)) {
            removeEntry(platform::localFilePath(output));
        }
        return stoppedFailure();
    };
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (progress.stopped()) {
            return stopped();
        }
        const QString input = localPath(urls[i]);
        // Counts the inputs finished, not the one starting: for four inputs the reports are 0,
        // 0.25, 0.5 and 0.75.
        progress(double(i) / double(urls.size()), lastPathComponent(input));
        auto output = produce(input, i);
        if (auto* failure = std::get_if<PipelineFailure>(&output)) {
            // A step cut off by a stop may report an error of its own; the stop takes precedence,
            // so the earlier outputs go too. After an ordinary failure they stay on disk.
            if (progress.stopped()) {
                return stopped();
            }
            return *failure;
        }
        produced.append(QUrl::fromLocalFile(std::get<QString>(output)));
    }
    // A stop that comes during the last input is not noticed here if that input succeeds;
    // PipelineRunner then deletes the returned files.
    progress(1.0, QStringLiteral("Done"));
    return produced;
}

} // namespace vumo::services::PipelineSupport
