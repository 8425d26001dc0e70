#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace vumo::platform {

// The desktop's one shared clipboard, watched by its change count and written back by a restore.
// Main thread only.
class GeneralPasteboard {
public:
    // Marks a copy that must never be kept, such as a password; offered as the first of types().
    static constexpr const char* concealedType = "org.nspasteboard.ConcealedType";

    virtual ~GeneralPasteboard() = default;

    // Rises at every change of the content, whoever made it, our own writes included.
    virtual long changeCount() const = 0;
    // The content's types (MIME names), with concealedType first when the owner marks it as secret.
    virtual QStringList types() const = 0;
    // Paths of the local files it carries, in order.
    virtual QStringList filePaths() const = 0;
    // Plain text; none when it carries none.
    virtual std::optional<QString> text() const = 0;
    // A picture that decodes; none otherwise.
    virtual std::optional<QImage> image() const = 0;

    // Each write replaces the whole content.
    virtual void clearContents() = 0;
    virtual void writeText(const QString& text) = 0;
    virtual void writeImage(const QImage& image) = 0;
    // Local files, in order, as file managers paste them: a copy of each.
    virtual void writeFiles(const QStringList& paths) = 0;
};

} // namespace vumo::platform
