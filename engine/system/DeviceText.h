// DeviceText: the device and system texts the game shows or mails, made from what a desktop
// reports.
//
// The game splits the model text at its spaces (the first piece is the maker, the second the
// model) and keeps the system text up to its first slash, as it does with a phone's texts. A
// desktop's own names would read badly through that ("Dell Inc." as the maker and model, the
// system cut at the slash of "GNU/Linux"), so these put them in that form. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace quenzo::engine::DeviceText {

// "Maker Model": the maker is the vendor's first word, the model the product name with its
// spaces turned into hyphens; "Generic" and "Desktop" stand in for what is not known.
std::string model(std::string_view vendor, std::string_view product);

// "Kernel release (Distribution)" with every slash turned into a space, so that nothing is cut.
std::string system(std::string_view kernel, std::string_view distribution);

}  // namespace quenzo::engine::DeviceText
