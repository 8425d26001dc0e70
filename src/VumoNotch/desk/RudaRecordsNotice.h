#pragma once

#include <QString>

namespace vumo::app {

// What the places that type into the synced records (the to-do and note widgets, the Shortcuts
// settings) say instead of taking input: empty while the records are open, else why nothing typed
// could be kept.
QString recordsNotice(bool recordsOpen, const QString& storeProblem);

// Whether those places take input: while the store opens too (what is typed meanwhile is saved once
// it is open), not once it was refused.
bool recordsTakeInput(bool recordsOpen, const QString& storeProblem);

} // namespace vumo::app
