#pragma once

#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>

class QMimeData;
class QWindow;

namespace vumo::platform {

// The CLIPBOARD selection through Qt. Qt reports other owners' copies (through XFixes) and its own
// writes; the count rises for each, and for our writes at once, so a restore is counted before the
// next poll whatever the order of the window system's notices. Every read of a format asks the
// owner, who may have quit since, so each format is read at most once per change.
class QtGeneralPasteboard final : public QObject, public GeneralPasteboard {
public:
    QtGeneralPasteboard();
    ~QtGeneralPasteboard() override;

    long changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    QStringList filePaths() const override;
    std::optional<QString> text() const override;
    std::optional<QImage> image() const override;

    void clearContents() override;
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFiles(const QStringList& paths) override;

private:
    void changed();
    void replaceContent(QMimeData* data);
    void catchUpWithServerTime();
    QStringList formats() const;
    std::optional<QByteArray> read(const QString& format) const;

    long m_changeCount = 0;
    mutable std::optional<QStringList> m_formats;
    mutable QHash<QString, std::optional<QByteArray>> m_reads;
    std::unique_ptr<QWindow> m_stampWindow;
};

} // namespace vumo::platform
