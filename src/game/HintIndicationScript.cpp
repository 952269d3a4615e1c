/*
 * Animates the hint: enabling rewinds it and schedules StartHint, then Update clips the drawn line
 * to the follower's progress, until disabling rewinds it again.
 */
#include "src/game/HintIndicationScript.h"

#include "kits/splines/SplineRenderer.h"

void HintIndicationScript::OnEnable() {
    // A follower already assigned, as LevelAssetBuilder does, is kept; otherwise the first child
    // is searched.
    if (!splineFollower && gameObject()->childCount() > 0)
        splineFollower = gameObject()->GetChild(0)->GetComponent<Splines::SplineFollower>();
    splineRenderer = GetComponent<Splines::SplineRenderer>();
    if (auto* r = splineRenderer.Get()) r->updateMethod = splineUpdateMethod;
    if (auto* f = splineFollower.Get()) {
        f->followSpeed = moveSpeed;
        f->updateMethod = splineFollowerUpdateMethod;
        f->followMode = followMode;
    }
    // Rewound first, so that the line stays empty during the delay.
    StopHintFollowing();
    Invoke(&HintIndicationScript::StartHint, 0.3f);
}

void HintIndicationScript::OnDisable() { StopHintFollowing(); }

void HintIndicationScript::StartHint() {
    if (auto* f = splineFollower.Get()) f->follow = true;
    isHintStarted = true;
}

void HintIndicationScript::Update() {
    if (!isHintStarted) return;
    auto* f = splineFollower.Get();
    auto* r = splineRenderer.Get();
    if (f && r) r->SetClipTo(f->GetPercent());
}

void HintIndicationScript::StopHintFollowing() {
    auto* f = splineFollower.Get();
    auto* r = splineRenderer.Get();
    // Needs both parts: with one absent, neither is reset.
    if (!f || !r) return;
    f->follow = false;
    f->SetPercent(0.0, false, false);
    r->SetClipRange(0.0, 0.0);
}
