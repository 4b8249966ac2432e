/*
 * Gives a path's status as text and adds up the path's legs. The sum starts at the second corner,
 * so a path with no corner or one has length 0.
 */
#include "platform/nav/NavMeshPath.h"

namespace engine {

const char* ToString(NavMeshPathStatus s) {
    switch (s) {
        case NavMeshPathStatus::PathComplete:
            return "PathComplete";
        case NavMeshPathStatus::PathPartial:
            return "PathPartial";
        case NavMeshPathStatus::PathInvalid:
            return "PathInvalid";
    }
    return "?";
}

float NavMeshPath::length() const {
    float sum = 0;
    for (std::size_t i = 1; i < corners_.size(); ++i) sum += Vector3::Distance(corners_[i - 1], corners_[i]);
    return sum;
}

}  // namespace engine
