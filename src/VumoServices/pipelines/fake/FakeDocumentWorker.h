#pragma once

#include "VumoServices/pipelines/DocumentWorker.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <vector>

namespace vumo::services {

// Reads every document as one line holding the input's file name, and writes a document's text as a
// small file, so an output shows which input it came from. A page read for paging has no attributes
// of its own. The test sets failures by file name; every call is recorded.
class FakeDocumentWorker final : public DocumentWorker {
public:
    enum class Operation {
        read,
        readForPaging,
        readPDF,
        write,
        writePDF,
    };
    struct Call {
        Operation operation;
        // The input's file name for a read, the output's name for a write.
        QString name;
        // What a read for paging was given.
        std::optional<QSizeF> fallbackPaper = std::nullopt;
        // What a write was given.
        std::optional<kit::DocumentFormat> format = std::nullopt;
        std::optional<PageGeometry> page = std::nullopt;

        friend bool operator==(const Call&, const Call&) = default;
    };

    // By the input's file name for its read, by the output's name for its write.
    std::map<QString, PipelineError> failureByName;

    std::vector<Call> calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

    std::variant<Read, PipelineError> read(const QString& path, const std::atomic<bool>* = nullptr) override {
        if (auto error = record({Operation::read, QFileInfo(path).fileName()})) {
            return *error;
        }
        return Read{document(path), {}};
    }

    std::variant<Paged, PipelineError> readForPaging(const QString& path, std::optional<QSizeF> fallbackPaper,
                                                     const std::atomic<bool>* = nullptr) override {
        if (auto error = record({Operation::readForPaging, QFileInfo(path).fileName(), fallbackPaper})) {
            return *error;
        }
        return Paged{document(path), pageGeometry({}, fallbackPaper)};
    }

    std::variant<std::unique_ptr<QTextDocument>, PipelineError>
    readPDF(const QString& path, const std::atomic<bool>* = nullptr) override {
        if (auto error = record({Operation::readPDF, QFileInfo(path).fileName()})) {
            return *error;
        }
        return document(path);
    }

    std::optional<PipelineError> write(const QTextDocument& text, const QString& destination,
                                       kit::DocumentFormat format, const QString& outputName,
                                       const std::atomic<bool>* = nullptr) override {
        if (auto error = record({Operation::write, outputName, std::nullopt, format})) {
            return error;
        }
        return writeFile(text, destination, outputName);
    }

    std::optional<PipelineError> writePDF(QTextDocument& text, const PageGeometry& page,
                                          const QString& destination, const QString& outputName) override {
        if (auto error =
                record({Operation::writePDF, outputName, std::nullopt, kit::DocumentFormat::pdf, page})) {
            return error;
        }
        return writeFile(text, destination, outputName);
    }

private:
    std::optional<PipelineError> record(const Call& call) {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
        const auto failure = failureByName.find(call.name);
        if (failure != failureByName.end()) {
            return failure->second;
        }
        return std::nullopt;
    }

    static std::unique_ptr<QTextDocument> document(const QString& path) {
        auto text = std::make_unique<QTextDocument>();
        text->setPlainText(QFileInfo(path).fileName());
        return text;
    }

    static std::optional<PipelineError> writeFile(const QTextDocument& text, const QString& destination,
                                                  const QString& outputName) {
        QFile file(destination);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            file.write(text.toPlainText().toUtf8()) < 0) {
            return PipelineError::writeFailed(outputName, file.errorString());
        }
        return std::nullopt;
    }

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace vumo::services
