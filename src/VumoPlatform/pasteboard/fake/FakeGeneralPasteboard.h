#pragma once

#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <variant>

namespace vumo::platform {

// A clipboard whose content the test sets; every change, set or written, raises the count. Counts
// the content reads so a test can tell what was read.
class FakeGeneralPasteboard final : public GeneralPasteboard {
public:
    struct Content {
        QStringList types;
        QStringList files;
        std::optional<QString> text;
        std::optional<QImage> image;
    };

    // Another application copies.
    void copy(Content content) {
        m_content = std::move(content);
        ++m_changeCount;
    }
    const Content& content() const { return m_content; }
    int contentReads() const { return m_contentReads; }

    long changeCount() const override { return m_changeCount; }
    QStringList types() const override { return m_content.types; }
    QStringList filePaths() const override {
        ++m_contentReads;
        return m_content.files;
    }
    std::optional<QString> text() const override {
        ++m_contentReads;
        return m_content.text;
    }
    std::optional<QImage> image() const override {
        ++m_contentReads;
        return m_content.image;
    }

    void clearContents() override { copy({}); }
    void writeText(const QString& text) override { copy({{QStringLiteral("text/plain")}, {}, text, {}}); }
    void writeImage(const QImage& image) override { copy({{QStringLiteral("image/png")}, {}, {}, image}); }
    void writeFiles(const QStringList& paths) override {
        copy({{QStringLiteral("text/uri-list")}, paths, {}, {}});
    }

private:
    Content m_content;
    long m_changeCount = 0;
    mutable int m_contentReads = 0;
};

} // namespace vumo::platform
