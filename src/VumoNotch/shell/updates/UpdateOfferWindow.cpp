/*
 * Builds the update dialog and turns whatever the user does with it into one choice. The buttons,
 * closing and hiding lead to answer(), which takes the callback out of m_choose before calling it.
 * An empty m_choose therefore marks an offer that is already answered, and the close and hide
 * events that follow find nothing left to call.
 */
#include "VumoNotch/shell/updates/UpdateOfferWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vumo::app {

using services::UpdateChoice;

UpdateOfferWindow::UpdateOfferWindow(const services::UpdateOffer& offer,
                                     std::function<void(UpdateChoice)> choose)
    : m_choose(std::move(choose)), m_install(new QPushButton(QStringLiteral("Install Update"), this)),
      m_later(new QPushButton(QStringLiteral("Remind Me Later"), this)),
      m_skip(new QPushButton(QStringLiteral("Skip This Version"), this)), m_notes(new QPlainTextEdit(this)) {
    // Closing deletes the dialog, so a pointer kept elsewhere has to notice that, as a QPointer
    // does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Software Update"));

    auto* heading = new QLabel(QStringLiteral("A new version of VumoNotch is available."), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* versions = new QLabel(
        QStringLiteral("VumoNotch %1 is available. You have %2.").arg(offer.version, offer.currentVersion),
        this);
    // Labels would read rich text from the feed as markup.
    heading->setTextFormat(Qt::PlainText);
    versions->setTextFormat(Qt::PlainText);
    auto* notesLabel = new QLabel(QStringLiteral("Release Notes:"), this);

    m_notes->setReadOnly(true);
    // Set as plain text, so tags in the notes appear as typed characters.
    m_notes->setPlainText(offer.releaseNotes);
    m_notes->setMinimumSize(420, 200);

    m_install->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_skip);
    buttons->addStretch();
    buttons->addWidget(m_later);
    buttons->addWidget(m_install);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(versions);
    layout->addWidget(notesLabel);
    // The stretch of 1 gives the notes the extra height when the window grows.
    layout->addWidget(m_notes, 1);
    layout->addLayout(buttons);

    connect(m_install, &QPushButton::clicked, this, [this] { answer(UpdateChoice::install); });
    connect(m_later, &QPushButton::clicked, this, [this] { answer(UpdateChoice::remindLater); });
    connect(m_skip, &QPushButton::clicked, this, [this] { answer(UpdateChoice::skip); });
}

QPushButton* UpdateOfferWindow::button(UpdateChoice choice) const {
    switch (choice) {
    case UpdateChoice::install:
        return m_install;
    case UpdateChoice::remindLater:
        return m_later;
    case UpdateChoice::skip:
        return m_skip;
    }
    // Reached only by a value outside the three cases; callers then get null.
    return nullptr;
}

QString UpdateOfferWindow::releaseNotes() const {
    return m_notes->toPlainText();
}

void UpdateOfferWindow::closeEvent(QCloseEvent* event) {
    // Does nothing more than close() when a button was pressed first. When the user closes the
    // window directly, this is where the callback gets its answer.
    answer(UpdateChoice::remindLater);
    QDialog::closeEvent(event);
}

void UpdateOfferWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Hidden by the application (Ctrl+H), not minimised by the window manager: nothing would bring the
    // offer back, and the updater would wait for its answer for the rest of the session.
    if (!event->spontaneous() && m_choose) {
        answer(UpdateChoice::remindLater);
    }
}

// A click on Install runs answer(install): the callback gets install, then close() raises
// closeEvent, which calls answer(remindLater) with m_choose already empty, so no second choice is
// sent. The nested close() has no effect because Qt ignores it on a widget that is already
// closing.
void UpdateOfferWindow::answer(UpdateChoice choice) {
    // Emptied before the call, so that a callback which itself closes or hides the window cannot
    // be entered again.
    if (auto choose = std::exchange(m_choose, nullptr)) {
        choose(choice);
    }
    close();
}

} // namespace vumo::app
