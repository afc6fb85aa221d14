/*
 * Carries calls from C++ into a Java VM through JNI and hands Java objects out as numbered
 * handles. handles_ maps each number to a global reference, since local ones end with the call's
 * LocalFrame. A method call resolves its handle with reference(), converts arguments with
 * marshal(), looks the method up and invokes it; raisePending() turns a Java exception into
 * JavaException, and resultOf() converts an object answer, storing it through keep(). env_ belongs
 * to the thread that constructed the bridge, so calls and destruction must happen on that thread.
 */
#include "platform/android/JavaBridgeJni.h"

#include <fmt/format.h>

#include <algorithm>

namespace quenzo {

namespace {

// Android's jni.h declares the attach call with JNIEnv**, the JDK's with void**.
template <typename Vm>
auto attachCurrentThread(Vm& vm, JNIEnv** env) -> decltype(vm.AttachCurrentThread(env, nullptr)) {
    return vm.AttachCurrentThread(env, nullptr);
}
// The trailing return type removes the overload whose argument this jni.h does not accept, leaving
// one to call.
template <typename Vm>
auto attachCurrentThread(Vm& vm, JNIEnv** env)
    -> decltype(vm.AttachCurrentThread(reinterpret_cast<void**>(env), nullptr)) {
    return vm.AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

// One call's local references, dropped when the call returns or raises.
class LocalFrame {
public:
    // Asks for room for 16 local references. If the push fails there is no new frame, and popping
    // anyway would drop one that belongs to the caller.
    explicit LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(16) == 0) {}
    ~LocalFrame() {
        if (pushed_) {
            // Passing null carries no local reference out, so whatever must outlive the call has
            // to become a global reference first.
            env_->PopLocalFrame(nullptr);
        }
    }
    // A copy would pop the frame a second time.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
    bool pushed_;
};

// Java's strings are UTF-16. Bytes that are not UTF-8 become U+FFFD rather than reaching JNI's
// modified UTF-8, which a checking VM aborts on.
std::u16string utf16Of(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells the sequence length: 0xC3 is 110xxxxx, so 2. A stray continuation
        // byte, or 0xF8 and above, gives 0 and is invalid.
        const int length = byte < 0x80           ? 1
                           : (byte >> 5) == 0x6  ? 2
                           : (byte >> 4) == 0xE  ? 3
                           : (byte >> 3) == 0x1E ? 4
                                                 : 0;
        // Keeps the lead byte's payload bits; the loop below appends six per continuation byte.
        // For C3 A9: 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1   ? byte
                        : length == 2 ? byte & 0x1F
                        : length == 3 ? byte & 0x0F
                                      : byte & 0x07;
        // The length is compared with what is left before the loop runs, so a sequence cut off at
        // the end is not read past the text.
        bool valid = length != 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The least code point each length may carry, indexed by length. It refuses overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogate codes are
        // refused as well.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // Only one byte is skipped, so a good character after a broken lead byte survives: C3 41
        // gives U+FFFD and then "A".
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Beyond 16 bits a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600; its upper ten
        // bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Produces standard UTF-8, not JNI's modified form: a supplementary character takes four bytes and
// a NUL takes one.
std::string utf8Of(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate counts only with a low one right behind it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra step of `i` consumes the second half.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it becomes the replacement
            // character.
            code = 0xFFFD;
        }
        // The size of the code point decides the byte count. U+20AC falls in the three-byte range
        // and gives E2 82 AC.
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// JNI's FindClass takes "java/lang/String", while ClassLoader.loadClass takes the dotted form.
std::string slashed(std::string_view className) {
    std::string name(className);
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

}  // namespace

JavaBridgeJni::JavaBridgeJni(JavaVM& vm, jobject classLoader) : vm_(vm) {
    const jint got = vm_.GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    // attached_ is set only when the attachment is made here. A thread that was already attached
    // is left attached by the destructor.
    if (got == JNI_EDETACHED) {
        if (attachCurrentThread(vm_, &env_) != JNI_OK) {
            throw JavaException("cannot attach this thread to the Java VM");
        }
        attached_ = true;
    } else if (got != JNI_OK) {
        throw JavaException("the Java VM offers no JNI 1.6");
    }
    // Without a loader, loadClass() goes through FindClass and needs neither loadClass_ nor
    // classLoader_.
    if (classLoader == nullptr) {
        return;
    }
    LocalFrame frame(env_);
    jclass loaderClass = env_->FindClass("java/lang/ClassLoader");
    if (loaderClass == nullptr || !env_->IsInstanceOf(classLoader, loaderClass)) {
        env_->ExceptionClear();
        if (attached_) {
            vm_.DetachCurrentThread();
        }
        throw JavaException("the class loader handed to the bridge is no java.lang.ClassLoader");
    }
    // The argument's reference may be a local one that ends with the caller's frame, so the bridge
    // takes its own global reference. The method ID needs none.
    loadClass_ =
        env_->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    classLoader_ = env_->NewGlobalRef(classLoader);
}

// Drops the references of handles nobody released. Detaching comes last, because env_ is no longer
// usable afterwards.
JavaBridgeJni::~JavaBridgeJni() {
    for (const auto& [id, kept] : handles_) {
        env_->DeleteGlobalRef(kept.reference);
    }
    if (classLoader_ != nullptr) {
        env_->DeleteGlobalRef(classLoader_);
    }
    if (attached_) {
        vm_.DetachCurrentThread();
    }
}

JavaHandle JavaBridgeJni::findClass(std::string_view className) {
    LocalFrame frame(env_);
    return keep(loadClass(className), true);
}

JavaValue JavaBridgeJni::getStaticField(JavaHandle javaClass, std::string_view field,
                                        const JavaType& type) {
    // A string_view need not end in a zero byte, which the JNI lookups require, so the name is
    // copied.
    const std::string name(field);
    if (type == JavaType::voidType()) {
        throw JavaException(fmt::format("{}: a field cannot be void", name));
    }
    LocalFrame frame(env_);
    auto owner = static_cast<jclass>(reference(javaClass, true));
    jfieldID id = env_->GetStaticFieldID(owner, name.c_str(), type.descriptor().c_str());
    // A failed lookup returns a null ID and leaves a Java error pending. It must be raised before
    // the ID is used.
    raisePending(name);
    switch (type.kind()) {
        case JavaType::Kind::Boolean:
            return env_->GetStaticBooleanField(owner, id) != JNI_FALSE;
        case JavaType::Kind::Int:
            return int32_t{env_->GetStaticIntField(owner, id)};
        case JavaType::Kind::Double:
            return double{env_->GetStaticDoubleField(owner, id)};
        // Strings and objects share the object getter below; void was refused at the top.
        case JavaType::Kind::String:
        case JavaType::Kind::Object:
        case JavaType::Kind::Void:
            break;
    }
    return resultOf(type, env_->GetStaticObjectField(owner, id));
}

JavaValue JavaBridgeJni::callStatic(JavaHandle javaClass, std::string_view method,
                                    const JavaSignature& signature,
                                    std::span<const JavaArgument> arguments) {
    LocalFrame frame(env_);
    auto owner = static_cast<jclass>(reference(javaClass, true));
    std::vector<jvalue> values = marshal(signature, arguments);
    const std::string name(method);
    jmethodID id = env_->GetStaticMethodID(owner, name.c_str(), signature.descriptor().c_str());
    raisePending(name);
    const jvalue* in = values.data();
    // Stays default-constructed for a void method.
    JavaValue result;
    switch (signature.result().kind()) {
        case JavaType::Kind::Void:
            env_->CallStaticVoidMethodA(owner, id, in);
            break;
        case JavaType::Kind::Boolean:
            result = env_->CallStaticBooleanMethodA(owner, id, in) != JNI_FALSE;
            break;
        case JavaType::Kind::Int:
            result = int32_t{env_->CallStaticIntMethodA(owner, id, in)};
            break;
        case JavaType::Kind::Double:
            result = double{env_->CallStaticDoubleMethodA(owner, id, in)};
            break;
        case JavaType::Kind::String:
        case JavaType::Kind::Object: {
            jobject answer = env_->CallStaticObjectMethodA(owner, id, in);
            // The exception check comes before resultOf(), which makes further JNI calls that are
            // not allowed while an exception is pending.
            raisePending(name);
            return resultOf(signature.result(), answer);
        }
    }
    raisePending(name);
    return result;
}

JavaHandle JavaBridgeJni::newObject(JavaHandle javaClass, const JavaSignature& constructor,
                                    std::span<const JavaArgument> arguments) {
    // In JNI a constructor is a method named "<init>" whose descriptor ends in V, so another
    // result type could not be looked up.
    if (constructor.result() != JavaType::voidType()) {
        throw JavaException(
            fmt::format("a constructor answers void, not {}", constructor.result().descriptor()));
    }
    LocalFrame frame(env_);
    auto owner = static_cast<jclass>(reference(javaClass, true));
    std::vector<jvalue> values = marshal(constructor, arguments);
    jmethodID id = env_->GetMethodID(owner, "<init>", constructor.descriptor().c_str());
    raisePending("<init>");
    jobject made = env_->NewObjectA(owner, id, values.data());
    raisePending("<init>");
    return keep(made, false);
}

// Mirrors callStatic(), but takes an object handle and looks the method up in the object's runtime
// class, so methods declared by a subclass are found too.
JavaValue JavaBridgeJni::call(JavaHandle object, std::string_view method,
                              const JavaSignature& signature,
                              std::span<const JavaArgument> arguments) {
    LocalFrame frame(env_);
    jobject target = reference(object, false);
    std::vector<jvalue> values = marshal(signature, arguments);
    const std::string name(method);
    jmethodID id = env_->GetMethodID(env_->GetObjectClass(target), name.c_str(),
                                     signature.descriptor().c_str());
    raisePending(name);
    const jvalue* in = values.data();
    JavaValue result;
    switch (signature.result().kind()) {
        case JavaType::Kind::Void:
            env_->CallVoidMethodA(target, id, in);
            break;
        case JavaType::Kind::Boolean:
            result = env_->CallBooleanMethodA(target, id, in) != JNI_FALSE;
            break;
        case JavaType::Kind::Int:
            result = int32_t{env_->CallIntMethodA(target, id, in)};
            break;
        case JavaType::Kind::Double:
            result = double{env_->CallDoubleMethodA(target, id, in)};
            break;
        case JavaType::Kind::String:
        case JavaType::Kind::Object: {
            jobject answer = env_->CallObjectMethodA(target, id, in);
            raisePending(name);
            return resultOf(signature.result(), answer);
        }
    }
    raisePending(name);
    return result;
}

// An unknown or already released handle does nothing. Numbers only count up in keep(), so a stale
// handle does not come to mean a newer object.
void JavaBridgeJni::release(JavaHandle handle) {
    auto found = handles_.find(handle.id);
    if (found != handles_.end()) {
        env_->DeleteGlobalRef(found->second.reference);
        handles_.erase(found);
    }
}

// Returns a local reference, so callers must have a LocalFrame open. On Android, FindClass on a
// natively attached thread sees only system classes; the app's own need the loader given to the
// constructor.
jclass JavaBridgeJni::loadClass(std::string_view className) {
    const JavaType type = JavaType::object(className);
    if (classLoader_ == nullptr) {
        jclass found = env_->FindClass(slashed(type.className()).c_str());
        raisePending(type.className());
        return found;
    }
    const std::u16string name = utf16Of(type.className());
    jstring text = env_->NewString(reinterpret_cast<const jchar*>(name.data()),
                                   static_cast<jsize>(name.size()));
    raisePending(type.className());
    auto found = static_cast<jclass>(env_->CallObjectMethod(classLoader_, loadClass_, text));
    raisePending(type.className());
    return found;
}

// The returned reference still belongs to handles_ and is valid until release(). The kind check
// matters because callers cast the result to jclass without a test of their own.
jobject JavaBridgeJni::reference(JavaHandle handle, bool wantClass) const {
    auto found = handles_.find(handle.id);
    if (found == handles_.end()) {
        // A null handle and a released one both miss the map; the handle's own truth value tells
        // them apart for the message.
        throw JavaException(handle ? "the handle was released" : "a null handle");
    }
    if (found->second.isClass != wantClass) {
        throw JavaException(wantClass ? "not a class handle" : "not an object handle");
    }
    return found->second.reference;
}

// Strings and classes made here are local references in the caller's frame, so that frame must
// stay open until the Java call has been made.
std::vector<jvalue> JavaBridgeJni::marshal(const JavaSignature& signature,
                                           std::span<const JavaArgument> arguments) {
    signature.check(arguments);
    // Never empty, so data() is a valid pointer for the A-calls.
    std::vector<jvalue> values(std::max<std::size_t>(arguments.size(), 1));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        jvalue& value = values[i];
        if (const auto* flag = std::get_if<bool>(&arguments[i])) {
            value.z = *flag ? JNI_TRUE : JNI_FALSE;
        } else if (const auto* number = std::get_if<int32_t>(&arguments[i])) {
            value.i = *number;
        } else if (const auto* real = std::get_if<double>(&arguments[i])) {
            value.d = *real;
        } else if (const auto* text = std::get_if<std::string>(&arguments[i])) {
            const std::u16string wide = utf16Of(*text);
            value.l = env_->NewString(reinterpret_cast<const jchar*>(wide.data()),
                                      static_cast<jsize>(wide.size()));
            raisePending("a text argument");
        } else {
            const auto& object = std::get<JavaObject>(arguments[i]);
            // A null handle is passed as Java null, with no class to check.
            if (!object.handle) {
                value.l = nullptr;
                continue;
            }
            value.l = reference(object.handle, false);
            jclass declared = loadClass(object.className);
            // JNI does not check argument types itself, so an object of the wrong class has to be
            // stopped before the call.
            if (!env_->IsInstanceOf(value.l, declared)) {
                throw JavaException(fmt::format("argument {} is no {}", i + 1, object.className));
            }
        }
    }
    return values;
}

// Turns a local reference into a global one that outlives the frame. Null gets an empty handle and
// no map entry, so it needs no release.
JavaHandle JavaBridgeJni::keep(jobject local, bool isClass) {
    if (local == nullptr) {
        return JavaHandle{};
    }
    JavaHandle handle{nextHandle_++};
    handles_.emplace(handle.id, Kept{env_->NewGlobalRef(local), isClass});
    return handle;
}

// Any type but String becomes a handle. A null String becomes empty text, so callers cannot tell
// the two apart.
JavaValue JavaBridgeJni::resultOf(const JavaType& type, jobject local) {
    if (type.kind() != JavaType::Kind::String) {
        return keep(local, false);
    }
    if (local == nullptr) {
        return std::string();
    }
    auto text = static_cast<jstring>(local);
    // The region is copied into a buffer sized beforehand, so no JNI string buffer has to be
    // released. Taking UTF-16 units also avoids modified UTF-8.
    std::u16string wide(static_cast<std::size_t>(env_->GetStringLength(text)), u'\0');
    env_->GetStringRegion(text, 0, static_cast<jsize>(wide.size()),
                          reinterpret_cast<jchar*>(wide.data()));
    return utf8Of(wide);
}

// Does nothing when no exception is pending. Otherwise it creates local references, so it relies
// on the caller's open LocalFrame.
void JavaBridgeJni::raisePending(std::string_view step) {
    if (!env_->ExceptionCheck()) {
        return;
    }
    jthrowable thrown = env_->ExceptionOccurred();
    // Cleared before asking for the description, because the lookup and the toString call are not
    // allowed while an exception is pending.
    env_->ExceptionClear();
    std::string text = "a Java exception";
    jmethodID toString =
        env_->GetMethodID(env_->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
        jobject described = env_->CallObjectMethod(thrown, toString);
        // toString may itself throw or return null; the generic text then stays. Its own exception
        // is cleared below, so none remains pending when the C++ exception leaves.
        if (!env_->ExceptionCheck() && described != nullptr) {
            text = std::get<std::string>(resultOf(JavaType::string(), described));
        }
    }
    env_->ExceptionClear();
    throw JavaException(fmt::format("{}: {}", step, text));
}

}  // namespace quenzo
