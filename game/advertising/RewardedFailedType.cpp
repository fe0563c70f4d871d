/*
 * Turns an ad-failure reason into fixed text.
 */
#include "game/advertising/RewardedFailedType.h"

namespace furnish::Advertising {

const char* RewardedFailedTypeName(RewardedFailedType type) {
    switch (type) {
    case RewardedFailedType::None:
        return "None";
    case RewardedFailedType::NoInternet:
        return "NoInternet";
    case RewardedFailedType::NoVideoAvailable:
        return "NoVideoAvailable";
    }
    // Reached by a value outside the enum, such as one cast from 7.
    return "None";
}

} // namespace furnish::Advertising
