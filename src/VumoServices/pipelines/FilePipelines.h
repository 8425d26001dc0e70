#pragma once

#include "VumoKit/support/Date.h"
#include "VumoPlatform/archives/Archiver.h"
#include "VumoPlatform/pasteboard/ClipboardWriter.h"
#include "VumoServices/pipelines/DropPipeline.h"

#include <functional>

namespace vumo::services {

// Packs the dragged files and folders into one ZIP archive.
class ZipPipeline final : public DropPipeline {
public:
    explicit ZipPipeline(platform::Archiver& archiver) : m_archiver(&archiver) {}

    kit::PipelineID id() const override { return kit::PipelineID::zip; }
    QString title() const override;
    QString symbol() const override;
    bool accepts(const QList<QUrl>& urls) const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

private:
    platform::Archiver* m_archiver;
};

// Unpacks each dragged ZIP archive into a folder of its own, "<name>.unzipped".
class UnzipPipeline final : public DropPipeline {
public:
    explicit UnzipPipeline(platform::Archiver& archiver) : m_archiver(&archiver) {}

    kit::PipelineID id() const override { return kit::PipelineID::unzip; }
    QString title() const override;
    QString symbol() const override;
    bool accepts(const QList<QUrl>& urls) const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

private:
    platform::Archiver* m_archiver;
};

// Copies under names made from a pattern; the dragged files stay as they are.
class RenamePipeline final : public DropPipeline {
public:
    using DateProvider = std::function<kit::Date()>;

    // Without a date provider the run takes the current date.
    explicit RenamePipeline(QString pattern, DateProvider dateProvider = {});

    // The new base name: the pattern with "{name}", "{n}" (index + 1), "{ext}" and "{date}"
    // (yyyy-MM-dd in the local time zone) replaced in that order.
    QString name(const QUrl& url, int index, kit::Date date) const;

    kit::PipelineID id() const override { return kit::PipelineID::rename; }
    QString title() const override;
    QString symbol() const override;
    bool accepts(const QList<QUrl>& urls) const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

    QString pattern;
    DateProvider dateProvider;
};

// Puts the files' paths on the clipboard, one per line; writes no file.
class CopyPathsPipeline final : public DropPipeline {
public:
    // The writer is used on the main thread only; a run on another thread hands it the text there.
    explicit CopyPathsPipeline(platform::ClipboardWriter& clipboard) : m_clipboard(&clipboard) {}

    kit::PipelineID id() const override { return kit::PipelineID::copyPaths; }
    QString title() const override;
    QString symbol() const override;
    bool accepts(const QList<QUrl>& urls) const override;
    PipelineOutcome run(const QList<QUrl>& urls, const QString& folder,
                        const ProgressReporter& progress) const override;

private:
    platform::ClipboardWriter* m_clipboard;
};

} // namespace vumo::services
