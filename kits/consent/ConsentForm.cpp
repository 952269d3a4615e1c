/*
 * Turns requests for the consent or privacy-options form into one shared sheet and answers the
 * callers once it is dismissed. The static entry points check the status, post their work to the
 * kit's frame loop and end in ShowSheet, which queues the callback and raises the sheet unless one
 * is already up. Dismissal records the choice at once and answers the queue in a later frame, so
 * callbacks see the new status. When no person answers, a posted task operates the sheet as the
 * profile says. The shared state has no lock and relies on main-thread use.
 */
#include "kits/consent/ConsentForm.h"

#include <vector>

#include "engine/log/Debug.h"
#include "kits/consent/ConsentInformation.h"
#include "kits/consent/ConsentKitInternal.h"
#include "kits/consent/ConsentSheet.h"

namespace ConsentKit {
namespace {

struct FormState {
    bool interactive = false;
    // Callers waiting for the sheet that is up (a second request joins the first).
    std::vector<ConsentForm::DismissCallback> waiting;
    // Counts shows, so that a headless answer scheduled for one sheet never answers a later one.
    uint64_t showSerial = 0;
};
FormState& F() {
    static FormState state;
    return state;
}

constexpr int kErrorInternal = 1;
constexpr int kErrorInvalidOperation = 3;

void DeliverAll(std::optional<FormError> error) {
    std::vector<ConsentForm::DismissCallback> waiting;
    // The queue is emptied before anyone is called, so a callback that asks for a form again joins
    // a fresh queue and does not disturb the vector being walked.
    waiting.swap(F().waiting);
    for (auto& cb : waiting)
        if (cb) cb(error);
}

// The profile's answer, given to the sheet `serial` if it is still the one shown.
void ScheduleHeadlessAnswer(uint64_t serial) {
    const ConsentProfile& p = ConsentInformation::profile();
    if (F().interactive || p.answer == ConsentProfile::Answer::Never) return;
    Internal::Post(p.answerAfter, [serial] {
        ConsentSheet& sheet = ConsentForm::Sheet();
        // Things may have changed during the delay: a person may have taken over, or the sheet may
        // be gone or replaced. If sheet 1 was dismissed and sheet 2 is up, the task holding serial
        // 1 finds showSerial at 2 and does nothing.
        if (F().interactive || F().showSerial != serial || !sheet.visible()) return;
        // Read again here, so a profile configured during the delay decides the answer, while the
        // delay itself came from the earlier one.
        const ConsentProfile& prof = ConsentInformation::profile();
        switch (prof.answer) {
            case ConsentProfile::Answer::Consent: sheet.Consent(); break;
            case ConsentProfile::Answer::DoNotConsent: sheet.DoNotConsent(); break;
            case ConsentProfile::Answer::Manage:
                sheet.ManageOptions();
                // Purposes count from 1 and the text from 0, so purpose 7 reads character 6; the
                // text must hold at least kPurposeCount characters.
                for (int i = 1; i <= kPurposeCount; ++i) sheet.SetPurpose(i, prof.purposes[size_t(i - 1)] == '1');
                sheet.ConfirmChoices();
                break;
            case ConsentProfile::Answer::Never: break;
        }
    });
}

}  // namespace

void ConsentForm::ShowSheet(bool privacyOptions, DismissCallback onDismissed) {
    FormState& f = F();
    // Queued before the visibility test, so a caller that finds a sheet up still hears of its
    // dismissal, whichever mode that sheet is in.
    f.waiting.push_back(std::move(onDismissed));
    ConsentSheet& sheet = Sheet();
    // A sheet whose objects went with a replaced world is no longer up.
    if (sheet.visible() && sheet.root()) return;
    // Advances only when a sheet is raised; a caller that joins leaves it alone, so the answer
    // already scheduled stays valid.
    const uint64_t serial = ++f.showSerial;
    Internal::Note("form_show", {{"form", privacyOptions ? "privacy_options" : "consent"}});
    sheet.Show(privacyOptions ? ConsentSheet::Mode::PrivacyOptions : ConsentSheet::Mode::Consent, Internal::StoredPurposes(),
               [](const std::string& purposes) {
                   Internal::RecordChoice(purposes);
                   Internal::Post(0, [] { DeliverAll(std::nullopt); });
               });
    ScheduleHeadlessAnswer(serial);
}

void ConsentForm::ResetForms() {
    // Waiting callers are dropped without an answer. The show counter is left running, so an
    // answer scheduled before the reset cannot match a later sheet.
    F().waiting.clear();
    F().interactive = false;
    Sheet().Forget();
}

ConsentSheet& ConsentForm::Sheet() {
    static ConsentSheet sheet;
    return sheet;
}

void ConsentForm::SetInteractive(bool interactive) { F().interactive = interactive; }
bool ConsentForm::interactive() { return F().interactive; }

void ConsentForm::Load(LoadCallback onLoad) {
    const ConsentProfile& p = ConsentInformation::profile();
    // Error and availability are copied at the time of the call; a profile or status that changes
    // during the latency does not alter this load.
    const std::string error = p.formLoadError;
    const bool available = ConsentInformation::IsConsentFormAvailable();
    Internal::Post(p.formLatency, [error, available, onLoad = std::move(onLoad)] {
        if (!onLoad) return;
        if (!error.empty()) {
            Engine::Debug::LogWarning("Consent kit: form load failed: " + error);
            onLoad(nullptr, FormError{kErrorInternal, error});
        } else if (!available) {
            onLoad(nullptr, FormError{kErrorInvalidOperation, "No available form can be built."});
        } else {
            onLoad(std::make_shared<ConsentForm>(), std::nullopt);
        }
    });
}

void ConsentForm::Show(DismissCallback onDismissed) {
    if (m_used) {
        Internal::Post(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{kErrorInvalidOperation, "This form has already been shown."});
        });
        return;
    }
    // Set before the show error is looked at, so a form whose show failed counts as used and a
    // second try gets the invalid-operation error.
    m_used = true;
    const std::string showError = ConsentInformation::profile().formShowError;
    if (!showError.empty()) {
        Internal::Post(0, [showError, onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{kErrorInternal, showError});
        });
        return;
    }
    ShowSheet(false, std::move(onDismissed));
}

