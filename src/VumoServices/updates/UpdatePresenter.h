#pragma once

#include <QString>

#include <functional>

namespace vumo::services {

// A newer release as the user sees it before choosing.
struct UpdateOffer {
    QString version;
    QString currentVersion;
    QString title;
    QString releaseNotes; // plain text
};

enum class UpdateChoice { install, remindLater, skip };

// A message at the end of a check or an installation, for the user.
struct UpdateMessage {
    QString text;
    QString informativeText;
    bool isError = false;

    friend bool operator==(const UpdateMessage&, const UpdateMessage&) = default;
};

// Where the updater talks to the user: the offer window and its alerts.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;
    // Shows the offer; `choose` is called once with the user's answer (closing the window is
    // "remind me later").
    virtual void offer(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) = 0;
    virtual void showMessage(const UpdateMessage& message) = 0;
};

// Hands a verified package to the desktop's installer. `done` runs once on the main thread, with
// false when nothing could open it; the opener may answer only once the installer has ended.
class PackageOpener {
public:
    virtual ~PackageOpener() = default;
    virtual void open(const QString& path, std::function<void(bool opened)> done) = 0;
};

} // namespace vumo::services
