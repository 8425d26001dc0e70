#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"

#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoPlatform/process/ChildProcess.h"
#include "VumoPlatform/runtime/QtMilliseconds.h"
#include "VumoPlatform/support/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <utility>

namespace vumo::platform {

namespace {

struct FormatFacts {
    const char* extension;
    // LibreOffice's filter, used both to read and to write the format.
    const char* filter;
    // How every file of the format begins, where LibreOffice's filter does not check it: its RTF
    // filter reads anything, and a picture named .rtf would become an empty document.
    const char* signature;
};

constexpr std::array<FormatFacts, 5> formatFacts{{
    {"docx", "MS Word 2007 XML", nullptr},
    {"doc", "MS Word 97", nullptr},
    {"rtf", "Rich Text Format", R"({\rtf)"},
    {"odt", "writer8", nullptr},
    {"html", "HTML (StarWriter)", nullptr},
}};
static_assert(formatFacts.size() == static_cast<std::size_t>(OfficeFormat::html) + 1);

const FormatFacts& factsOf(OfficeFormat format) {
    return formatFacts.at(static_cast<std::size_t>(format));
}

// Links to untrusted places are not followed (no request for a linked picture) and macros never run.
constexpr char profileSeed[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";

QString errorText(const QByteArray& errorOutput) {
    return QString::fromUtf8(errorOutput).trimmed();
}

} // namespace

LibreOfficeConverter::LibreOfficeConverter(QString profileFolder, std::chrono::milliseconds timeLimit)
    : m_profileFolder(QDir::cleanPath(std::move(profileFolder))), m_timeLimit(timeLimit) {}

OfficeConversion LibreOfficeConverter::convert(const QByteArray& input, OfficeFormat from, OfficeFormat to,
                                               const std::atomic<bool>* stopRequested) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        return {OfficeConversion::Status::unavailable, {}};
    }
    const char* signature = factsOf(from).signature;
    if (signature != nullptr && !input.startsWith(signature)) {
        return {OfficeConversion::Status::failed, {}};
    }
    std::lock_guard guard(m_mutex);
    QLockFile lock(m_profileFolder + QStringLiteral(".lock"));
    // Only a holder that is gone makes a lock stale, however long a conversion takes.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(qtMilliseconds(static_cast<double>(m_timeLimit.count()) / 1000.0))) {
        if (lock.error() == QLockFile::LockFailedError) {
            qCWarning(platformLog) << "Office profile stayed busy in another process:" << m_profileFolder;
            return {OfficeConversion::Status::timedOut, {}};
        }
        qCWarning(platformLog) << "Cannot lock the office profile" << m_profileFolder;
        return {OfficeConversion::Status::failed, {}};
    }
    return run(soffice, input, from, to, stopRequested);
}

bool LibreOfficeConverter::seedProfile() {
    if (m_seeded) {
        return true;
    }
    const QString user = QDir(m_profileFolder).filePath(QStringLiteral("user"));
    if (!ensurePrivateFolder(m_profileFolder) || !QDir().mkpath(user)) {
        qCWarning(platformLog) << "Cannot create the office profile" << m_profileFolder;
        return false;
    }
    // Rewritten rather than trusted: the suite rewrites this file itself and may have been stopped
    // halfway through.
    m_seeded = writeFileAtomically(QDir(user).filePath(QStringLiteral("registrymodifications.xcu")),
                                   QByteArray(profileSeed));
    return m_seeded;
}

OfficeConversion LibreOfficeConverter::run(const QString& soffice, const QByteArray& input, OfficeFormat from,
                                           OfficeFormat to, const std::atomic<bool>* stopRequested) {
    if (!seedProfile()) {
        return {OfficeConversion::Status::failed, {}};
    }
    QTemporaryDir work(QFileInfo(m_profileFolder).dir().filePath(QStringLiteral("office-work-XXXXXX")));
    if (!work.isValid()) {
        qCWarning(platformLog) << "Cannot create an office work folder:" << work.errorString();
        return {OfficeConversion::Status::failed, {}};
    }
    // A fixed name, so that no name of the user's reaches the command line.
    const QString inputPath =
        work.filePath(QStringLiteral("input.") + QLatin1String(factsOf(from).extension));
    QFile inputFile(inputPath);
    if (!inputFile.open(QIODevice::WriteOnly) || inputFile.write(input) != input.size() ||
        !inputFile.flush()) {
        qCWarning(platformLog) << "Cannot write the document to convert:" << inputFile.errorString();
        return {OfficeConversion::Status::failed, {}};
    }
    inputFile.close();

    const QString outFolder = work.filePath(QStringLiteral("out"));
    const QString toExtension = QLatin1String(factsOf(to).extension);
    // The import filter makes a damaged or mislabelled file fail instead of being read as plain text.
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(m_profileFolder).toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--infilter=") + QLatin1String(factsOf(from).filter),
        QStringLiteral("--convert-to"),
        toExtension + QLatin1Char(':') + QLatin1String(factsOf(to).filter),
        QStringLiteral("--outdir"),
        outFolder,
        inputPath,
    };
    ChildProcessOptions options;
    options.stopRequested = stopRequested;
    const ChildProcessResult result = runChildProcess(soffice, arguments, m_timeLimit, options);
    using Ending = ChildProcessResult::Ending;
    switch (result.ending) {
    case Ending::notStarted:
        qCWarning(platformLog) << "Cannot start" << soffice << ':' << result.launchError;
        return {OfficeConversion::Status::unavailable, {}};
    case Ending::timedOut:
        qCWarning(platformLog) << "LibreOffice stopped after its time limit of" << m_timeLimit.count()
                               << "ms";
        // It may have been stopped while rewriting its settings.
        m_seeded = false;
        return {OfficeConversion::Status::timedOut, {}};
    case Ending::crashed:
        // What it left behind may be cut short.
        qCWarning(platformLog) << "LibreOffice crashed:" << errorText(result.errorOutput);
        return {OfficeConversion::Status::failed, {}};
    case Ending::exited:
        break;
    }
    // soffice exits with 0 whether or not it converted anything: only its output tells.
    QFile output(QDir(outFolder).filePath(QStringLiteral("input.") + toExtension));
    if (!output.open(QIODevice::ReadOnly)) {
        qCWarning(platformLog) << "LibreOffice wrote no" << toExtension
                               << "document:" << errorText(result.errorOutput);
        return {OfficeConversion::Status::failed, {}};
    }
    return {OfficeConversion::Status::converted, output.readAll()};
}

} // namespace vumo::platform
