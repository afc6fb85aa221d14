/*
 * Converts between Java types and their JNI descriptors. Class names are held with dots and
 * written with slashes in descriptors. parse() takes one type off the front of a text, so a caller
 * can read a sequence by calling it repeatedly, and passes class names through object(), which
 * validates them.
 */
#include "platform/JavaType.h"

#include <algorithm>

namespace quenzo {

namespace {

constexpr std::string_view kStringClass = "java.lang.String";

// A class name as Java writes it: dotted identifiers, none empty.
bool isClassName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    // The cast keeps bytes above 127 from counting as negative, and so as control characters,
    // where char is signed; non-ASCII names pass.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == ';' || c == '[' || c == '(' || c == ')' || c == '<' || c == '>' ||
               static_cast<unsigned char>(c) <= ' ';
    });
}

}  // namespace

JavaType JavaType::object(std::string_view className) {
    if (!isClassName(className)) {
        throw JavaException("not a Java class name: '" + std::string(className) + "'");
    }
    // String has a single form, so a parsed "Ljava/lang/String;" equals string(), as equality
    // compares both kind and class name.
    if (className == kStringClass) {
        return string();
    }
    return JavaType(Kind::Object, std::string(className));
}

JavaType JavaType::parse(std::string_view& text) {
    if (text.empty()) {
        throw JavaException("a Java type descriptor ends too early");
    }
    const char first = text.front();
    // The letter goes before the switch, so `text` has already moved on when a later step throws.
    text.remove_prefix(1);
    switch (first) {
        case 'V':
            return voidType();
        case 'Z':
            return boolean();
        case 'I':
            return integer();
        case 'D':
            return floating();
        case 'L': {
            const std::size_t end = text.find(';');
            if (end == std::string_view::npos) {
                throw JavaException("a Java class descriptor has no ';'");
            }
            std::string name(text.substr(0, end));
            // This has to precede object(), which refuses '/'. "L;" gives an empty name, which
            // object() refuses too.
            std::replace(name.begin(), name.end(), '/', '.');
            text.remove_prefix(end + 1);
            return object(name);
        }
        default:
            throw JavaException(std::string("the bridge carries no Java type '") + first + "'");
    }
}

std::string JavaType::descriptor() const {
    switch (kind_) {
        case Kind::Void:
            return "V";
        case Kind::Boolean:
            return "Z";
        case Kind::Int:
            return "I";
        case Kind::Double:
            return "D";
        case Kind::String:
        case Kind::Object: {
            std::string name = className_;
            std::replace(name.begin(), name.end(), '.', '/');
            return "L" + name + ";";
        }
    }
    return "V";
}

}  // namespace quenzo
