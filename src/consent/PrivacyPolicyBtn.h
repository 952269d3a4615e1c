#pragma once
#include "engine/core/Component.h"

// A link to the privacy policy: opens the ads manager's privacy-policy address (a toast when
// there is none), which also keeps an app-open ad from greeting the player on the way back.
class PrivacyPolicyBtn : public Engine::Component {
public:
    // Bound to a button.
    void VisitWebsite();
};