void ConsentForm::LoadAndShowConsentFormIfRequired(DismissCallback onDismissed) {
    // Unknown takes this path too: before the first update the caller is answered without a form
    // and without an error.
    if (ConsentInformation::GetConsentStatus() != ConsentStatus::Required) {
        Internal::Post(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    Load([onDismissed = std::move(onDismissed)](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) mutable {
        if (error || !form) {
            if (onDismissed) onDismissed(error);
            return;
        }
        // Shown in the frame it loaded, so that the load's own callback (posted earlier) and
        // this show come in order.
        const std::string showError = ConsentInformation::profile().formShowError;
        if (!showError.empty()) {
            Engine::Debug::LogWarning("Consent kit: form show failed: " + showError);
            if (onDismissed) onDismissed(FormError{kErrorInternal, showError});
            return;
        }
        // ShowSheet is called directly rather than through Show, so the form has to be marked as
        // used here.
        form->m_used = true;
        ShowSheet(false, std::move(onDismissed));
    });
}

void ConsentForm::ShowPrivacyOptionsForm(DismissCallback onDismissed) {
    if (ConsentInformation::GetPrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required) {
        Internal::Post(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(FormError{kErrorInvalidOperation, "Privacy options form is not required."});
        });
        return;
    }
    const ConsentProfile& p = ConsentInformation::profile();
    // Load and show are one step for this form, so either error fails it, and the load error wins
    // when both are set.
    const std::string error = !p.formLoadError.empty() ? p.formLoadError : p.formShowError;
    Internal::Post(p.formLatency, [error, onDismissed = std::move(onDismissed)]() mutable {
        if (!error.empty()) {
            Engine::Debug::LogWarning("Consent kit: privacy options form failed: " + error);
            if (onDismissed) onDismissed(FormError{kErrorInternal, error});
            return;
        }
        ShowSheet(true, std::move(onDismissed));
    });
}

}  // namespace ConsentKit
