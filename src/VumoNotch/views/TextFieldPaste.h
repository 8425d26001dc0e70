#pragma once

#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <QObject>

namespace vumo::app {

// The paste key and the middle click in every text field of the application's windows, read through
// the pasteboard away from the main thread: Qt's own paste would ask the owner of the clipboard, or of
// the selection, on the main thread and wait there for it, seconds for an owner that never answers.
// The field gets the copy's text once it is read, in place of its selection; an owner that did not
// answer in time pastes nothing, and the paste says why in the log and, in a field that declares a
// `pasteNotice` text property, in that property for the field to show. A field declaring a
// `takesInput` property that is false takes no paste, as a read-only one. The pasteboard must outlive
// it. Main thread only.
class TextFieldPaste final : public QObject {
public:
    // The longest text pasted, in UTF-8 bytes; a field is no place for more.
    static constexpr qsizetype longestText = 1024 * 1024;

    explicit TextFieldPaste(platform::GeneralPasteboard& pasteboard, QObject* parent = nullptr);
    ~TextFieldPaste() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paste(QObject& field, platform::GeneralPasteboard::Selection selection);

    platform::GeneralPasteboard& m_pasteboard;
};

} // namespace vumo::app
