#pragma once

namespace vumo::kit {

// The update feed and the key its packages are signed with, as the build was configured
// (VUMO_UPDATE_FEED_URL, VUMO_UPDATE_PUBLIC_KEY); both empty in a plain source build, which then has
// no updates until the user sets them.
extern const char* const defaultUpdateFeedURL;
extern const char* const defaultUpdatePublicKey;

} // namespace vumo::kit
