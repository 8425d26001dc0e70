#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vumo::test {

// The drag source helper (vumo-drag-source), another application with a window at the left of the
// screen that starts a drag when pressed and moved; stopped when destroyed.
class DragSourceApp {
public:
    DragSourceApp() = default;
    DragSourceApp(const DragSourceApp&) = delete;
    DragSourceApp& operator=(const DragSourceApp&) = delete;
    ~DragSourceApp() { stop(); }

    // Starts it with its mode and arguments, in place of a run still going, and waits until its
    // window shows; a failure is reported to the test.
    void start(const QStringList& arguments);
    void stop();
    // All it has printed since it started.
    QString output();

private:
    QProcess m_process;
    QString m_text;
};

} // namespace vumo::test
