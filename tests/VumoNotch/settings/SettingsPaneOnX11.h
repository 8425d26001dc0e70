#pragma once

#include "SettingsWindowOnScreen.h"
#include "support/NotchApplication.h"
#include "support/X11Session.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

namespace vumo::test {

// A test of the real executable with its settings window open on one pane, on the test's X server.
class SettingsPaneOnX11 : public ::testing::Test {
protected:
    // Starts the application with `members` in its settings file and the window open on `pane`, and
    // waits for the window.
    ::testing::AssertionResult launchOn(const char* pane, const QByteArray& members = {},
                                        QProcessEnvironment environment = {}) {
        environment.insert("VUMO_SETTINGS", pane);
        const auto launched = app.launch(members, environment);
        if (!launched) {
            return launched;
        }
        const auto shown = SettingsWindowOnScreen::one(session);
        if (!shown) {
            return ::testing::AssertionFailure() << "no settings window:\n" << app.output().toStdString();
        }
        frame = shown->content;
        windowId = shown->id;
        return ::testing::AssertionSuccess();
    }

    // The detail right of the 230 pt sidebar, below the pane's header, which repeats the pane's title.
    QRect paneArea(int header = 120) const {
        return {frame.x() + 230, frame.y() + header, frame.width() - 230, frame.height() - header};
    }

    X11Session session;
    NotchApplication app;
    // The settings window's content on the screen and its X id, once launched.
    QRect frame;
    QString windowId;
};

} // namespace vumo::test
