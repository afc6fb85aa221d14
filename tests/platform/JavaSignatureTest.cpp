/*
 * Checks how JNI method descriptors such as "(ZD)Z" are parsed, built and matched against
 * arguments. Text goes in through the constructor and comes out as parameter and result types,
 * while JavaSignature::of goes the other way, from typed arguments to text. The two must agree,
 * since a derived descriptor parsed again has to equal its source. Bad text, misfitting arguments
 * and class names with slashes all end in a JavaException.
 */
#include "platform/JavaSignature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzo {
namespace {

TEST(JavaSignature, ReadsTheDescriptorsTheHostBridgeUses) {
    const JavaSignature toast("(Ljava/lang/String;I)V");
    ASSERT_EQ(toast.parameters().size(), 2u);
    EXPECT_EQ(toast.parameters()[0], JavaType::string());
    EXPECT_EQ(toast.parameters()[1], JavaType::integer());
    EXPECT_EQ(toast.result(), JavaType::voidType());

    const JavaSignature instance("()Lcom/morvik/quit_helper/AN_QuitHelper;");
    EXPECT_TRUE(instance.parameters().empty());
    EXPECT_EQ(instance.result().kind(), JavaType::Kind::Object);
    // The descriptor separates packages with slashes, but className() answers the dotted form that
    // Java source uses.
    EXPECT_EQ(instance.result().className(), "com.morvik.quit_helper.AN_QuitHelper");
    EXPECT_EQ(JavaSignature("(ZD)Z").parameters()[1], JavaType::floating());
}

TEST(JavaSignature, RefusesWhatIsNoDescriptorOrCarriesTypesTheBridgeDoesNot) {
    for (const char* descriptor : {"", "V", "()", "(V)V", "(I", "()VV", "(J)V", "([I)V", "()F",
                                   "(Ljava/lang/String)V", "(L;)V", "()La//b;"}) {
        EXPECT_THROW(JavaSignature{descriptor}, JavaException) << descriptor;
    }
}

TEST(JavaSignature, DerivedFromTheArgumentsAndTheExpectedResultAsJavaWritesIt) {
    const std::vector<JavaArgument> arguments = {true, int32_t{1}, 2.5, std::string("text"),
                                                 JavaObject{JavaHandle{7}, "android.app.Activity"}};
    const JavaSignature derived = JavaSignature::of(JavaType::boolean(), arguments);
    EXPECT_EQ(derived.descriptor(), "(ZIDLjava/lang/String;Landroid/app/Activity;)Z");
    EXPECT_EQ(derived, JavaSignature(derived.descriptor()));
    EXPECT_NO_THROW(derived.check(arguments));
    EXPECT_EQ(JavaSignature::of(JavaType::voidType()).descriptor(), "()V");
    EXPECT_THROW(JavaType::object("android/app/Activity"), JavaException);
}

TEST(JavaSignature, ChecksEachArgumentAgainstItsParameter) {
    const JavaSignature listener("(Landroid/app/Activity;)V");
    const JavaArgument activity[] = {JavaObject{JavaHandle{1}, "android.app.Activity"}};
    EXPECT_NO_THROW(listener.check(activity));
    const JavaArgument otherClass[] = {JavaObject{JavaHandle{1}, "android.app.Service"}};
    EXPECT_THROW(listener.check(otherClass), JavaException);
    const JavaArgument text[] = {std::string("activity")};
    EXPECT_THROW(listener.check(text), JavaException);
    EXPECT_THROW(listener.check({}), JavaException) << "too few";
    const JavaArgument two[] = {activity[0], activity[0]};
    EXPECT_THROW(listener.check(two), JavaException) << "too many";
}

}  // namespace
}  // namespace quenzo
