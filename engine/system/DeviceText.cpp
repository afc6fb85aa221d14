/*
 * Turns raw machine reports into two display strings by trimming spaces and swapping single
 * characters; each function works on its arguments alone and keeps nothing between calls.
 */
#include "engine/system/DeviceText.h"

namespace quenzo::engine::DeviceText {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // At least one non-space exists here, so this second search cannot fail.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string replaced(std::string_view text, char from, char to) {
    std::string result(text);
    for (char& character : result) {
        if (character == from) {
            character = to;
        }
    }
    return result;
}

}  // namespace

std::string model(std::string_view vendor, std::string_view product) {
    std::string_view maker = trimmed(vendor);
    // A one-word vendor makes find return npos, and substr then keeps it whole. "Dell Inc." with
    // "XPS 13" ends as "Dell XPS-13".
    maker = maker.substr(0, maker.find(' '));
    std::string name = replaced(trimmed(product), ' ', '-');
    return std::string(maker.empty() ? "Generic" : maker) + " " + (name.empty() ? "Desktop" : name);
}

std::string system(std::string_view kernel, std::string_view distribution) {
    std::string description(kernel);
    if (!distribution.empty()) {
        description += " (" + std::string(distribution) + ")";
    }
    return replaced(description, '/', ' ');
}

}  // namespace quenzo::engine::DeviceText
