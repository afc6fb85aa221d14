// SendMail: the rate-us panel's two responses, a feedback mail and the store page, and closing
// the panel.
//
// EmailUs opens the mail application with the studio's address, the subject
// "FEEDBACK/SUGGESTION" and a body with the game's and the device's details, escaped by
// MyEscapeURL; GiveStar opens the game's store page. Both store "RateUsQuenzoSet" = 1 first.
// The addresses go to the system's handler and the game carries on behind it. Main thread only.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace quenzo {

class SendMail : public engine::Component {
public:
    // What the mail tells the studio about the game and the device.
    struct Details {
        std::string productName;
        std::string productVersion;
        std::string deviceModel;      // the maker, a space, the model
        std::string operatingSystem;  // the system's description
    };

    // ---- Set by the scene -------------------------------------------------------------------
    // The application id in the store link.
    std::string PackageName = "com.velmor.quenzo";
    // The feedback recipient; the scene sets it from the `feedback_email` setting.
    std::string email;

    // ---- Buttons ----------------------------------------------------------------------------
    void EmailUs();
    void GiveStar();
    // Hides the object this component sits on.
    void HidePanel();

    // The text as UTF-8 bytes: a space travels as %20; control bytes, bytes above 126 and 25
    // characters special to addresses (@ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `) as %xx
    // in lowercase hex; every other byte as it is.
    static std::string MyEscapeURL(const std::string& url);
    // The whole "mailto:" address of the feedback mail.
    static std::string FeedbackMailAddress(const std::string& email, const Details& details);
    // This device and this build.
    Details CurrentDetails() const;
};

}  // namespace quenzo
