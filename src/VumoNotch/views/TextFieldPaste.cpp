#include "VumoNotch/views/TextFieldPaste.h"

#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/pasteboard/GeneralPasteboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace vumo::app {

namespace {

// Qt Quick's editable text items, Controls' fields and areas included.
bool isTextField(const QObject* object) {
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

// Replaces the field's selection, or inserts at its cursor, as the field's own paste does.
void insertInto(QObject& field, const QString& text) {
    const int start = field.property("selectionStart").toInt();
    const int end = field.property("selectionEnd").toInt();
    if (start != end) {
        QMetaObject::invokeMethod(&field, "remove", Q_ARG(int, start), Q_ARG(int, end));
    }
    QMetaObject::invokeMethod(&field, "insert", Q_ARG(int, field.property("cursorPosition").toInt()),
                              Q_ARG(QString, text));
}

} // namespace

TextFieldPaste::TextFieldPaste(platform::GeneralPasteboard& pasteboard, QObject* parent)
    : QObject(parent), m_pasteboard(pasteboard) {
    QCoreApplication::instance()->installEventFilter(this);
}

TextFieldPaste::~TextFieldPaste() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TextFieldPaste::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        return false;
    }
    // The key reaches the window first; the field with the keyboard is its focus object.
    QObject* field = QGuiApplication::focusObject();
    if (!isTextField(field)) {
        return false;
    }
    if (field->property("readOnly").toBool()) {
        return true;
    }
    const platform::GeneralPasteboard::Reading reading{
        .skipTypes = {}, .textBytes = longestText, .imageSize = {}, .dataBytes = 0, .files = false};
    m_pasteboard.readCopy(reading,
                          [field = QPointer<QObject>(field)](platform::GeneralPasteboard::Copy copy) {
                              if (copy.unanswered) {
                                  qCWarning(notchLog, "%s", platform::GeneralPasteboard::unansweredText);
                                  return;
                              }
                              if (field && copy.text && !field->property("readOnly").toBool()) {
                                  insertInto(*field, *copy.text);
                              }
                          });
    return true;
}

} // namespace vumo::app
