// The names and values the game hands to the two analytics services, mended where the catalogue
// holds one a service would refuse: the nearest text that service accepts, the same in every
// run. A text the service already accepts passes unchanged.
//
// - Remote-config analytics: every character other than a letter, digit or underscore becomes
//   "_" and the name is cut at 40 characters ("ADS_INTER_Max Inter Called" is sent as
//   "ADS_INTER_Max_Inter_Called"); string parameter values are cut at 100 characters.
// - Second service: in design event ids and progression strings every character outside
//   letters, digits, blank and -_.()!? becomes "_"; each part of an id is cut at 32 characters
//   (the colons past the fifth part become "_"), a progression string at 64.
//
// What stays refused after mending (an empty name, a first character that is no letter, a
// reserved name) is refused by the service with its warning line.
#pragma once

#include <string>
#include <string_view>

#include "sdk/AnalyticsSink.h"

namespace BrimCode::Analytics {

class AnalyticsNames {
public:
    static std::string ForFirebase(std::string_view eventName);
    static sdk::AnalyticsParameters ForFirebase(sdk::AnalyticsParameters parameters);
    static std::string ForGameAnalyticsDesign(std::string_view eventId);
    static std::string ForGameAnalyticsProgression(std::string_view progression);
};

}  // namespace BrimCode::Analytics
