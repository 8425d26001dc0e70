#pragma once

#include "VumoPlatform/pasteboard/ClipboardWriter.h"

#include <QThread>

#include <vector>

namespace vumo::platform {

// Records each text put on the clipboard and the thread that put it there.
class FakeClipboardWriter final : public ClipboardWriter {
public:
    std::vector<QString> texts;
    std::vector<QThread*> threads;

    void replaceWithText(const QString& text) override {
        texts.push_back(text);
        threads.push_back(QThread::currentThread());
    }
};

} // namespace vumo::platform
