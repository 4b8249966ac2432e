// The ad fault knobs: one network's fault (the keys of sdk::AdmobFaults: noFill, loadLatency,
// failToShow, closeEarly, reward, callbacksOffMainThread) set on the running simulator, so the
// next load and show follow it without a restart. The developer overlay's ads page, the
// --fault option and tests set them through here; a scenario's "sim" step reads the same keys.
#pragma once

#include <string>

namespace app {

// Sets `key` of `network` ("admob" or "max") to `value` (JSON text: true, 2.5, "twice"; a bare
// word is taken as a string). Returns the problem, naming the knob, or "" when it was set; on a
// problem nothing changes.
std::string SetAdFault(const std::string& network, const std::string& key, const std::string& value);

// "network.key=value" (the --fault option's form), checked without a running game: the problem,
// or "" with the parts split into the outputs.
std::string ParseAdFault(const std::string& text, std::string& network, std::string& key, std::string& value);

}  // namespace app
