// The remote-configuration service's template, as its console exports it and its REST API
// returns it, and the fetch answer the service makes of it:
//   {"conditions": [{"name": "testers", "expression": "...", "tagColor": "BLUE"}],
//    "parameters": {"IsRewardOnInter": {"defaultValue": {"value": "false"}, "valueType": "BOOLEAN",
//                                       "description": "...",
//                                       "conditionalValues": {"testers": {"value": "true"}}}},
//    "parameterGroups": {"Ad breaks": {"description": "...", "parameters": {...}}},
//    "version": {"versionNumber": "12", ...}}
// becomes {"entries": {"IsRewardOnInter": "false", ...}, "state": "UPDATE", "templateVersion": "12"}:
// every parameter of the template and of its groups with its default value as text. Conditions
// are not evaluated (the answer is the one for a device that matches none); a parameter whose
// default is {"useInAppDefault": true} is left out, as the service leaves it out. A template
// without a value to serve is answered with state EMPTY_CONFIG.
//
// A template the service would not have published is refused with a reason naming the entry: a
// valueType other than STRING, NUMBER, BOOLEAN or JSON, a value that is not of its type, a
// parameter twice, a conditional value for a condition the template does not define.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// What the endpoint of a local run makes of its answer file.
enum class RemoteFileShape {
    Template,  // the service's template: answered as the service answers a fetch
    Entries,   // our own {"entries": {...}} shape: served as it stands
    Other,     // neither: served as it stands (the fetch says what is wrong with it)
};

struct RemoteServedAnswer {
    RemoteFileShape shape = RemoteFileShape::Other;
    std::string body;                          // the answer to every fetch
    std::string templateVersion;               // Template: its version number, "" when it has none
    std::size_t values = 0;                    // Template: entries served
    std::vector<std::string> conditionalKeys;  // Template: parameters with conditional values
};

// Nullopt with `error` set when the file is a template that cannot be served (or not JSON at all
// while it looks like one). Files larger than maxBytes are refused.
std::optional<RemoteServedAnswer> ServedRemoteAnswer(std::string_view fileText, std::size_t maxBytes,
                                                     std::string* error);

}  // namespace sdk
