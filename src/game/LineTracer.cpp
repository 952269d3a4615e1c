/*
 * Follows a pointer from press to release and decides how the attempt ends. OnPointerDown clears
 * the board and picks the nearest segment and the end to trace from; LateUpdate repeats the
 * search, changes segment when the finger has moved on, and calls TraceLine. TraceLine draws up to
 * the finger and starts the coroutine for a win or a dead end. Projections on the current or next
 * segment overwrite the shared `result`, so its percent must be read before the next one; the
 * search uses `projection` instead.
 */
#include "src/game/LineTracer.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "kits/haptics/Haptics.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "src/analytics/AnalyticsManager.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/game/GameManager.h"
#include "src/game/PathDrawer.h"
#include "src/presentation/SoundManager.h"

using Engine::Vector3;

void LineTracer::Awake() {
    // Set in Awake because PathDrawer::Start and ShapeDrawer::Start look the tracer up through
    // Instance.
    Instance = this;
    cachedPointerEventData = Engine::PointerEventData(Engine::EventSystem::current());
}

void LineTracer::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void LineTracer::Start() {
    if (!mainCamera) mainCamera = Engine::Camera::main();
    if (Engine::GameObject* parent = gameObject()->parent())
        if (auto* canvas = parent->GetComponent<Engine::Canvas>()) {
            canvas->worldCamera = mainCamera;
            canvas->sortingOrder = -100;
        }
    if (showDebugLine) {
        auto* line = gameObject()->AddComponent<Engine::LineRenderer>();
        line->SetPositionCount(2);
        line->SetEnabled(false);
        line->startWidth = line->endWidth = 0.15f;
        line->alignment = Engine::LineAlignment::TransformZ;
        line->startColor = line->endColor = Engine::Color(1, 0.92156863f, 0.015686275f, 1);
        if (!line->sharedMaterial()) line->SetSharedMaterial(std::make_shared<Engine::Material>("Sprites/Default"));
        projectionLine = line;
    }
    // Room for every segment, so that a stroke never allocates.
    visitedSplines.reserve(pathDrawers.size());
}

Vector3 LineTracer::ToWorld(const Engine::Vector2& screen) const {
    const Engine::Camera* cam = mainCamera.Get();
    if (!cam) return Vector3(screen.x, screen.y, 0);
    return cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, cam->nearClipPlane));
}

// ------------------------------------------------------------------------------- input

void LineTracer::OnPointerDown(Engine::PointerEventData& eventData) {
    if (!canTrace || isGameComplete || isGameFailed || AppConstants::IsDialogueOpened) return;
    const Engine::Color traceColor = GameManager::CurrentTheme().lineTraceColor;
    for (auto& h : pathDrawers)
        if (PathDrawer* s = h.Get()) s->SetColor(traceColor);
    isFailedAlready = false;
    // Clears the permanent flags of the last attempt before the search below, which skips
    // permanent segments.
    ResetAllDrawings();
    isDrawing = true;

    const int index = GetNearestSplineIndex(eventData);
    // A level without segments has nothing to trace (the search finds none).
    if (index < 0 || !Segment(index)) return;
    currentPathDrawer = Segment(index);
    const Vector3 w = ToWorld(eventData.position);
    // Tracing starts from the end nearer to the touch along the spline: at percent 0.7 it runs
    // from the end node, at 0.3 from the start node.
    traceFromEnd = DetermineTraceDirectionOnSwitch(w, index);
    startingNode = traceFromEnd ? currentPathDrawer->endNode.Get() : currentPathDrawer->startNode.Get();
    TraceLine(eventData);
    Delegates::OnHintHide.Invoke();
    isDragging = true;
}

void LineTracer::OnPointerUp(Engine::PointerEventData&) {
    if (isGameComplete || isGameFailed || AppConstants::IsDialogueOpened || !isDragging) return;
    isDragging = false;
    isDrawing = false;
    // A dead end may have ended the attempt while the finger was down. OnLevelFailed clears
    // isGameFailed again, so isFailedAlready is what prevents a second failure on release.
    if (!isFailedAlready) TriggerGameOver();
    isFailedAlready = true;
    if (showDebugLine)
        if (auto* line = projectionLine.Get()) line->SetEnabled(false);
}

// --------------------------------------------------------------------------- trace step

