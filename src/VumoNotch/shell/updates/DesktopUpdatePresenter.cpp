#include "VumoNotch/shell/updates/DesktopUpdatePresenter.h"

#include "VumoNotch/shell/updates/UpdateOfferWindow.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace vumo::app {

DesktopUpdatePresenter::~DesktopUpdatePresenter() {
    delete m_window.data();
}

void DesktopUpdatePresenter::offer(const services::UpdateOffer& offer,
                                   std::function<void(services::UpdateChoice)> choose) {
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

bool DesktopUpdatePresenter::open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace vumo::app
