// FacebookAndTwitter: the info panel's two social buttons.
//
// Each press opens the studio's page (the `facebook_page_url` or `twitter_page_url` setting) one
// second later, in game time; a second press within that second opens it a second time. The
// wait belongs to this component: when its object goes away first, nothing opens. Main thread
// only.
#pragma once

#include "engine/core/Component.h"

namespace quenzo {

class FacebookAndTwitter : public engine::Component {
public:
    void Facebook();
    void Twitter();

    engine::Routine OpenFacebookPage();
    engine::Routine OpenTwitterPage();

protected:
    // A page whose second has not passed when the buttons go away is not opened.
    void onDisable() override;
};

}  // namespace quenzo
