/*
 * Takes over pasting for the application's text fields by filtering events before they are
 * delivered. A paste key or middle click starts a pasteboard read, and its callback puts the text
 * into the field. Events that would set off the field's own paste are swallowed here, even when
 * the field accepts no input.
 */
#include "VumoNotch/views/TextFieldPaste.h"

#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>

namespace vumo::app {

namespace {

// Qt Quick's editable text items, Controls' fields and areas included.
bool isTextField(const QObject* object) {
    // The classes are matched by name, which also covers the types derived from them.
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

// A field that does not declare takesInput yields an invalid variant and counts as accepting, so
// only readOnly can refuse for it.
bool takesInput(const QObject& field) {
    const QVariant declared = field.property("takesInput");
    return !field.property("readOnly").toBool() && (!declared.isValid() || declared.toBool());
}

// Replaces the field's selection, or inserts at its cursor, as the field's own paste does.
void insertInto(QObject& field, const QString& text) {
    const int start = field.property("selectionStart").toInt();
    const int end = field.property("selectionEnd").toInt();
    if (start != end) {
        QMetaObject::invokeMethod(&field, "remove", Q_ARG(int, start), Q_ARG(int, end));
    }
    // The cursor is read after the removal, which can move it; a position taken earlier could lie
    // past the end of the shortened text.
    QMetaObject::invokeMethod(&field, "insert", Q_ARG(int, field.property("cursorPosition").toInt()),
                              Q_ARG(QString, text));
}

} // namespace

TextFieldPaste::TextFieldPaste(platform::GeneralPasteboard& pasteboard, QObject* parent)
    : QObject(parent), m_pasteboard(pasteboard) {
    // Installed on the application object, the filter sees events for every object in the main
    // thread, so eventFilter has to pass on quickly whatever is not a paste.
    QCoreApplication::instance()->installEventFilter(this);
}

TextFieldPaste::~TextFieldPaste() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TextFieldPaste::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            return false;
        }
        // The key reaches the window first; the field with the keyboard is its focus object.
        QObject* field = QGuiApplication::focusObject();
        if (!isTextField(field)) {
            return false;
        }
        if (takesInput(*field)) {
            paste(*field, platform::GeneralPasteboard::Selection::clipboard);
        }
        // Swallowed for a read-only field too, so that the key never reaches Qt's own paste.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // The field itself reads the selection when the middle button comes up. The press goes on to
        // it, which puts a single line's cursor under the pointer and takes the keyboard.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton || !isTextField(watched)) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress && takesInput(*watched)) {
            // A multi-line field gets its cursor placed here, since the text goes in at the cursor
            // and not at the pointer. The event was sent to the field itself, so its position is
            // already in the field's coordinates.
            if (watched->inherits("QQuickTextEdit")) {
                int position = 0;
                QMetaObject::invokeMethod(watched, "positionAt", Q_RETURN_ARG(int, position),
                                          Q_ARG(qreal, mouse->position().x()),
                                          Q_ARG(qreal, mouse->position().y()));
                watched->setProperty("cursorPosition", position);
            }
            paste(*watched, platform::GeneralPasteboard::Selection::primary);
            return false;
        }
        // Only the release is held back, as that is where the field would paste by itself. A press
        // on a field that takes no input goes through, so it can still gain focus.
        return event->type() == QEvent::MouseButtonRelease;
    }
    default:
        return false;
    }
}

// Starts the read and leaves the insertion to the callback. Only text is wanted, up to longestText
// bytes, so files are left out and the data limit is zero.
void TextFieldPaste::paste(QObject& field, platform::GeneralPasteboard::Selection selection) {
    const platform::GeneralPasteboard::Reading reading{.skipTypes = {},
                                                       .textBytes = longestText,
                                                       .imageSize = {},
                                                       .dataBytes = 0,
                                                       .files = false,
                                                       .selection = selection};
    // The field may be destroyed before the answer comes; the QPointer then turns null and the
    // text is dropped.
    m_pasteboard.readCopy(
        reading, [field = QPointer<QObject>(&field)](platform::GeneralPasteboard::Copy copy) {
            if (copy.unanswered) {
                qCWarning(notchLog, "%s", platform::GeneralPasteboard::unansweredText);
                // Setting an undeclared property would quietly add a dynamic one to the field, so
                // the declaration is checked first.
                if (field && field->metaObject()->indexOfProperty("pasteNotice") >= 0) {
                    field->setProperty("pasteNotice",
                                       QString::fromUtf8(platform::GeneralPasteboard::unansweredText));
                }
                return;
            }
            // Checked again because the field may have become read-only since the paste began.
            if (field && copy.text && takesInput(*field)) {
                insertInto(*field, *copy.text);
            }
        });
}

} // namespace vumo::app
