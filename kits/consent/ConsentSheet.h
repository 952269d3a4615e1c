#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "kits/consent/ConsentTypes.h"


// The consent kit's form as it lies over the game: a sheet drawn with the engine's interface
// (its own canvas in front of everything, surviving scene loads) with "Consent", "Do not
// consent" and "Manage options"; the last opens a view with a switch for each of the
// framework's ten purposes and "Confirm choices". The player's taps reach the buttons through
// the engine's input; tests and tools call the same operations directly. Main thread only.
namespace ConsentKit {

class ConsentSheet {
public:
    enum class Mode { Consent, PrivacyOptions };
    enum class View { Main, ManageOptions };

    bool visible() const { return m_visible; }
    Mode mode() const { return m_mode; }
    View view() const { return m_view; }
    // Purposes 1 to 10 as chosen on the switches so far.
    bool purpose(int number) const;
    std::string purposesText() const;
    // The sheet's root object while it is visible.
    Engine::GameObject* root() const { return m_root.Get(); }

    // The player's answers; each is ignored (false) while the sheet is hidden or, for the
    // switches and "Confirm choices", outside the options view.
    bool Consent();
    bool DoNotConsent();
    bool ManageOptions();
    bool SetPurpose(int number, bool on);
    bool ConfirmChoices();
    // From the options view back to the main view.
    bool Back();

    // The purpose's short name, for the switch rows ("Store and/or access information on a
    // device" for 1).
    static const char* PurposeName(int number);

private:
    friend class ConsentForm;
    friend class ConsentInformation;
    using Closed = std::function<void(const std::string& purposes)>;
    // Shows the sheet with the switches set from `purposes` (ten '0'/'1'); `onClosed` gets the
    // choice when the player answers.
    void Show(Mode mode, const std::string& purposes, Closed onClosed);
    void Close(const std::string& purposes);
    void Rebuild();
    void Forget();

    bool m_visible = false;
    Mode m_mode = Mode::Consent;
    View m_view = View::Main;
    std::array<bool, kPurposeCount> m_purposes{};
    Closed m_onClosed;
    Engine::Handle<Engine::GameObject> m_root;
};

}  // namespace ConsentKit
