// JavaBridgeJni: the Java bridge of Android runs, over JNI.
//
// Made once at start, on the game's main thread, with the process's Java VM and the class loader
// of the host activity: on a thread the VM did not start, JNI's own FindClass sees only the
// system's classes, while the activity's loader sees the app's (docs/android.md). Classes are
// looked up by their dotted name through that loader's loadClass; without a loader, through
// FindClass.
//
// Every call runs in a local-reference frame of its own, popped when it returns or raises, so
// thousands of calls leave no reference behind. What a call hands back (a class, an object) is
// kept as a global reference behind a JavaHandle until release(); a released handle is never
// given out again and raises when used. Arguments are checked against the call's signature before
// JNI sees them (JNI checks nothing; a wrong one is undefined behaviour), an object argument is
// checked to be an instance of its declared class, and texts cross as UTF-16, so any text is
// safe. A Java exception pending after any step (a missing class, field or method is one too) is
// cleared and raised as JavaException with the exception's own text
// ("java.lang.IllegalStateException: ...").
//
// Main thread only: the thread that makes the bridge is attached to the VM if it was not, and
// detached again when the bridge goes.
#pragma once

#include "platform/JavaBridge.h"

#include <jni.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenzo {

class JavaBridgeJni : public JavaBridge {
public:
    // `classLoader` may be null; the bridge keeps its own reference to it.
    JavaBridgeJni(JavaVM& vm, jobject classLoader);
    ~JavaBridgeJni() override;
    JavaBridgeJni(const JavaBridgeJni&) = delete;
    JavaBridgeJni& operator=(const JavaBridgeJni&) = delete;

    JavaHandle findClass(std::string_view className) override;
    JavaValue getStaticField(JavaHandle javaClass, std::string_view field,
                             const JavaType& type) override;
    JavaValue callStatic(JavaHandle javaClass, std::string_view method,
                         const JavaSignature& signature,
                         std::span<const JavaArgument> arguments) override;
    JavaHandle newObject(JavaHandle javaClass, const JavaSignature& constructor,
                         std::span<const JavaArgument> arguments) override;
    JavaValue call(JavaHandle object, std::string_view method, const JavaSignature& signature,
                   std::span<const JavaArgument> arguments) override;
    void release(JavaHandle handle) override;

    // Handles given out and not yet released.
    std::size_t liveHandleCount() const { return handles_.size(); }

private:
    struct Kept {
        jobject reference;  // global
        bool isClass;
    };

    jclass loadClass(std::string_view className);
    jobject reference(JavaHandle handle, bool wantClass) const;
    std::vector<jvalue> marshal(const JavaSignature& signature,
                                std::span<const JavaArgument> arguments);
    JavaHandle keep(jobject local, bool isClass);
    JavaValue resultOf(const JavaType& type, jobject local);
    // Raises JavaException with the pending exception's text, cleared, when there is one.
    void raisePending(std::string_view step);

    JavaVM& vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
    jobject classLoader_ = nullptr;  // global
    jmethodID loadClass_ = nullptr;
    std::unordered_map<uint64_t, Kept> handles_;
    uint64_t nextHandle_ = 1;
};

}  // namespace quenzo
