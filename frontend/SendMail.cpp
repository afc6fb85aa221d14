/*
 * Assembles a mail address and a store address and hands them to the system. For the mail,
 * CurrentDetails gathers the product and device texts, and FeedbackMailAddress cuts them into
 * pieces, lays out the body and escapes it as a whole. The address is built from its arguments
 * alone, so it can be made for other details than this device's.
 */
#include "frontend/SendMail.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/system/System.h"
#include "platform/PreferenceStore.h"

#include <string_view>

namespace quenzo {

namespace {

// Printable characters that are escaped all the same; '%' is among them, so a percent sign in the
// text can't pass for the start of an escape.
constexpr std::string_view kEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
constexpr std::string_view kRule = "________________________________";

void appendEscapedByte(std::string& out, unsigned char byte) {
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '%';
    // The high four bits give the first digit and the low four the second: '/' is 0x2f and becomes
    // %2f.
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0f];
}

// The first piece of `text` split at `separator`; the whole text when it holds none.
std::string_view firstPiece(std::string_view text, char separator) {
    return text.substr(0, text.find(separator));
}

}  // namespace

std::string SendMail::MyEscapeURL(const std::string& url) {
    std::string escaped;
    // An escaped byte takes three characters, so this is the most the loop can need.
    escaped.reserve(url.size() * 3);
    for (const char character : url) {
        // Unsigned, so the bytes of a multi-byte UTF-8 character compare as above 126 and not as
        // negative numbers where char is signed.
        const auto byte = static_cast<unsigned char>(character);
        if (byte == ' ') {
            escaped += '+';
        } else if (byte < 32 || byte > 126 || kEscaped.find(character) != std::string_view::npos) {
            appendEscapedByte(escaped, byte);
        } else {
            escaped += character;
        }
    }
    // Every '+' left is a space: a '+' of the text was escaped above.
    std::string result;
    result.reserve(escaped.size());
    for (const char character : escaped) {
        if (character == '+') {
            result += "%20";
        } else {
            result += character;
        }
    }
    return result;
}

std::string SendMail::FeedbackMailAddress(const std::string& email, const Details& details) {
    const std::string_view system = firstPiece(details.operatingSystem, '/');
    const std::string_view model = details.deviceModel;
    const std::string_view brand = firstPiece(model, ' ');
    // A model text without a space has no second piece: the mail then names no model.
    std::string_view second;
    if (const std::size_t space = model.find(' '); space != std::string_view::npos) {
        // For "Maker X10 Pro" the brand is "Maker" and this piece is "X10"; "Pro" is left out.
        second = firstPiece(model.substr(space + 1), ' ');
    }

    const std::string subject = MyEscapeURL("FEEDBACK/SUGGESTION");
    std::string body = "Please Enter your message here\n\n\n\n";
    body += kRule;
    body += "\n\nGame Name: ";
    body += details.productName;
    body += "\n";
    body += kRule;
    body += "\n\nDevice details:\n\nBrand: ";
    body += brand;
    body += "\n\nModel: ";
    body += second;
    body += "\n\nAndroid Version: ";
    body += system;
    body += "\n\nGame Version: ";
    body += details.productVersion;
    body += "\n\n";
    body += kRule;
    body += "\n\n";
    // Subject and body are escaped separately, because the ?, & and = between them must stay plain
    // to divide the address.
    return "mailto:" + email + "?subject=" + subject + "&body=" + MyEscapeURL(body);
}

SendMail::Details SendMail::CurrentDetails() const {
    const engine::System& system = service<engine::System>();
    // The order follows the members of Details; two of these strings swapped would still compile.
    return {system.productName(), system.productVersion(), system.deviceModel(),
            system.operatingSystem()};
}

void SendMail::EmailUs() {
    service<PreferenceStore>().setInt("RateUsQuenzoSet", 1);
    service<engine::System>().openAddress(FeedbackMailAddress(email, CurrentDetails()));
}

void SendMail::GiveStar() {
    service<PreferenceStore>().setInt("RateUsQuenzoSet", 1);
    service<engine::System>().openAddress("market://details?id=" + PackageName);
}

void SendMail::HidePanel() {
    sceneObject().setActive(false);
}

}  // namespace quenzo
