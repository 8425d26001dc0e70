/*
 * Builds conversion targets that are checked on construction, so stored settings pass through the
 * same check as targets given directly.
 */
#include "VumoServices/pipelines/DropOptions.h"

#include "VumoKit/settings/SettingsStore.h"

#include <algorithm>

namespace vumo::services {

namespace {

// The list must not be empty: `front()` is taken when the format is not found, and it is undefined
// on an empty list.
template <typename Targets>
kit::DocumentFormat servingOrFirst(kit::DocumentFormat format, const Targets& targets) {
    return std::find(targets.begin(), targets.end(), format) != targets.end() ? format : targets.front();
}

} // namespace

DropOptions::DropOptions(kit::DocumentFormat pdfTarget, kit::DocumentFormat textTarget)
    : m_pdfTarget(servingOrFirst(pdfTarget, kit::pdfTargets)),
      m_textTarget(servingOrFirst(textTarget, kit::textTargets)) {}

DropOptions dropOptions(const kit::SettingsStore& settings) {
    return DropOptions(settings.documentPDFTarget(), settings.documentTextTarget());
}

} // namespace vumo::services
