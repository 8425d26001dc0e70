#pragma once

#include "VumoServices/pipelines/DocumentWorker.h"

#include <QString>

namespace vumo::services {

// What the first "@page" rule in an HTML document's style sheets says of its pages: "size" (one or
// two lengths) gives the paper, snapped to the standard size it stands for; "margin" (one to four
// lengths, as in CSS) and "margin-top", "-right", "-bottom" and "-left" give the margins. Lengths are
// in in, cm, mm or pt (a bare 0 too); a value that is not such a length gives nothing. A later
// declaration overrides an earlier one.
DocumentAttributes pageStyle(const QString& html);

} // namespace vumo::services
