#pragma once

#include "VumoPlatform/workspace/FileRevealer.h"

#include <QList>

namespace vumo::platform {

// Keeps every list it was asked to reveal.
class RecordingFileRevealer final : public FileRevealer {
public:
    void reveal(const QStringList& paths) override { revealed.append(paths); }

    QList<QStringList> revealed;
};

} // namespace vumo::platform
