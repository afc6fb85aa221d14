// PrivacyConsent: whether the player has accepted the privacy terms, the condition of every ad.
//
// The consent gate stores 1 under "PrivacyPolicy" on accept; any other value, or none, is not
// accepted. No ad controller asks for an ad before this reads true. Main thread only.
#pragma once

#include "platform/PreferenceStore.h"

namespace quenzo::PrivacyConsent {

inline bool given(const PreferenceStore& store) {
    return store.getInt("PrivacyPolicy") == 1;
}

}  // namespace quenzo::PrivacyConsent
