// JavaType: a Java type as a bridge call names it (void, boolean, int, double, String, or an
// object of a named class), and its JNI descriptor ("V", "Z", "I", "D", "Ljava/lang/String;",
// "Landroid/app/Activity;").
//
// Used to say what a static field holds and, through JavaSignature, what a method takes and
// answers. Class names are written as Java writes them, with dots.
#pragma once

#include "platform/JavaException.h"

#include <string>
#include <string_view>

namespace quenzo {

class JavaType {
public:
    enum class Kind { Void, Boolean, Int, Double, String, Object };

    static JavaType voidType() { return JavaType(Kind::Void, {}); }
    static JavaType boolean() { return JavaType(Kind::Boolean, {}); }
    static JavaType integer() { return JavaType(Kind::Int, {}); }
    static JavaType floating() { return JavaType(Kind::Double, {}); }
    static JavaType string() { return JavaType(Kind::String, "java.lang.String"); }
    // An object of `className` ("android.app.Activity"); "java.lang.String" gives string().
    static JavaType object(std::string_view className);

    // Reads one type from the front of a descriptor and removes it from `text`; raises
    // JavaException when the front is not one of the types above.
    static JavaType parse(std::string_view& text);

    Kind kind() const { return kind_; }
    // The class of a String or an object, with dots; empty for the others.
    const std::string& className() const { return className_; }
    std::string descriptor() const;

    bool operator==(const JavaType&) const = default;

private:
    JavaType(Kind kind, std::string className) : kind_(kind), className_(std::move(className)) {}

    Kind kind_;
    std::string className_;
};

}  // namespace quenzo
