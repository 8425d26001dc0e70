#pragma once

#include "VumoPlatform/images/ImageType.h"
#include "VumoServices/pipelines/DropPipeline.h"
#include "VumoServices/pipelines/PipelineError.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <variant>

namespace vumo::services::PipelineSupport {

// How a run that was told to stop ends.
PipelineFailure stoppedFailure();

// The path of a new file in `folder`: base name, a dot and the extension ("file" for an empty base;
// the dot is written even for an empty extension). While anything exists at that path (a file, a
// folder, a link), the base takes "-1", "-2", … Nothing is created or reserved: the caller writes it.
QString uniqueURL(const QString& folder, const QString& name, const QString& extension);

// A file's name: its last path component, as text (bytes that are not UTF-8 as U+FFFD), so outputs
// named after it and messages are text.
QString lastPathComponent(const QString& path);
// A file's last path component without its extension, and its extension (empty when it has none;
// a leading dot alone starts a name, not an extension).
QString baseName(const QString& path);
QString pathExtension(const QString& path);

// The eight picture types the image actions work on.
const std::set<platform::ImageType>& imageTypes();
// Whether the URL names a picture of those types, by its extension in any letter case; the file is
// never read.
bool isImage(const QUrl& url);

// Runs an outside tool with its arguments as they are. Its standard error, trimmed, is the message
// when it fails, or "Exited with <status>" when it said nothing; a tool that cannot be started fails
// with the reason. Blocks until the tool exits, or until the time limit stops it.
std::optional<PipelineError> shell(const QString& executable, const QStringList& arguments,
                                   std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

// Writes one output of a run without ever replacing anything: `write` fills a temporary path in
// `folder` (created when missing), which then takes the first free name by uniqueURL(), moving on to
// the next number when a name was taken meanwhile. `write` also gets the name the output is meant to
// have, for its error texts. When `write` fails its partial file is removed. Gives the final path.
using OutputWriter =
    std::function<std::optional<PipelineFailure>(const QString& temporaryPath, const QString& outputName)>;
std::variant<QString, PipelineFailure> writeOutput(const QString& folder, const QString& name,
                                                   const QString& extension, const OutputWriter& write);

// Makes a new empty folder named by uniqueURL() in `folder` (created when missing), never taking a
// name that exists. Gives its path.
std::variant<QString, PipelineFailure> makeOutputFolder(const QString& folder, const QString& name,
                                                        const QString& extension);

// The local path a dragged URL names; a folder's trailing slash is dropped, so its name is its last
// component.
QString localPath(const QUrl& url);

// The run of an action that makes one output per input: an empty list fails with noInput; before
// input i of n it reports i ÷ n with the input's name; `produce` makes that input's output and gives
// its path; the first failure ends the run, keeping what was made before it; at the end it reports 1
// with "Done" and gives the outputs in input order. A run told to stop ends before its next input, or
// when its step fails, with nothing it made kept.
using InputStep =
    std::function<std::variant<QString, PipelineFailure>(const QString& input, qsizetype index)>;
PipelineOutcome runEachInput(const QList<QUrl>& urls, const ProgressReporter& progress,
                             const InputStep& produce);

} // namespace vumo::services::PipelineSupport
