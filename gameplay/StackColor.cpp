/*
 * Bridges the two colour types by handing both conversions to UtilsColor, alpha included.
 */
#include "gameplay/StackColor.h"

#include "gameplay/UtilsColor.h"

namespace quenzo {

StackColor::StackColor(const engine::Color& color) : StackColor(UtilsColor::FromColor(color)) {}

StackColor::operator engine::Color() const {
    return UtilsColor::ToColor(*this);
}

}  // namespace quenzo
