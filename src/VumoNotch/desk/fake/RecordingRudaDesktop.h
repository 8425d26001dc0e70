/*
 * Records each request in public members for a test to read, and opens nothing. Links and
 * diagnostics keep their call order within their own list, but not relative to each other.
 */
#pragma once

#include "VumoNotch/desk/RudaDesktop.h"

#include <QString>
#include <QUrl>

#include <vector>

namespace vumo::app {

// Keeps what the Desk asked of the desktop.
class RecordingRudaDesktop final : public RudaDesktop {
public:
    void openURL(const QUrl& url) override { opened.push_back(url); }
    void openCalendarSettings() override { ++calendarSettingsOpened; }
    void diagnostic(const QString& line) override { lines.push_back(line); }

    std::vector<QUrl> opened;
    int calendarSettingsOpened = 0;
    std::vector<QString> lines;
};

} // namespace vumo::app
