// Runs one file action of the standard registry on the files given, on the real backends, and prints
// the seconds it took; "decode" only decodes each picture as a page would. For the figure script.
// Usage: vumo-pipeline-run <action raw value[:document text target] | decode> <output folder> <files...>
// ("documentConvert:rtf" converts documents to RTF rather than to PDF).
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "VumoPlatform/pasteboard/ClipboardWriter.h"
#include "VumoServices/pipelines/PipelineRegistry.h"
#include "VumoServices/pipelines/SystemDocumentWorker.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

namespace {

// Copy paths is not measured; its clipboard goes nowhere.
class NoClipboard final : public vumo::platform::ClipboardWriter {
public:
    // Discards the text, so the desktop's real clipboard is left alone.
    void replaceWithText(const QString&) override {}
};

// Writes to stderr, which leaves stdout for the seconds alone, and returns 1 so that main can
// report and exit in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "vumo-pipeline-run: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. With it the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        return fail("usage: vumo-pipeline-run <action | decode> <output folder> <files...>");
    }
    // Splits at the first colon: "documentConvert:rtf" gives the action "documentConvert" here and
    // the target "rtf" below. Without a colon the second part is empty.
    const QString action = arguments.at(1).section(QLatin1Char(':'), 0, 0);
    const auto textTarget = vumo::kit::fromRawValue<vumo::kit::DocumentFormat>(
        arguments.at(1).section(QLatin1Char(':'), 1).toStdString());
    const QString folder = arguments.at(2);
    QList<QUrl> urls;
    // The files start at index 3, after program, action and folder; the size check above ensures
    // there is at least one.
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        urls.append(QUrl::fromLocalFile(arguments.at(i)));
    }

    vumo::platform::ModuleImageCodec images;
    vumo::platform::ModuleArchiver archives;
    NoClipboard clipboard;
    // Declared before the converter, so it is destroyed after it: the profile folder inside exists
    // for as long as the converter does.
    QTemporaryDir office;
    vumo::platform::LibreOfficeConverter converter(office.filePath(QStringLiteral("profile")));
    vumo::platform::ModulePdfTextReader pdfText;
    vumo::services::SystemDocumentWorker documents(converter, pdfText);
    vumo::platform::LocalePaperSource paper;
    // Constructing the backends is left out of the time, but for an action, building the registry
    // and finding the pipeline are counted.
    const auto started = std::chrono::steady_clock::now();
    if (action == QLatin1String("decode")) {
        for (const QUrl& url : urls) {
            // The first picture that does not decode ends the run with status 1 and no time
            // printed.
            if (!std::holds_alternative<vumo::platform::PageImage>(images.decodeUpright(url.toLocalFile()))) {
                return fail("cannot decode " + url.toLocalFile().toStdString());
            }
        }
    } else {
        const auto registry =
            vumo::services::PipelineRegistry::standard({images, archives, clipboard, documents, paper});
        vumo::services::PipelineHandle chosen;
        for (const auto& pipeline : registry.all()) {
            const auto raw = vumo::kit::rawValue(pipeline->id());
            // The raw value's length is passed along, so the conversion does not depend on a
            // terminating zero.
            if (QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) == action) {
                chosen = pipeline;
            }
        }
        if (!chosen) {
            return fail("no action named " + action.toStdString());
        }
        // Only the second format comes from the command line; the first stays docx. configured()
        // returns the pipeline to run, which takes the place of the one found.
        if (textTarget) {
            chosen =
                chosen->configured(vumo::services::DropOptions(vumo::kit::DocumentFormat::docx, *textTarget));
        }
        const auto outcome = chosen->run(urls, folder, {});
        if (const auto* failure = std::get_if<vumo::services::PipelineFailure>(&outcome)) {
            return fail(vumo::services::failureMessage(*failure).toStdString());
        }
    }
    // Taken before printing, from a steady clock that changes to the system time cannot disturb.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // A bare number with three decimals, such as 0.250 for a quarter of a second, and nothing else
    // on stdout.
    std::printf("%.3f\n", elapsed.count());
    return 0;
}
