#pragma once

#include <QByteArray>

#include <atomic>

namespace vumo::platform {

// The document formats the office suite reads and writes for us.
enum class OfficeFormat {
    docx,
    doc,
    rtf,
    odt,
    html,
};

// How one conversion ended.
struct OfficeConversion {
    enum class Status {
        converted,
        // The input could not be read as its format, or nothing was written.
        failed,
        // The converter ran past its time limit and was stopped with everything it started.
        timedOut,
        // No office suite is installed.
        unavailable,
    };
    Status status = Status::failed;
    // The converted document, when converted.
    QByteArray output;
};

// Converts documents between office formats with an office suite run as a child process. The input is
// read strictly as `from` (a damaged or mislabelled file fails rather than turn into text), and
// reading fetches nothing from the network and runs no macros. Calls are serialised. Blocks: never on
// the main thread. A conversion given `stopRequested` is stopped as at its time limit once it is set.
class OfficeConverter {
public:
    virtual ~OfficeConverter() = default;
    virtual OfficeConversion convert(const QByteArray& input, OfficeFormat from, OfficeFormat to,
                                     const std::atomic<bool>* stopRequested = nullptr) = 0;
};

} // namespace vumo::platform
