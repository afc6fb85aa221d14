// The feedback mail's escaping on arbitrary bytes: what comes out is a valid address part, only
// unreserved bytes and well-formed %xx escapes, that reads back as the input.
#include "frontend/SendMail.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The text the escaped form stands for; nullopt when it holds a byte that should have been
// escaped or a malformed escape.
std::optional<std::string> unescaped(const std::string& escaped) {
    constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#+$,{}|^[]` ";
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto c = static_cast<unsigned char>(escaped[i]);
        if (c == '%') {
            if (i + 2 >= escaped.size() || hexDigit(escaped[i + 1]) < 0 ||
                hexDigit(escaped[i + 2]) < 0) {
                return std::nullopt;
            }
            text += static_cast<char>(hexDigit(escaped[i + 1]) * 16 + hexDigit(escaped[i + 2]));
            i += 2;
            continue;
        }
        if (c < 0x20 || c > 126 || kReserved.find(static_cast<char>(c)) != std::string_view::npos) {
            return std::nullopt;
        }
        text += static_cast<char>(c);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (unescaped(quenzo::SendMail::MyEscapeURL(text)) != text) {
        __builtin_trap();
    }
    // The device's details come from outside too: each quarter of the input is one of them.
    const std::size_t quarter = size / 4;
    const quenzo::SendMail::Details details{text.substr(0, quarter), text.substr(quarter, quarter),
                                            text.substr(2 * quarter, quarter),
                                            text.substr(3 * quarter)};
    const std::string address =
        quenzo::SendMail::FeedbackMailAddress("feedback@quenzo.example", details);
    if (address.rfind("mailto:", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}
