/*
 * Moves a pencil along sampled spline points while a finger is down and extends a line behind it.
 * A touch starts the first move; each completed move adds the pencil's position to the line and
 * starts the next one, until the finger lifts or the points run out. currentPointIndex, the next
 * point to reach, is kept between touches, so drawing resumes where it stopped.
 */
#include "src/game/SplineDrawer.h"

#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "kits/splines/SplineComputer.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/Tween.h"
#include "kits/tween/Tweener.h"

void SplineDrawer::Start() {
    if (auto* line = lineRenderer.Get()) line->SetPositionCount(0);
    if (auto* spline = GetComponent<Splines::SplineComputer>()) splinePoints = spline->GetSamplePositions();
    if (auto* p = pencil.Get(); p && !splinePoints.empty()) p->transform().SetPosition(Lifted(splinePoints.front()));
}

void SplineDrawer::Update() {
    if (Engine::Input::touchCount() == 0) return;
    const Engine::Touch& touch = Engine::Input::GetTouch(0);
    if (touch.phase == Engine::TouchPhase::Began) {
        isDrawing = true;
        MovePencil();
    } else if (touch.phase == Engine::TouchPhase::Ended) {
        isDrawing = false;
        LiftPencil();
    }
}

void SplineDrawer::MovePencil() {
    Engine::GameObject* p = pencil.Get();
    if (!p || currentPointIndex >= int(splinePoints.size())) return;
    // The pencil may outlive this component: the completion checks that we are still here.
    Engine::Handle<SplineDrawer> self = this;
    Tween::DOMove(p, splinePoints[size_t(currentPointIndex)], moveDuration)
        ->SetEase(Tween::Ease::Linear)
        ->OnComplete([self] {
            SplineDrawer* d = self.Get();
            if (!d) return;
            ++d->currentPointIndex;
            if (auto* line = d->lineRenderer.Get(); line && d->pencil) {
                // Grows the line by one and fills the new last vertex: a count of 3 becomes 4 and
                // index 3 is set.
                line->SetPositionCount(line->positionCount() + 1);
                line->SetPosition(line->positionCount() - 1, d->pencil->transform().position());
            }
            if (d->isDrawing && d->currentPointIndex < int(d->splinePoints.size())) d->MovePencil();
        });
}

void SplineDrawer::LiftPencil() {
    Engine::GameObject* p = pencil.Get();
    // The index names the next point, so the last one reached is one before it; at 0 none has been
    // reached and the lookup below would be out of range.
    if (!p || currentPointIndex <= 0) return;
    Tween::DOMove(p, Lifted(splinePoints[size_t(currentPointIndex - 1)]), moveDuration)->SetEase(Tween::Ease::OutQuad);
}
