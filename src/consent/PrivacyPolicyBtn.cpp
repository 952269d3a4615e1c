/*
 * Forwards the button's tap to the ads manager, if one exists.
 */
#include "src/consent/PrivacyPolicyBtn.h"

#include "src/ads/AdsManager.h"

void PrivacyPolicyBtn::VisitWebsite() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->VisitPrivacyPolicy();
}
