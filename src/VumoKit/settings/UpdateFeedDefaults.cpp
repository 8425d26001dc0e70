/*
 * Expands the two build macros once, into constants that other files link to.
 */
#include "VumoKit/settings/UpdateFeedDefaults.h"

namespace vumo::kit {

const char* const defaultUpdateFeedURL = VUMO_UPDATE_FEED_URL;
const char* const defaultUpdatePublicKey = VUMO_UPDATE_PUBLIC_KEY;

} // namespace vumo::kit
