#include "platform/android/AndroidToastBridge.h"
#include "platform/android/HostActivityBridge.h"
#include "platform/android/QuitHelperBridge.h"

#include "engine/runtime/Engine.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace quenzo {
namespace {

class HostBridgeTest : public ::testing::Test {
protected:
    HostBridgeTest() {
        // The engine takes ownership and hands back the interface, so the cast recovers the local
        // type, whose liveHandleCount() the tests need. This runs in the constructor body, when
        // engine and host already exist.
        bridge = &static_cast<JavaBridgeLocal&>(
            engine.services().provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host)));
    }

    engine::Engine engine;
    // Must follow engine, whose trace it is built from.
    DesktopHost host{engine.trace()};
    JavaBridgeLocal* bridge = nullptr;
};

TEST_F(HostBridgeTest, TheHomeKeyIsRecordedOnlyOnceTheListenerRuns) {
    // Pressed before any listener runs: this press must be lost, not kept and reported once the
    // listener starts.
    host.homeKeyPressed();
    EXPECT_FALSE(HostActivityBridge::GetIsHomeButtonPressed(engine));

    JavaHandle activity = HostActivityBridge::CurrentActivity(engine);
    HostActivityBridge::StartHomeButtonListner(engine, activity);
    host.homeKeyPressed();
    EXPECT_TRUE(HostActivityBridge::GetIsHomeButtonPressed(engine));
    EXPECT_TRUE(HostActivityBridge::GetIsHomeButtonPressed(engine)) << "reading does not reset";
    HostActivityBridge::ResetIsHomeButtonPressed(engine);
    EXPECT_FALSE(HostActivityBridge::GetIsHomeButtonPressed(engine));

    // CurrentActivity passed this handle to the test, so the test releases it. The count of zero
    // then shows that the calls in between kept none of their own.
    bridge->release(activity);
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

TEST_F(HostBridgeTest, ResumeToastAndExitReachTheHostAndReleaseTheirHandles) {
    test::TraceCapture trace(engine.trace());
    bool exited = false;
    // Records the exit as a flag, so the checks below can still run after AN_Exit.
    host.setExitHandler([&] { exited = true; });
    std::string drawn;
    host.setToastDrawer([&](const std::string& text, int) { drawn = text; });

    HostActivityBridge::ResumeZentra(engine);
    AndroidToastBridge::makeToast(engine, "Video not ready", 1);
    QuitHelperBridge::AN_Exit(engine);

    EXPECT_EQ(host.resumeCount(), 1);
    EXPECT_EQ(drawn, "Video not ready");
    auto toasts = trace.lines("toast");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]["text"], "Video not ready");
    EXPECT_TRUE(exited);
    EXPECT_TRUE(host.exitRequested());
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

TEST_F(HostBridgeTest, AMissingClassOrMethodRaisesToTheCaller) {
    EXPECT_THROW(bridge->findClass("com.brevant.zentracontroller.Missing"), JavaException);
    JavaHandle activity =
        bridge->findClass("com.brevant.zentracontroller.CustomZentraPlayerActivity");
    const JavaSignature noArguments("()V");
    EXPECT_THROW(bridge->callStatic(activity, "NoSuchMethod", noArguments, {}), JavaException);
    // The name alone is not enough to find a method; the result type in the signature has to match
    // as well.
    EXPECT_THROW(bridge->callStatic(activity, "GetIsHomeButtonPressed", noArguments, {}),
                 JavaException)
        << "the method exists, but answers a boolean";
    const JavaArgument wrongArguments[] = {std::string("not an activity")};
    EXPECT_THROW(bridge->callStatic(activity, "StartHomeButtonListner",
                                    JavaSignature("(Landroid/app/Activity;)V"), wrongArguments),
                 JavaException)
        << "arguments that do not fit the signature";
    EXPECT_THROW(bridge->newObject(activity, noArguments, {}), JavaException);
    bridge->release(activity);
    // The handle was valid a moment ago, so it is the release that makes this call throw.
    EXPECT_THROW(bridge->callStatic(activity, "ResumeZentra", noArguments, {}), JavaException)
        << "a released handle";
    EXPECT_EQ(bridge->liveHandleCount(), 0u);
}

// Knows every class but fails every call, counting the handles it gave out.
class FailingBridge : public JavaBridge {
public:
    JavaHandle findClass(std::string_view) override { return take(); }
    JavaValue getStaticField(JavaHandle, std::string_view, const JavaType&) override {
        return take();
    }
    JavaValue callStatic(JavaHandle, std::string_view method, const JavaSignature&,
                         std::span<const JavaArgument>) override {
        // Succeeds so that a caller going on from the instance holds a second handle, besides the
        // one for the class, when its next call throws.
        if (method == "Instance") {
            return take();
        }
        throw JavaException("java.lang.NoSuchMethodError");
    }
    JavaHandle newObject(JavaHandle, const JavaSignature&, std::span<const JavaArgument>) override {
        return take();
    }
    JavaValue call(JavaHandle, std::string_view, const JavaSignature&,
                   std::span<const JavaArgument>) override {
        throw JavaException("java.lang.NoSuchMethodError");
    }
    // Erasing an id that is not in the set does nothing, so this shows leaked handles but not a
    // handle released twice.
    void release(JavaHandle handle) override { live.erase(handle.id); }

    std::set<uint64_t> live;

private:
    // Ids count up from 1 and are not reused, so two handles for the same class are tracked
    // separately.
    JavaHandle take() {
        JavaHandle handle{next++};
        live.insert(handle.id);
        return handle;
    }
    uint64_t next = 1;
};

TEST(HostBridgeFailure, FailedCallsRaiseAndStillReleaseTheirHandles) {
    engine::Engine engine;
    auto failing = std::make_unique<FailingBridge>();
    // Taken before the move. The object itself stays where it is and the engine then owns it, so
    // the reference remains good while the engine lives.
    FailingBridge& bridge = *failing;
    engine.services().provide<JavaBridge>(std::move(failing));

    // Handle 99 belongs to the caller and was never given out by take(), so it does not appear in
    // live.
    EXPECT_THROW(HostActivityBridge::StartHomeButtonListner(engine, JavaHandle{99}), JavaException);
    EXPECT_THROW(HostActivityBridge::GetIsHomeButtonPressed(engine), JavaException);
    EXPECT_THROW(HostActivityBridge::ResetIsHomeButtonPressed(engine), JavaException);
    EXPECT_THROW(HostActivityBridge::ResumeZentra(engine), JavaException);
    EXPECT_THROW(AndroidToastBridge::makeToast(engine, "hi", 1), JavaException);
    EXPECT_THROW(QuitHelperBridge::AN_Exit(engine), JavaException);
    // One check after six throwing calls: a handle left behind by any of them stays in the set, so
    // the release has to happen while the exception passes through.
    EXPECT_TRUE(bridge.live.empty());
}

TEST(HostBridgeFailure, ARunWithoutAJavaBridgeRaisesToTheCaller) {
    engine::Engine engine;
    // A missing bridge raises the same exception type as a failed Java call, so a caller needs
    // just one handler for both.
    EXPECT_THROW(HostActivityBridge::ResumeZentra(engine), JavaException);
}

}  // namespace
}  // namespace quenzo
