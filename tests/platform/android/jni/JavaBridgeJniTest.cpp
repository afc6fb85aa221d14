/*
 * Runs the JNI bridge, and the toast, activity and quit wrappers built on it, against real Java
 * classes in a VM inside the test process. Each test gets its own engine, which owns a bridge over
 * a fresh class loader, so the host classes' static fields start anew and can be read back as
 * evidence of what arrived. Calls go from a wrapper through the engine's services to the bridge
 * and into Java; failures come back as JavaException. Tests also compare the bridge's count of
 * live handles, because a handle that is not released keeps its Java object reachable.
 */
#include "platform/android/JavaBridgeJni.h"

#include "engine/runtime/Engine.h"
#include "platform/JavaRef.h"
#include "platform/android/AndroidToastBridge.h"
#include "platform/android/HostActivityBridge.h"
#include "platform/android/QuitHelperBridge.h"
#include "tests/platform/android/jni/JavaTestVm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quenzo {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr const char* kHostActivity = "com.brevant.zentracontroller.CustomZentraPlayerActivity";
constexpr const char* kToast = "com.tesslar.zentraextras.ZentraExtras";
constexpr const char* kQuitHelper = "com.morvik.quit_helper.AN_QuitHelper";

// A run whose Java bridge is JNI into a VM in this process, over host classes of its own.
class JavaBridgeJniTest : public ::testing::Test {
protected:
    // The local reference to the loader is deleted as soon as the bridge is built, so the bridge
    // has to hold the loader by itself from then on. The engine takes ownership of the bridge; the
    // pointer kept here only borrows it and is valid as long as `engine` lives.
    JavaBridgeJniTest() : vm(test::JavaTestVm::get()) {
        jobject loader = vm.newClassLoader();
        auto made = std::make_unique<JavaBridgeJni>(vm.vm(), loader);
        vm.env().DeleteLocalRef(loader);
        bridge =
            &static_cast<JavaBridgeJni&>(engine.services().provide<JavaBridge>(std::move(made)));
    }

    // JavaRef gives the class handle back when the function returns, so reading a field does not
    // disturb the handle counts that the tests compare.
    JavaValue staticField(const char* className, const char* field, const JavaType& type) {
        JavaRef owner(*bridge, bridge->findClass(className));
        return bridge->getStaticField(owner.get(), field, type);
    }
    int staticInt(const char* className, const char* field) {
        return std::get<int32_t>(staticField(className, field, JavaType::integer()));
    }
    // What the system does when the player leaves with the home key.
    void pressHome() {
        JavaRef host(*bridge, bridge->findClass(kHostActivity));
        bridge->callStatic(host.get(), "PressHome", JavaSignature("()V"), {});
    }
    // The message of the JavaException that `call` raises; empty when it raises none.
    template <typename Call>
    static std::string raised(Call call) {
        // Only JavaException is caught; another exception type escapes and fails the test. The
        // empty result for a call that raises nothing also fails the HasSubstr checks, so a
        // missing failure cannot pass unnoticed.
        try {
            call();
        } catch (const JavaException& error) {
            return error.what();
        }
        return {};
    }

    test::JavaTestVm& vm;
    engine::Engine engine;
    JavaBridgeJni* bridge = nullptr;
};