void LineTracer::LateUpdate() {
    if (!canTrace || !isDrawing || !isDragging || isGameComplete || isGameFailed || AppConstants::IsDialogueOpened)
        return;
    if (!currentPathDrawer) return;
    const Engine::Vector2 screen =
        Engine::Input::touchCount() > 0 ? Engine::Input::GetTouch(0).position : Engine::Input::mousePosition().XY();
    touchPosition = Vector3(screen.x, screen.y, 0);
    cachedPointerEventData.position = screen;

    // Permanent segments are left out of the search, so once the current one passes its threshold
    // the nearest other segment becomes the candidate, even if the finger has not left the
    // finished one.
    const int n = GetNearestSplineIndex(cachedPointerEventData);
    if (n < 0) return;
    PathDrawer* candidate = Segment(n);
    if (candidate && candidate != currentPathDrawer) {
        const Vector3 w = ToWorld(cachedPointerEventData.position);
        currentPathDrawer->spline->Project(w, result);
        const double p = result.percent;
        if (candidate->IsConnectedTo(startingNode)) {
            // Restart rule: the finger went back into another segment at the node where
            // this one began; start over on that one.
            if (Splines::Node* c = GetCommonNode(currentPathDrawer, candidate)) {
                currentPathDrawer->ResetDrawing();
                currentPathDrawer = candidate;
                traceFromEnd = c == candidate->endNode.Get();
                startingNode = c;
            }
        } else if ((!traceFromEnd && p >= 0.6) || (traceFromEnd && p <= 0.4)) {
            // Moving on needs at least 60 percent of the current segment behind the finger: p of
            // 0.6 or more from the start, 0.4 or less from the end. A candidate without a shared
            // node is ignored.
            const auto& connected = currentPathDrawer->myConnectedSplines;
            if (std::find(connected.begin(), connected.end(), candidate) != connected.end()) {
                // The order matters: this compares the candidate with the segment being left, and
                // CompleteCurrentSpline needs that segment's direction, so both come before
                // currentPathDrawer and traceFromEnd change.
                const bool k = LogNearestNodeAndCheckIfCommon(candidate, w);
                CompleteCurrentSpline();
                currentPathDrawer = candidate;
                const bool d = DetermineTraceDirectionOnSwitch(w, n);
                // The nearer end is the right start only if its node belongs to the segment just
                // left. If a fast finger is already at 0.7 of a candidate joined at its start
                // node, k is false and d true, so tracing still begins at the start node.
                traceFromEnd = k ? d : !d;
            }
            startingNode = traceFromEnd ? currentPathDrawer->endNode.Get() : currentPathDrawer->startNode.Get();
        }
    }
    TraceLine(cachedPointerEventData);
}

// Returns -1 when no segment is left to trace. With equal distances the lower index wins, since
// only a strictly smaller distance replaces the best.
int LineTracer::GetNearestSplineIndex(const Engine::PointerEventData& eventData) {
    const Vector3 w = ToWorld(eventData.position);
    float best = FLT_MAX;
    int index = -1;
    for (size_t i = 0; i < pathDrawers.size(); ++i) {
        PathDrawer* s = pathDrawers[i].Get();
        if (!s || s->isPermanent || !s->spline) continue;
        s->spline->Project(w, projection);
        const float d = Vector3::Distance(w, projection.position);
        if (d < best) {
            best = d;
            index = int(i);
        }
    }
    return index;
}

bool LineTracer::DetermineTraceDirectionOnSwitch(const Vector3& touchWorldPos, int newSplineIndex) {
    PathDrawer* s = Segment(newSplineIndex);
    if (!s || !s->spline) return false;
    s->spline->Project(touchWorldPos, result);
    return result.percent > 0.5;
}

void LineTracer::TraceLine(const Engine::PointerEventData& eventData) {
    PathDrawer* current = currentPathDrawer;
    if (!current || !current->spline) return;
    const Vector3 w = ToWorld(eventData.position);
    current->spline->Project(w, result);
    current->DrawLine(result.percent, traceFromEnd);
    if (std::find(visitedSplines.begin(), visitedSplines.end(), current) == visitedSplines.end())
        visitedSplines.push_back(current);
    Splines::Node* destination = traceFromEnd ? current->startNode.Get() : current->endNode.Get();
    // The win is tested first because the last segment also leaves its destination with only
    // permanent segments; in the other order, IsNodeBlocked would turn the win into a failure.
    if (IsLevelCompleted()) {
        if (!isGameComplete && !isGameFailed) StartCoroutine(OnLevelSuccess());
        return;
    }
    // Until the current segment is permanent it keeps its own destination open, so a dead end can
    // show only once the threshold is passed.
    if (IsNodeBlocked(destination) && !isGameComplete && !isGameFailed) {
        TriggerGameOver();
        isFailedAlready = true;
    }
}

Splines::Node* LineTracer::GetCommonNode(const PathDrawer* a, const PathDrawer* b) {
    Splines::Node* as = a->startNode.Get();
    Splines::Node* ae = a->endNode.Get();
    const Splines::Node* bs = b->startNode.Get();
    const Splines::Node* be = b->endNode.Get();
    if (as && (as == bs || as == be)) return as;
    if (ae && (ae == bs || ae == be)) return ae;
    return nullptr;
}

