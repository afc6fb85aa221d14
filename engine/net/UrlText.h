// UrlText: text made fit to stand in an address.
//
// component() is for a name put into an address (an icon's file name from the catalogue): every
// byte but letters, digits and "-._~" becomes %XX, so a space, '?', '#' or '/' in a name stays
// part of that name. address() is for a whole address written by someone else (a video's
// address in the catalogue): it keeps the address's own structure ('/', '?', '#', '%' escapes)
// and encodes only the bytes no address may hold as they are (spaces, control bytes, non-ASCII
// bytes, quotes and brackets). Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quenzo::engine {

class UrlText {
public:
    static std::string component(std::string_view text);
    static std::string address(std::string_view text);
};

}  // namespace quenzo::engine
