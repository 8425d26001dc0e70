/*
 * Puts the updater's offer and alerts on screen and passes a package to xdg-open, without waiting
 * for the user in any of these calls. One offer window is held at a time, through a QPointer that
 * turns null once the window has deleted itself. Message boxes and processes are not kept; they
 * delete themselves when done.
 */
#include "VumoNotch/shell/updates/DesktopUpdatePresenter.h"

#include "VumoNotch/shell/updates/UpdateOfferWindow.h"

#include <QMessageBox>
#include <QProcess>

#include <memory>
#include <utility>

namespace vumo::app {

DesktopUpdatePresenter::~DesktopUpdatePresenter() {
    delete m_window.data();
}

void DesktopUpdatePresenter::offer(const services::UpdateOffer& offer,
                                   std::function<void(services::UpdateChoice)> choose) {
    // A window that already closed has left the pointer null, so this deletes nothing. One still
    // open goes together with its callback, which is then not called.
    delete m_window.data();
    m_window = new UpdateOfferWindow(offer, std::move(choose));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void DesktopUpdatePresenter::showMessage(const services::UpdateMessage& message) {
    auto* box = new QMessageBox(message.isError ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("Software Update"), message.text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(message.informativeText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void DesktopUpdatePresenter::open(const QString& path, std::function<void(bool)> done) {
    auto* process = new QProcess();
    // Shared because both connected lambdas hold a copy of finish: whichever runs first empties
    // the one callback, so done is called at most once.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto finish = [process, answer](bool opened) {
        process->deleteLater();
        if (*answer) {
            std::exchange(*answer, nullptr)(opened);
        }
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // A crash also emits finished, with CrashExit, and is answered there. A failed start emits
        // no finished, so it has to be answered here.
        if (error == QProcess::FailedToStart) {
            finish(false);
        }
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral("xdg-open"), {path});
}

} // namespace vumo::app
