/*
 * Reads a method descriptor into parameter and result types, or builds the descriptor from such
 * types, and holds a call's arguments against them. Both constructors fill the same three members,
 * so check() and equality work alike however a signature was made. typeOf() maps an argument to
 * its type; of() uses it to derive a signature and check() to test one.
 */
#include "platform/JavaSignature.h"

#include <fmt/format.h>

namespace quenzo {

namespace {

JavaType typeOf(const JavaArgument& argument) {
    struct Visitor {
        JavaType operator()(bool) const { return JavaType::boolean(); }
        JavaType operator()(int32_t) const { return JavaType::integer(); }
        JavaType operator()(double) const { return JavaType::floating(); }
        JavaType operator()(const std::string&) const { return JavaType::string(); }
        JavaType operator()(const JavaObject& object) const {
            // The class the caller declared counts, not the object's class on the Java side; a
            // malformed name throws here.
            return JavaType::object(object.className);
        }
    };
    return std::visit(Visitor{}, argument);
}

}  // namespace

JavaSignature::JavaSignature(std::string_view descriptor) : result_(JavaType::voidType()) {
    if (descriptor.empty() || descriptor.front() != '(') {
        throw JavaException(fmt::format("'{}' is not a Java method descriptor", descriptor));
    }
    std::string_view rest = descriptor.substr(1);
    // parse() removes what it reads, so "(Ljava/lang/String;I)V" yields String, then int, and
    // stops at ")V".
    while (!rest.empty() && rest.front() != ')') {
        JavaType parameter = JavaType::parse(rest);
        // parse() accepts 'V' because a result may be void, so parameters need their own refusal.
        if (parameter.kind() == JavaType::Kind::Void) {
            throw JavaException(fmt::format("'{}' has a void parameter", descriptor));
        }
        parameters_.push_back(std::move(parameter));
    }
    if (rest.empty()) {
        throw JavaException(fmt::format("'{}' has no ')'", descriptor));
    }
    rest.remove_prefix(1);
    result_ = JavaType::parse(rest);
    // One type is the whole result: "()VI" leaves "I" and is refused.
    if (!rest.empty()) {
        throw JavaException(fmt::format("'{}' goes on after its result", descriptor));
    }
    descriptor_ = std::string(descriptor);
}

JavaSignature::JavaSignature(std::vector<JavaType> parameters, JavaType result)
    : parameters_(std::move(parameters)), result_(std::move(result)) {
    descriptor_ = "(";
    for (const JavaType& parameter : parameters_) {
        descriptor_ += parameter.descriptor();
    }
    descriptor_ += ")" + result_.descriptor();
}

JavaSignature JavaSignature::of(const JavaType& result, std::span<const JavaArgument> arguments) {
    std::vector<JavaType> parameters;
    parameters.reserve(arguments.size());
    for (const JavaArgument& argument : arguments) {
        parameters.push_back(typeOf(argument));
    }
    return JavaSignature(std::move(parameters), result);
}

void JavaSignature::check(std::span<const JavaArgument> arguments) const {
    if (arguments.size() != parameters_.size()) {
        throw JavaException(fmt::format("{} takes {} arguments, not {}", descriptor_,
                                        parameters_.size(), arguments.size()));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const JavaType given = typeOf(arguments[i]);
        // Types must be equal, with no widening: an int for a double parameter throws.
        if (given != parameters_[i]) {
            throw JavaException(fmt::format("argument {} of {} is a {}, not a {}", i + 1,
                                            descriptor_, given.descriptor(),
                                            parameters_[i].descriptor()));
        }
    }
}

}  // namespace quenzo
