#pragma once

namespace vumo::platform {
class JsonPreferencesDomain;
}

namespace vumo::app {

// At launch, when the settings file cannot be read: a message naming the file, what is wrong with it
// and where, and where its copy is, so that a typo never turns into silently lost settings. Shows
// nothing while the file reads. Main thread; the message does not wait for an answer.
void showSettingsFileAlert(const platform::JsonPreferencesDomain& defaults);

} // namespace vumo::app
