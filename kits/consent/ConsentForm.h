#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "kits/consent/ConsentTypes.h"

// The consent kit's forms: the consent form, which asks for a choice when consent law
// applies and none is stored, and the privacy-options form, through which the user changes
// an earlier choice. Both are the same sheet over the game (ConsentSheet). Dismissing it
// stores the choice, writes the framework's values to the application preferences and sets
// the consent status to Obtained.
//
// In the window the player answers; elsewhere (headless runs, tests) the profile's answer
// is given after its delay in real time, or never. Threads and callbacks as in
// ConsentInformation: main thread, once, at a later frame's input step.
namespace ConsentKit {

class ConsentSheet;

class ConsentForm {
public:
    using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;
    using DismissCallback = std::function<void(std::optional<FormError> error)>;

    // Loads a consent form (after the profile's form latency).
    static void Load(LoadCallback onLoad);
    // Loads the consent form and shows it when the last update says a choice is required;
    // otherwise answers at once (next frame) without a form. `onDismissed` receives nothing
    // after the form was dismissed, or the load or show error. A call while the form is up
    // joins it.
    static void LoadAndShowConsentFormIfRequired(DismissCallback onDismissed);
    // Shows the privacy-options form; an error when the last update did not require privacy
    // options.
    static void ShowPrivacyOptionsForm(DismissCallback onDismissed);

    // Shows this loaded form (once; a second show of the same form fails).
    void Show(DismissCallback onDismissed);

    // The sheet that the forms show.
    static ConsentSheet& Sheet();
    // Whether a person answers the sheet (the window) rather than the profile.
    static void SetInteractive(bool interactive);
    static bool interactive();

private:
    friend class ConsentInformation;
    // Puts the sheet up (or joins the one that is up); `onDismissed` hears of its dismissal.
    static void ShowSheet(bool privacyOptions, DismissCallback onDismissed);
    // Forgets waiting callers and the sheet (a fresh kit).
    static void ResetForms();

    bool m_used = false;
};

}  // namespace ConsentKit
