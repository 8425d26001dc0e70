#pragma once

#include <QString>

namespace vumo::services::PipelineSupport {

// The path of a new file in `folder`: base name, a dot and the extension ("file" for an empty base;
// the dot is written even for an empty extension). While anything exists at that path (a file, a
// folder, a link), the base takes "-1", "-2", … Nothing is created or reserved: the caller writes it.
QString uniqueURL(const QString& folder, const QString& name, const QString& extension);

} // namespace vumo::services::PipelineSupport
