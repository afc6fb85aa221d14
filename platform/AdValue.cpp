/*
 * Turns a precision into its fixed name, as a view of a string literal that stays valid for the
 * whole run.
 */
#include "platform/AdValue.h"

namespace quenzo {

std::string_view adPrecisionName(AdPrecision precision) {
    switch (precision) {
        case AdPrecision::Unknown:
            return "Unknown";
        case AdPrecision::Estimated:
            return "Estimated";
        case AdPrecision::PublisherProvided:
            return "PublisherProvided";
        case AdPrecision::Precise:
            return "Precise";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

}  // namespace quenzo
