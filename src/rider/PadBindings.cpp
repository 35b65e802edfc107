/*
 * Derives the pad's defaults from the riding table's own defaults.
 */
#include "rider/PadBindings.h"

#include "rider/RideBindings.h"

namespace rider {

std::vector<pl::PadBinding> DefaultPadBindings() {
    return PadBindingsFor(DefaultRideBindings());
}

}  // namespace rider
