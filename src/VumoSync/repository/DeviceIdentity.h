#pragma once

#include <QString>

#include <utility>

namespace vumo::sync {

// This computer as its synced records name it. Host names repeat (every fresh install may be called
// "debian"), so the note's revisions are told apart by `id`, which is unique to the machine, while the
// to-dos carry `name`, the one the user knows.
struct DeviceIdentity {
    // A computer with nothing unique to go by is known by its name alone, as every computer was once.
    DeviceIdentity(QString name) : id(name), name(std::move(name)) {} // NOLINT(google-explicit-constructor)
    DeviceIdentity(QString id, QString name) : id(std::move(id)), name(std::move(name)) {}

    // Revisions written before the id existed carry the name in its place.
    bool hasFormerID() const { return id != name; }

    QString id;
    QString name;
};

} // namespace vumo::sync
