/*
 * Runs the helper program and gathers its standard output and error in one growing text. start
 * first ends an earlier run through stop, which also empties the text, then polls output until
 * "ready" turns up in it.
 */
#include "support/DragSourceApp.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace vumo::test {

void DragSourceApp::start(const QStringList& arguments) {
    stop();
    m_process.start(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin/vumo-drag-source", arguments);
    ASSERT_TRUE(m_process.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return output().contains("ready"); })) << output().toStdString();
}

void DragSourceApp::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        // A helper that has not ended after 10 seconds is not killed here.
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    m_text.clear();
}

QString DragSourceApp::output() {
    m_text += QString::fromUtf8(m_process.readAllStandardOutput());
    m_text += QString::fromUtf8(m_process.readAllStandardError());
    return m_text;
}

} // namespace vumo::test
