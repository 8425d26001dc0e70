#pragma once

#include "VumoServices/updates/UpdatePresenter.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QPlainTextEdit;

namespace vumo::app {

// The window that offers a newer release: its version, its release notes as plain text (the feed's
// markup is never rendered) and the three choices. Answers once: a button, or closing or hiding the
// window, which means "remind me later". Deletes itself when closed.
class UpdateOfferWindow final : public QDialog {
public:
    UpdateOfferWindow(const services::UpdateOffer& offer, std::function<void(services::UpdateChoice)> choose);

    QPushButton* button(services::UpdateChoice choice) const;
    QString releaseNotes() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void answer(services::UpdateChoice choice);

    std::function<void(services::UpdateChoice)> m_choose;
    QPushButton* m_install;
    QPushButton* m_later;
    QPushButton* m_skip;
    QPlainTextEdit* m_notes;
};

} // namespace vumo::app
