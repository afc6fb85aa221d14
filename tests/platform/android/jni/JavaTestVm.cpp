/*
 * Compiles the host's Java sources with javac, starts a VM in the process and hands out class
 * loaders over the result. Construction runs in a fixed order: the output folder, the compilation,
 * then the VM. The two later operations use the environment obtained there and work inside a JNI
 * local frame, so their temporary references are dropped together on success and on failure. Java
 * exceptions are printed, cleared and turned into std::runtime_error.
 */
#include "tests/platform/android/jni/JavaTestVm.h"

#include "tools/support/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quenzo::test {

namespace {

// Runs javac over every source below `sources`; its output is kept in `log`.
void compile(const std::filesystem::path& sources, const std::filesystem::path& out,
             const std::filesystem::path& log) {
    // The source files are appended one by one as arguments of a single javac run, so they can
    // refer to each other in whatever order the directory walk yields them.
    std::vector<std::string> args = {QUENZO_JAVAC, "-encoding", "UTF-8", "-d", out.string()};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        if (entry.path().extension() == ".java") {
            args.push_back(entry.path().string());
        }
    }
    // Both output streams go to one log, which is read back only when javac exits with a nonzero
    // code, to put its messages in the exception.
    if (tools::runChild(std::move(args), {.output = tools::ChildStream::toFile(log),
                                          .error = tools::ChildStream::sameAsOutput()}) != 0) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        throw std::runtime_error("javac failed: " + text.str());
    }
}

}  // namespace

JavaTestVm& JavaTestVm::get() {
    // A constructor that throws leaves the static uninitialised, so a later get() would try again
    // from the start.
    static JavaTestVm vm;
    return vm;
}

JavaTestVm::JavaTestVm() {
    const std::filesystem::path out = folder_.path() / "classes";
    std::filesystem::create_directories(out);
    compile(std::filesystem::path(QUENZO_SOURCE_DIR) / "tests/platform/android/jni/java", out,
            folder_.path() / "javac.log");
    classes_ = out.string() + "/";

    // The option strings are named locals because JavaVMOption holds bare char pointers; they have
    // to stay alive until JNI_CreateJavaVM returns.
    std::string classPath = "-Djava.class.path=";
    std::string heap = "-Xmx256m";
    std::string check = "-Xcheck:jni";
    JavaVMOption options[] = {
        {classPath.data(), nullptr}, {heap.data(), nullptr}, {check.data(), nullptr}};
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_6;
    init.nOptions = 3;
    init.options = options;
    // An option the VM does not know makes creation fail instead of being skipped silently.
    init.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &init) != JNI_OK) {
        throw std::runtime_error("JNI_CreateJavaVM failed");
    }
}

// The steps below cannot fail on a working VM; each is still checked, as the VM asks.
jobject JavaTestVm::newClassLoader() {
    JNIEnv& e = *env_;
    // Ten local references are made below, within the 16 asked for here.
    e.PushLocalFrame(16);
    // Takes the result already computed and looks for a pending exception before it is used. The
    // exception is cleared before the frame is popped and the C++ error thrown.
    auto checked = [&](auto result) {
        if (e.ExceptionCheck()) {
            e.ExceptionDescribe();
            e.ExceptionClear();
            e.PopLocalFrame(nullptr);
            throw std::runtime_error("cannot make a class loader over " + classes_);
        }
        return result;
    };
    jclass fileClass = checked(e.FindClass("java/io/File"));
    jmethodID makeFile = checked(e.GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"));
    jstring path = checked(e.NewStringUTF(classes_.c_str()));
    jobject file = checked(e.NewObject(fileClass, makeFile, path));
    jobject uri = checked(
        e.CallObjectMethod(file, checked(e.GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"))));
    jmethodID toUrl = checked(e.GetMethodID(e.GetObjectClass(uri), "toURL", "()Ljava/net/URL;"));
    jobject url = checked(e.CallObjectMethod(uri, toUrl));
    jclass urlClass = checked(e.FindClass("java/net/URL"));
    // URLClassLoader reads a URL that ends in a slash as a directory and others as jars; toURI()
    // gives that slash because the folder exists by now.
    jobjectArray urls = checked(e.NewObjectArray(1, urlClass, url));
    jclass loaderClass = checked(e.FindClass("java/net/URLClassLoader"));
    jmethodID makeLoader = checked(e.GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"));
    jobject loader = checked(e.NewObject(loaderClass, makeLoader, urls));
    // Popping the frame frees the other references and returns a new one to the loader, valid in
    // the caller's frame. The caller deletes it.
    return e.PopLocalFrame(loader);
}

long long JavaTestVm::usedHeapAfterCollection() {
    JNIEnv& e = *env_;
    e.PushLocalFrame(8);
    auto checked = [&](auto result) {
        if (e.ExceptionCheck()) {
            e.ExceptionDescribe();
            e.ExceptionClear();
            e.PopLocalFrame(nullptr);
            throw std::runtime_error("cannot read the Java heap's use");
        }
        return result;
    };
    jclass runtimeClass = checked(e.FindClass("java/lang/Runtime"));
    jmethodID getRuntime =
        checked(e.GetStaticMethodID(runtimeClass, "getRuntime", "()Ljava/lang/Runtime;"));
    jobject runtime = checked(e.CallStaticObjectMethod(runtimeClass, getRuntime));
    jmethodID gc = checked(e.GetMethodID(runtimeClass, "gc", "()V"));
    // gc() returns nothing, so checked(0) is there only to look for an exception after each call.
    for (int i = 0; i < 3; ++i) {
        e.CallVoidMethod(runtime, gc);
        checked(0);
    }
    jmethodID totalMemory = checked(e.GetMethodID(runtimeClass, "totalMemory", "()J"));
    jmethodID freeMemory = checked(e.GetMethodID(runtimeClass, "freeMemory", "()J"));
    // Used bytes are the heap's current size less its free part; both are read after the
    // collections, so garbage is mostly left out.
    const jlong total = checked(e.CallLongMethod(runtime, totalMemory));
    const jlong free = checked(e.CallLongMethod(runtime, freeMemory));
    e.PopLocalFrame(nullptr);
    return total - free;
}

}  // namespace quenzo::test
