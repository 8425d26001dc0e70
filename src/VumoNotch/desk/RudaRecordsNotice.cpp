/*
 * Words the state of the record store for the places that type into it, and decides whether they
 * accept typing.
 */
#include "VumoNotch/desk/RudaRecordsNotice.h"

#include <QCoreApplication>

namespace vumo::app {

QString recordsNotice(bool recordsOpen, const QString& storeProblem) {
    if (recordsOpen) {
        return {};
    }
    if (!storeProblem.isEmpty()) {
        return QCoreApplication::translate("RudaRecords", "Nothing can be saved: %1").arg(storeProblem);
    }
    // The store opens a moment after launch.
    return QCoreApplication::translate("RudaRecords", "Opening the store…");
}

// Closed with no problem still gives true, although recordsNotice() then returns the "Opening"
// text.
bool recordsTakeInput(bool recordsOpen, const QString& storeProblem) {
    return recordsOpen || storeProblem.isEmpty();
}

} // namespace vumo::app
