#pragma once

#include "VumoPlatform/pasteboard/CopyLimits.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <algorithm>
#include <utility>

namespace vumo::platform {

// A clipboard whose content the test sets; every change, set or written, raises the count. A read
// answers at once, within the reading's limits, unless the test holds the answers back to hand them
// over later. Counts the reads that went past a copy's types, so a test can tell what was read.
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
    // From now on the owner never answers: a read gives the empty copy the deadline leaves.
    void hang() { m_hung = true; }
    // While held, a read is answered only by answerHeldRead(), with the content it was asked for.
    void holdReads(bool held) { m_held = held; }
    bool hasHeldRead() const { return bool(m_pending.second); }
    void answerHeldRead() {
        auto [copy, done] = std::exchange(m_pending, {});
        if (done) {
            done(std::move(copy));
        }
    }

    long changeCount() const override { return m_changeCount; }
    void readCopy(const Reading& reading, std::function<void(Copy)> done) override {
        if (m_held) {
            m_pending = {answer(reading), std::move(done)};
            return;
        }
        done(answer(reading));
    }

    void clearContents() override { copy({}); }
    void writeText(const QString& text) override { copy({{QStringLiteral("text/plain")}, {}, text, {}}); }
    void writePng(const QByteArray& png) override {
        copy({{QStringLiteral("image/png")}, {}, {}, QImage::fromData(png, "PNG")});
    }
    void writeFiles(const QStringList& paths) override {
        copy({{QStringLiteral("text/uri-list")}, paths, {}, {}});
    }

private:
    Copy answer(const Reading& reading) {
        if (m_hung) {
            Copy copy;
            copy.unanswered = true;
            return copy;
        }
        Copy copy;
        copy.types = m_content.types;
        if (std::any_of(reading.skipTypes.begin(), reading.skipTypes.end(),
                        [&](const QString& type) { return copy.types.contains(type); })) {
            return copy;
        }
        ++m_contentReads;
        if (reading.files) {
            copy.files = m_content.files;
        }
        if (m_content.text) {
            copy.text = copylimits::utf8TextWithin(m_content.text->toUtf8(), reading.textBytes);
        }
        if (m_content.image) {
            const QSize kept = copylimits::keptImageSize(m_content.image->size(), reading.imageSize);
            copy.image = kept == m_content.image->size()
                             ? *m_content.image
                             : m_content.image->scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return copy;
    }

    Content m_content;
    long m_changeCount = 0;
    int m_contentReads = 0;
    bool m_held = false;
    bool m_hung = false;
    std::pair<Copy, std::function<void(Copy)>> m_pending;
};

} // namespace vumo::platform
