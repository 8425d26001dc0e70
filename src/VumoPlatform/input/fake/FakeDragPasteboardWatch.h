/*
 * Answers each query from a plain public field, so a test can change the count, the button and the
 * Alt key independently between reads.
 */
#pragma once

#include "VumoPlatform/input/DragPasteboardWatch.h"

namespace vumo::platform {

// Reads back whatever the test set.
class FakeDragPasteboardWatch final : public DragPasteboardWatch {
public:
    long changeCount() const override { return count; }
    bool leftButtonDown() const override { return leftDown; }
    bool altKeyDown() const override { return altDown; }

    long count = 0;
    bool leftDown = false;
    bool altDown = false;
};

} // namespace vumo::platform