TEST_F(JavaBridgeJniTest, TheHomeKeyFlagIsSetReadAndResetThroughTheHostActivity) {
    // The first press comes before a listener is registered, so it must leave the flag false. The
    // same press after StartHomeButtonListner sets it.
    pressHome();
    EXPECT_FALSE(HostActivityBridge::GetIsHomeButtonPressed(engine)) << "no listener yet";

    const JavaHandle activity = HostActivityBridge::CurrentActivity(engine);
    ASSERT_TRUE(activity);
    HostActivityBridge::StartHomeButtonListner(engine, activity);
    pressHome();
    EXPECT_TRUE(HostActivityBridge::GetIsHomeButtonPressed(engine));
    EXPECT_TRUE(HostActivityBridge::GetIsHomeButtonPressed(engine)) << "reading does not reset";
    HostActivityBridge::ResetIsHomeButtonPressed(engine);
    EXPECT_FALSE(HostActivityBridge::GetIsHomeButtonPressed(engine));

    // The wrapper calls above must have returned each temporary handle; what is left is the
    // activity, which the caller owns and has to release.
    EXPECT_EQ(bridge->liveHandleCount(), 1u) << "only the kept activity";
    bridge->release(activity);
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

TEST_F(JavaBridgeJniTest, TheToastCarriesItsTextAndLengthTheResumeAndTheExitReachTheHost) {
    // The last four bytes are one UTF-8 character above U+FFFF. Java holds it as two UTF-16 units
    // and JNI's modified UTF-8 spells it differently, so passing these bytes straight to
    // NewStringUTF would not carry it over.
    const std::string text = "Vid\xC3\xA9o pas pr\xC3\xAAte \xF0\x9F\x8E\xAC";
    AndroidToastBridge::makeToast(engine, text, 1);
    EXPECT_EQ(std::get<std::string>(staticField(kToast, "lastText", JavaType::string())), text)
        << "the text crosses whole, a character outside the BMP included";
    EXPECT_EQ(staticInt(kToast, "lastLength"), 1);
    // The byte FF cannot occur in UTF-8. It arrives as U+FFFD, whose UTF-8 form is EF BF BD, and
    // the text around it is kept.
    AndroidToastBridge::makeToast(engine, "bad \xFF byte", 0);
    EXPECT_EQ(std::get<std::string>(staticField(kToast, "lastText", JavaType::string())),
              "bad \xEF\xBF\xBD byte");

    HostActivityBridge::ResumeZentra(engine);
    EXPECT_EQ(staticInt(kHostActivity, "resumeCount"), 1);
    QuitHelperBridge::AN_Exit(engine);
    EXPECT_EQ(staticInt(kQuitHelper, "exits"), 1);
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

TEST_F(JavaBridgeJniTest, TheHostsClassesLoadOnlyThroughTheLoaderItHandsOver) {
    // With no loader the bridge can find system classes but not the host's, which are off the VM's
    // class path.
    JavaBridgeJni withoutLoader(vm.vm(), nullptr);
    EXPECT_THAT(raised([&] { withoutLoader.findClass(kHostActivity); }),
                HasSubstr("NoClassDefFoundError"));
    JavaRef string(withoutLoader, withoutLoader.findClass("java.lang.String"));
    EXPECT_TRUE(string.get()) << "the system's classes it finds";
    // A jstring is a jobject to the compiler, so passing the wrong kind of object can only be
    // noticed at run time, in the constructor.
    jstring notALoader = vm.env().NewStringUTF("a loader");
    EXPECT_THROW(JavaBridgeJni(vm.vm(), notALoader), JavaException);
    vm.env().DeleteLocalRef(notALoader);
}

TEST_F(JavaBridgeJniTest, FailuresRaiseWithJavasOwnMessageAndLeaveTheBridgeUsable) {
    EXPECT_THAT(raised([&] { bridge->findClass("com.brevant.zentracontroller.Missing"); }),
                AllOf(HasSubstr("ClassNotFoundException"),
                      HasSubstr("com.brevant.zentracontroller.Missing")));
    {
        // The block ends the life of `host` before the handle count is compared with 0 further
        // down.
        JavaRef host(*bridge, bridge->findClass(kHostActivity));
        EXPECT_THAT(raised([&] {
                        bridge->callStatic(host.get(), "NoSuchMethod", JavaSignature("()V"), {});
                    }),
                    AllOf(HasSubstr("NoSuchMethodError"), HasSubstr("NoSuchMethod")));
        // JNI looks a method up by name and full descriptor, result type included, so asking for
        // an int result finds nothing.
        EXPECT_THAT(raised([&] {
                        bridge->callStatic(host.get(), "GetIsHomeButtonPressed",
                                           JavaSignature("()I"), {});
                    }),
                    HasSubstr("NoSuchMethodError"))
            << "the right name with the wrong result";
        EXPECT_THAT(
            raised([&] { bridge->getStaticField(host.get(), "noSuchField", JavaType::integer()); }),
            HasSubstr("NoSuchFieldError"));
        // A null handle is a legal argument: it reaches Java as null, and the exception comes from
        // the Java method itself, with its own message.
        const JavaArgument none[] = {JavaObject{JavaHandle{}, "android.app.Activity"}};
        EXPECT_THAT(raised([&] {
                        bridge->callStatic(host.get(), "StartHomeButtonListner",
                                           JavaSignature("(Landroid/app/Activity;)V"), none);
                    }),
                    HasSubstr("java.lang.NullPointerException: no activity to listen on"));
        // Here the kind of the argument does not fit the signature: a string stands where the
        // descriptor asks for an Activity.
        const JavaArgument text[] = {std::string("an activity")};
        EXPECT_THAT(raised([&] {
                        bridge->callStatic(host.get(), "StartHomeButtonListner",
                                           JavaSignature("(Landroid/app/Activity;)V"), text);
                    }),
                    HasSubstr("not a Landroid/app/Activity;"));
    }

    EXPECT_THAT(raised([&] { AndroidToastBridge::makeToast(engine, "hi", 7); }),
                HasSubstr("java.lang.IllegalArgumentException: length 7 is neither short (0) "
                          "nor long (1)"));
    EXPECT_EQ(bridge->liveHandleCount(), 0u) << "the toast's handles go back when it fails";

    {
        JavaRef quitClass(*bridge, bridge->findClass(kQuitHelper));
        JavaRef quit(*bridge, std::get<JavaHandle>(bridge->callStatic(
                                  quitClass.get(), "Instance",
                                  JavaSignature("()Lcom/morvik/quit_helper/AN_QuitHelper;"), {})));
        // The declared class name agrees with the signature but the object is a quit helper, so
        // the bridge has to check the object itself and not just the name given with it.
        const JavaArgument notAnActivity[] = {JavaObject{quit.get(), "android.app.Activity"}};
        JavaRef host(*bridge, bridge->findClass(kHostActivity));
        EXPECT_THAT(raised([&] {
                        bridge->callStatic(host.get(), "StartHomeButtonListner",
                                           JavaSignature("(Landroid/app/Activity;)V"),
                                           notAnActivity);
                    }),
                    HasSubstr("is no android.app.Activity"));
        // A class handle is live but names no instance, so an instance call through it is refused.
        EXPECT_THAT(
            raised([&] { bridge->call(quitClass.get(), "AN_Exit", JavaSignature("()V"), {}); }),
            HasSubstr("not an object handle"));
    }

    // The handle value is kept after its release on purpose: using it must raise an error that
    // says so, and releasing it a second time must leave the count at 0.
    const JavaHandle activity = HostActivityBridge::CurrentActivity(engine);
    bridge->release(activity);
    EXPECT_THAT(raised([&] { HostActivityBridge::StartHomeButtonListner(engine, activity); }),
                HasSubstr("released"));
    bridge->release(activity);

    // While a Java exception is pending, most JNI calls are not allowed, so each failure above has
    // to clear its exception before it is raised in C++.
    EXPECT_FALSE(vm.env().ExceptionCheck()) << "nothing is left pending";
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
    HostActivityBridge::ResumeZentra(engine);
    EXPECT_EQ(staticInt(kHostActivity, "resumeCount"), 1) << "and the bridge still works";
}

TEST_F(JavaBridgeJniTest, TenThousandCallsLeaveTheJavaHeapFlat) {
    // Each toast's text is a new 2,000-character string: a reference left behind per call would
    // keep 20 MB of them.
    const std::string text(2000, 'x');
    // One round covers a string argument, a plain result and an object result whose handle the
    // caller must release.
    auto round = [&] {
        AndroidToastBridge::makeToast(engine, text, 0);
        HostActivityBridge::GetIsHomeButtonPressed(engine);
        bridge->release(HostActivityBridge::CurrentActivity(engine));
    };
    // The warm-up rounds come before the baseline, so that one-time costs such as class loading
    // are not counted as growth.
    for (int i = 0; i < 200; ++i) {
        round();
    }
    const long long before = vm.usedHeapAfterCollection();
    for (int i = 0; i < 10'000; ++i) {
        round();
    }
    const long long after = vm.usedHeapAfterCollection();

    // The 4 MiB allowance leaves room for noise yet stays far below the 20 MB that one leaked text
    // per call would hold.
    EXPECT_LT(after - before, 4ll * 1024 * 1024) << "before " << before << ", after " << after;
    // The fresh classes start counting at zero: 200 warm-up rounds and 10,000 measured ones make
    // 10,200 toasts.
    EXPECT_EQ(staticInt(kToast, "shown"), 10'200);
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

}  // namespace
}  // namespace quenzo
