// JavaTestVm: the one Java VM of a test process, with the host's Java classes compiled at test
// time.
//
// The first get() compiles the sources in java/ beside this file with the JDK's javac into a
// scratch folder and starts the VM in this process (JNI_CreateJavaVM; a process can start one
// only), attaching the calling thread. Those classes are not on the VM's class path: they load
// only through a loader from newClassLoader(), as an app's classes on Android load only through
// the activity's loader. The VM checks every JNI call it is given (-Xcheck:jni). Main thread.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <jni.h>

#include <string>

namespace quenzo::test {

class JavaTestVm {
public:
    // Throws std::runtime_error, with javac's output, when the classes or the VM cannot be made.
    static JavaTestVm& get();

    JavaVM& vm() { return *vm_; }
    JNIEnv& env() { return *env_; }

    // A new local reference to a class loader over the compiled classes. Each loader defines
    // the classes afresh, with their static fields as initialised, so a test that makes its own
    // starts from a clean host.
    jobject newClassLoader();
    // Bytes of the Java heap in use after a full collection.
    long long usedHeapAfterCollection();

private:
    JavaTestVm();

    ScratchFolder folder_{"quenzo-jni"};
    std::string classes_;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

}  // namespace quenzo::test
