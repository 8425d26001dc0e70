#pragma once

#include "VumoPlatform/documents/PdfTextReader.h"

#include <QFileInfo>

#include <map>
#include <mutex>
#include <vector>

namespace vumo::platform {

// Reads the pages the test set for a file's name; any other file is no PDF. Records every path read.
class FakePdfTextReader final : public PdfTextReader {
public:
    // By the file's last path component.
    std::map<QString, PdfText> textByName;

    std::vector<QString> reads() const {
        const std::lock_guard lock(m_mutex);
        return m_reads;
    }

    PdfText read(const QString& path, const std::atomic<bool>* = nullptr) override {
        const std::lock_guard lock(m_mutex);
        m_reads.push_back(path);
        const auto text = textByName.find(QFileInfo(path).fileName());
        return text == textByName.end() ? PdfText{} : text->second;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_reads;
};

} // namespace vumo::platform
