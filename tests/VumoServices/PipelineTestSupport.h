#pragma once

#include "VumoServices/pipelines/DropPipeline.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vumo::test {

// Collects what a run reports, from whichever thread it reports on.
class ProgressLog {
public:
    using Entry = std::pair<double, std::string>;

    services::ProgressReporter reporter() {
        return {[this](double fraction, const QString& detail) {
            const std::lock_guard lock(m_mutex);
            m_entries.emplace_back(fraction, detail.toStdString());
        }};
    }
    std::vector<Entry> entries() const {
        const std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

inline std::vector<std::string> strings(const QStringList& list) {
    std::vector<std::string> result;
    for (const QString& item : list) {
        result.push_back(item.toStdString());
    }
    return result;
}

// Every entry of a folder, hidden ones too, sorted; empty when the folder is missing.
inline std::vector<std::string> entriesOf(const QString& folder) {
    return strings(QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name));
}

inline void writeFile(const QString& path, const QByteArray& contents = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

inline QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The produced files' last path components, in order.
inline std::vector<std::string> namesOf(const services::PipelineOutcome& outcome) {
    std::vector<std::string> names;
    if (const auto* urls = std::get_if<QList<QUrl>>(&outcome)) {
        for (const QUrl& url : *urls) {
            names.push_back(url.fileName().toStdString());
        }
    }
    return names;
}

// The failure's text, or "" when the run succeeded.
inline std::string failureOf(const services::PipelineOutcome& outcome) {
    const auto* failure = std::get_if<services::PipelineFailure>(&outcome);
    return failure ? services::failureMessage(*failure).toStdString() : std::string();
}

} // namespace vumo::test