// True if the end of `next` closer to the touch is also a node of the current segment; equal
// distances choose the end node.
bool LineTracer::LogNearestNodeAndCheckIfCommon(const PathDrawer* next, const Vector3& w) {
    Splines::Node* s = next->startNode.Get();
    Splines::Node* e = next->endNode.Get();
    if (!s || !e || !currentPathDrawer) return false;
    const float ds = Vector3::Distance(w, s->transform().position());
    const float de = Vector3::Distance(w, e->transform().position());
    Splines::Node* nearest = ds < de ? s : e;
    return nearest == currentPathDrawer->startNode.Get() || nearest == currentPathDrawer->endNode.Get();
}

// Fills the segment being left, even if the move comes before its threshold: left at 0.65 with a
// threshold of 80, it is drawn in full and made permanent.
void LineTracer::CompleteCurrentSpline() {
    if (!currentPathDrawer) return;
    currentPathDrawer->DrawLine(traceFromEnd ? 0.0 : 1.0, traceFromEnd);
    currentPathDrawer->isPermanent = true;
}

void LineTracer::ResetAllDrawings() {
    for (auto& h : pathDrawers)
        if (PathDrawer* s = h.Get()) s->ResetDrawing();
}

// A node is blocked when all segments touching it are permanent: of three segments, two permanent
// ones leave a way out, three do not. A null node is never blocked.
bool LineTracer::IsNodeBlocked(const Splines::Node* node) const {
    if (!node) return false;
    int touching = 0, permanent = 0;
    for (auto& h : pathDrawers) {
        const PathDrawer* s = h.Get();
        if (!s || (s->startNode.Get() != node && s->endNode.Get() != node)) continue;
        ++touching;
        if (s->isPermanent) ++permanent;
    }
    return touching == permanent;
}

bool LineTracer::IsLevelCompleted() const {
    for (auto& h : pathDrawers)
        if (const PathDrawer* s = h.Get(); s && !s->isPermanent) return false;
    return true;
}

void LineTracer::TriggerGameOver() {
    if (isGameComplete || isGameFailed) return;
    canTrace = false;
    StartCoroutine(OnLevelFailed());
}

void LineTracer::ShowRayCastingDebugLine(const Vector3& screenTouch, const Splines::SplineSample& sample) {
    auto* line = projectionLine.Get();
    if (!line) return;
    line->SetEnabled(true);
    line->SetPosition(0, ToWorld(screenTouch.XY()));
    line->SetPosition(1, sample.position);
}

// ----------------------------------------------------------------------- outcomes

namespace {
std::string LevelLabel() { return "Level" + std::to_string(GameManager::currentLevelIndex); }

void PlayEffect(bool win) {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySFX_UI(win ? sound->gameSoundSFX.winSound : sound->gameSoundSFX.failSound, 1.0f);
}
}  // namespace

Engine::Coroutine LineTracer::OnLevelSuccess() {
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "Complete"});
    // With isGameComplete set, pointer events and trace steps return early, and TriggerGameOver
    // can no longer fail the level.
    canTrace = false;
    isGameComplete = true;
    PlayEffect(true);
    if (AppConstants::isHaptic) Haptics::HapticController::Play(Haptics::HapticType::LightImpact, false);
    const Engine::Color success = GameManager::CurrentTheme().successLineColor;
    for (PathDrawer* s : visitedSplines) s->SetColor(success);
    // Leaves the success colour on screen for 0.2 seconds before the transition effect and the
    // completion event.
    co_await wait;
    if (GameManager* gm = GameManager::Instance.Get())
        if (auto* effect = gm->levelTransitionEffect.Get()) effect->Play();
    Delegates::OnLevelCompleteEvent.Invoke();
}

Engine::Coroutine LineTracer::OnLevelFailed() {
    isGameFailed = true;
    const Engine::Color failure = GameManager::CurrentTheme().failureLineColor;
    // Must run before visitedSplines is cleared below, or the traced segments would keep their
    // trace colour.
    for (PathDrawer* s : visitedSplines) s->SetColor(failure);
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {LevelLabel(), "WrongAttempt"});
    Delegates::OnLevelFailedEvent.Invoke();
    PlayEffect(false);
    if (AppConstants::isHaptic) Haptics::HapticController::Play(Haptics::HapticType::LightImpact, false);
    // Puts the tracer back to idle for another attempt; with isDrawing false and no current
    // segment, a finger still on the screen traces nothing until it is pressed again.
    isGameComplete = false;
    isDrawing = false;
    traceFromEnd = false;
    isGameFailed = false;
    currentPathDrawer = nullptr;
    startingNode = nullptr;
    visitedSplines.clear();
    canTrace = true;
    co_await wait;
    ResetAllDrawings();
}
