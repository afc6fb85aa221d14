// The feedback mail's address byte for byte, the store link and the social pages.
#include "frontend/SendMail.h"

#include "engine/core/SceneObject.h"
#include "frontend/FacebookAndTwitter.h"
#include "gameplay/GameManager.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

TEST(SendMail, EscapingFollowsTheEnginesUrlEscapeWithSpacesAsPercent20) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The rows fix the details that escapers differ on: hex digits are lower case, a space becomes
    // %20 and not a plus, a real plus becomes %2b, and -._~()* pass unchanged. Text outside ASCII
    // is escaped byte by byte in UTF-8, so ö gives the two escapes %c3%b6.
    const std::vector<Case> cases = {
        {"FEEDBACK/SUGGESTION", "FEEDBACK%2fSUGGESTION"},
        {"a b+c", "a%20b%2bc"},
        {"line\nfeed\ttab", "line%0afeed%09tab"},
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"Az09-._~()*", "Az09-._~()*"},
        {"Quenzö Ω", "Quenz%c3%b6%20%ce%a9"},
        {"\x7f", "%7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMail::MyEscapeURL(c.text), c.escaped) << c.text;
    }
}

TEST(SendMail, TheFeedbackMailAddressByteForByte) {
    // The brand is the model's first word and the model its second, so "Velmor Pixel Pro" gives
    // Velmor and Pixel, and Pro is dropped. The system is cut at the slash, which keeps the space
    // before it: "Android OS 13 " ends in %20.
    const SendMail::Details details{.productName = "Quenzö",
                                    .productVersion = "1.0.0",
                                    .deviceModel = "Velmor Pixel Pro",
                                    .operatingSystem = "Android OS 13 / API-33 (TQ3A.230805)"};
    const std::string rule = "________________________________";
    // The receiver's address and the separators ? = & stay as they are, while the subject and body
    // are escaped. The underscores of the rule need no escaping, so it can be joined in as plain
    // text.
    const std::string expected =
        "mailto:feedback@studio.test?subject=FEEDBACK%2fSUGGESTION&body="
        "Please%20Enter%20your%20message%20here%0a%0a%0a%0a" +
        rule + "%0a%0aGame%20Name%3a%20Quenz%c3%b6%0a" + rule +
        "%0a%0aDevice%20details%3a%0a%0aBrand%3a%20Velmor%0a%0aModel%3a%20Pixel%0a%0a"
        "Android%20Version%3a%20Android%20OS%2013%20%0a%0aGame%20Version%3a%201.0.0%0a%0a" +
        rule + "%0a%0a";
    EXPECT_EQ(SendMail::FeedbackMailAddress("feedback@studio.test", details), expected);
}

TEST(SendMail, AModelWithoutASpaceAndASystemWithoutASlashStillComposeTheMail) {
    const SendMail::Details details{.productName = "Quenzo",
                                    .productVersion = "2",
                                    .deviceModel = "Desktop",
                                    .operatingSystem = "Linux 6.1"};
    const std::string address = SendMail::FeedbackMailAddress("f@studio.test", details);
    // With no space to split at, the whole name is the brand and the model stays empty, but its
    // line is kept.
    EXPECT_NE(address.find("Brand%3a%20Desktop%0a%0aModel%3a%20%0a%0a"), std::string::npos);
    // Without a slash the system's text is used whole, so no trailing %20 comes before the line
    // break.
    EXPECT_NE(address.find("Android%20Version%3a%20Linux%206.1%0a"), std::string::npos);
}

class LinksTest : public test::MenuFixture {
protected:
    // Settings and consent are in place before the menu starts, and the gate's ad, request 1, is
    // failed, so the tests begin on a free menu.
    void SetUp() override {
        Settings settings;
        settings.feedbackEmail = "feedback@studio.test";
        settings.facebookPageUrl = "https://social.test/facebook";
        settings.twitterPageUrl = "https://social.test/twitter";
        runSettings = settings;
        store.setInt("PrivacyPolicy", 1);
        startMenu();
        sdk->fail(1, {3, "No fill"});
    }
};

TEST_F(LinksTest, FeedbackAndRatingStoreTheResponseFirstThenOpenTheirAddresses) {
    click("OpenSetting");
    click("EmailUs");
    const std::vector<nlohmann::json> prefs = trace.lines("pref");
    ASSERT_FALSE(prefs.empty());
    // The last preference written by the time the mail has been opened is the response key.
    EXPECT_EQ(prefs.back()["key"], "RateUsQuenzoSet");
    ASSERT_EQ(openedAddresses().size(), 1u);
    const std::string mail = openedAddresses()[0];
    // rfind with position 0 can match only at the start, so this is a prefix test; the device
    // lines after it are left out.
    EXPECT_EQ(mail.rfind("mailto:feedback@studio.test?subject=FEEDBACK%2fSUGGESTION&body="
                         "Please%20Enter%20your%20message%20here",
                         0),
              0u)
        << mail;
    EXPECT_GT(prefs.back()["frame"], 0);
    // Both trace lines can carry the same time when they come from one click, so equality is
    // accepted.
    EXPECT_LE(prefs.back()["t"].get<double>(), trace.lines("url")[0]["t"].get<double>());

    click("GiveStar");
    EXPECT_EQ(openedAddresses().back(), "market://details?id=com.velmor.quenzo");
    EXPECT_EQ(store.getInt("RateUsQuenzoSet"), 1);
}

TEST_F(LinksTest, TwoQuickFacebookPressesOpenThePageTwiceEachOneSecondAfterItsPress) {
    click("InfoPanelAcive");
    click("Facebook");
    // The presses come at 0 s and 0.2 s. Nothing is open at 0.95 s, one page at 1.05 s and the
    // second by 1.25 s, so a second press neither cancels nor restarts the first wait.
    run(0.2);
    click("Facebook");
    run(0.75);
    EXPECT_TRUE(openedAddresses().empty());
    run(0.1);
    EXPECT_EQ(openedAddresses().size(), 1u);
    run(0.2);
    EXPECT_EQ(openedAddresses(), (std::vector<std::string>{"https://social.test/facebook",
                                                           "https://social.test/facebook"}));
    click("Twitter");
    run(1.1);
    EXPECT_EQ(openedAddresses().back(), "https://social.test/twitter");
}

TEST_F(LinksTest, APageIsNotOpenedWhenItsButtonsCloseWithinTheSecond) {
    click("InfoPanelAcive");
    click("Facebook");
    // The info panel goes about half a second after this click, before the page's one-second wait
    // is over, and the pending opening is lost with it.
    click("InfoPanelInActive");
    run(2.0);
    EXPECT_TRUE(openedAddresses().empty());
}

TEST_F(LinksTest, ThePlaySceneRateUsPanelSendsFeedbackAndRates) {
    click("PlayClick");
    engine.frame(kFrame);
    ASSERT_NE(GameManager::gameManagerInstance.get(), nullptr);
    // Opens the panel directly, without playing up to it. Its buttons carry the same names as
    // those in the menu and use the settings made in SetUp.
    GameManager::gameManagerInstance->ShowRateUs();
    engine.frame(kFrame);
    click("EmailUs");
    click("GiveStar");
    // Fatal on a wrong count, because both entries are indexed next.
    ASSERT_EQ(openedAddresses().size(), 2u);
    EXPECT_EQ(openedAddresses()[0].rfind("mailto:feedback@studio.test?subject=", 0), 0u);
    EXPECT_EQ(openedAddresses()[1], "market://details?id=com.velmor.quenzo");
}

}  // namespace
}  // namespace quenzo
