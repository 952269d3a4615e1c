/*
 * Simulates the store behind in-app reviews with one process-wide state. Starting a request or
 * launch creates an operation and either queues it with a due frame or parks it until the sheet
 * closes. Step, run from a hook in the runtime's input phase, dismisses a sheet whose time is up
 * and then completes the operations that have come due. Tickets link the two halves: a request
 * issues one and a launch uses it up.
 */
#include "kits/review/ReviewKit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Review {
namespace {

constexpr int kDefaultLatencyFrames = 1;
// Long enough to be seen in a headless recording, short enough not to hold up a demo.
constexpr float kDefaultAutoDismissSeconds = 1.5f;

struct Pending {
    std::shared_ptr<ReviewOperation> op;
    int64_t dueFrame;
    ReviewErrorCode error;
    // Set only for a request that succeeds; launches and failures carry null.
    std::shared_ptr<const ReviewInfo> result;
};

struct State {
    ReviewErrorCode forced = ReviewErrorCode::NoError;
    int latencyFrames = kDefaultLatencyFrames;
    float autoDismissSeconds = kDefaultAutoDismissSeconds;
    std::vector<Pending> pending;
    // Launches that complete when the sheet closes.
    std::vector<std::shared_ptr<ReviewOperation>> onSheet;
    ReviewSheet sheet;
    std::vector<int> submitted;
    // Ids handed out by requests and not yet spent. Erasing an id at launch is what makes a ticket
    // work once.
    std::unordered_set<uint64_t> unusedTickets;
    uint64_t nextTicket = 0;
    // The step hook lives in the runtime; a replaced runtime drops it, which the expired
    // token tells.
    bool hooked = false;
    std::weak_ptr<void> hookToken;
};

// Writes `code` only when it returns true. An unset or empty variable is passed over silently,
// unreadable text with a warning.
bool ForcedFromEnvironment(ReviewErrorCode& code) {
    const char* text = std::getenv(ReviewKit::kForceErrorEnv);
    if (!text || !*text) return false;
    if (ParseReviewErrorCode(text, code)) return true;
    Engine::Debug::LogWarning(std::string("Review: ignored ") + ReviewKit::kForceErrorEnv + "='" + text +
                              "' (expected 0-3 or NoError, ErrorRequestingFlow, ErrorLaunchingFlow, StoreNotFound)");
    return false;
}

State& S() {
    // The initializer runs once, on the first call, and must not reach S() itself: re-entering a
    // static's initialization is undefined behaviour.
    static State state = [] {
        State s;
        ReviewErrorCode code;
        if (ForcedFromEnvironment(code)) s.forced = code;
        return s;
    }();
    return state;
}

void Schedule(const std::shared_ptr<ReviewOperation>& op, ReviewErrorCode error,
              std::shared_ptr<const ReviewInfo> result, int frames) {
    // The minimum of one frame keeps an operation from completing in the step that queued it:
    // started at frame 10 with 0 frames, it is due at 11.
    S().pending.push_back({op, Engine::Runtime::Get().frameCount() + std::max(frames, 1), error, std::move(result)});
}

}  // namespace

void ReviewKit::EnsureHooked() {
    State& s = S();
    // The hook's lambda holds the only reference to the token that outlives this function, so the
    // token expires when the runtime drops the hook. While it lives, returning here prevents a
    // second Step per frame.
    if (!s.hookToken.expired()) return;
    if (s.hooked) {
        // The world was replaced: its operations and its sheet went with it, uncompleted.
        s.pending.clear();
        s.onSheet.clear();
        // Assigning a fresh sheet skips Dismiss, which would report a close through OnSheetClosed.
        // Submitted reviews, unused tickets and the forced error stay as they were.
        s.sheet = ReviewSheet{};
    }
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    s.hooked = true;
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Input, [token] { ReviewKit::Step(); });
}

void ReviewKit::ForceError(ReviewErrorCode code) { S().forced = code; }
ReviewErrorCode ReviewKit::forcedError() { return S().forced; }

bool ReviewKit::ForceErrorFromText(std::string_view text) {
    ReviewErrorCode code;
    if (!ParseReviewErrorCode(text, code)) {
        Engine::Debug::LogWarning("Review: ignored the forced error '" + std::string(text) +
                                  "' (expected 0-3 or NoError, ErrorRequestingFlow, ErrorLaunchingFlow, StoreNotFound)");
        return false;
    }
    S().forced = code;
    return true;
}

void ReviewKit::SetLatencyFrames(int frames) { S().latencyFrames = std::max(frames, 1); }
int ReviewKit::latencyFrames() { return S().latencyFrames; }

void ReviewKit::SetAutoDismissSeconds(float seconds) { S().autoDismissSeconds = seconds; }
float ReviewKit::autoDismissSeconds() { return S().autoDismissSeconds; }

ReviewSheet& ReviewKit::Sheet() { return S().sheet; }
const std::vector<int>& ReviewKit::SubmittedReviews() { return S().submitted; }
int ReviewKit::PendingCount() { return int(S().pending.size() + S().onSheet.size()); }

// Dropped operations never complete, so a caller still polling one keeps seeing IsDone false. The
// hook stays registered, and the ticket counter runs on so that a ticket from before the reset
// cannot match a newly issued id.
void ReviewKit::ResetToDefaults() {
    State& s = S();
    s.forced = ReviewErrorCode::NoError;
    ReviewErrorCode code;
    if (ForcedFromEnvironment(code)) s.forced = code;
    s.latencyFrames = kDefaultLatencyFrames;
    s.autoDismissSeconds = kDefaultAutoDismissSeconds;
    s.pending.clear();
    s.onSheet.clear();
    s.sheet = ReviewSheet{};
    s.submitted.clear();
    s.unusedTickets.clear();
}

std::shared_ptr<ReviewOperation> ReviewKit::StartRequest() {
    EnsureHooked();
    State& s = S();
    auto op = std::make_shared<ReviewOperation>();
    // A forced ErrorLaunchingFlow is not tested here: the request still succeeds and the error
    // appears at the launch.
    if (s.forced == ReviewErrorCode::StoreNotFound || s.forced == ReviewErrorCode::ErrorRequestingFlow) {
        Schedule(op, s.forced, nullptr, s.latencyFrames);
        return op;
    }
    auto ticket = std::make_shared<ReviewInfo>(++s.nextTicket);
    s.unusedTickets.insert(ticket->id());
    Schedule(op, ReviewErrorCode::NoError, std::move(ticket), s.latencyFrames);
    return op;
}

std::shared_ptr<ReviewOperation> ReviewKit::StartLaunch(const std::shared_ptr<const ReviewInfo>& info) {
    EnsureHooked();
    State& s = S();
    auto op = std::make_shared<ReviewOperation>();
    // The erase both checks and spends the ticket. It runs before the forced error is looked at,
    // so a launch that fails by force has used up its ticket too, and a retry needs a new request.
    if (!info || s.unusedTickets.erase(info->id()) == 0) {
        Engine::Debug::LogWarning("Review: the review flow needs fresh review information; launch refused");
        Schedule(op, ReviewErrorCode::ErrorLaunchingFlow, nullptr, s.latencyFrames);
        return op;
    }
    if (s.forced == ReviewErrorCode::StoreNotFound || s.forced == ReviewErrorCode::ErrorLaunchingFlow) {
        Schedule(op, s.forced, nullptr, s.latencyFrames);
        return op;
    }
    if (!s.submitted.empty()) {
        // The store asks a player for a review once; the caller cannot tell.
        Schedule(op, ReviewErrorCode::NoError, nullptr, s.latencyFrames);
        return op;
    }
    // A launch that joins an open sheet must not call Show again, which would clear the picked
    // stars and restart the auto-dismiss time.
    if (!s.sheet.visible()) {
        s.sheet.Show(Engine::Runtime::Get().unscaledTime());
        Engine::Debug::Log("Review: sheet shown");
    }
    s.onSheet.push_back(op);
    return op;
}

void ReviewKit::OnSheetClosed(int submittedStars) {
    State& s = S();
    if (submittedStars > 0) {
        s.submitted.push_back(submittedStars);
        Engine::Debug::Log("Review: submitted " + std::to_string(submittedStars) + " stars");
    } else {
        Engine::Debug::Log("Review: sheet dismissed");
    }
    // Every launch waiting on the sheet gets the same NoError, whether stars came in or not. A
    // sheet closed at frame 10 completes them at frame 11.
    auto waiting = std::move(s.onSheet);
    s.onSheet.clear();
    for (auto& op : waiting) Schedule(op, ReviewErrorCode::NoError, nullptr, 1);
}

void ReviewKit::Step() {
    State& s = S();
    Engine::Runtime& rt = Engine::Runtime::Get();
    // A limit of 0 closes the sheet at the first step that finds it visible. The 1e-9 lets a sum
    // of frame times that falls a hair short of the limit still count.
    if (s.sheet.visible() && s.autoDismissSeconds >= 0 &&
        rt.unscaledTime() - s.sheet.shownAt() + 1e-9 >= double(s.autoDismissSeconds))
        s.sheet.Dismiss();

    // Callbacks may start further operations: take the due ones out first.
    const int64_t frame = rt.frameCount();
    std::vector<Pending> due;
    // Operations due later stay in front and the due ones move behind `split`; being stable, the
    // partition keeps both groups in the order they were queued.
    auto split = std::stable_partition(s.pending.begin(), s.pending.end(),
                                       [frame](const Pending& p) { return p.dueFrame > frame; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.pending.end()));
    s.pending.erase(split, s.pending.end());
    // `due` is local, so a callback that queues work or calls ResetToDefaults does not disturb
    // this loop; the remaining due operations still complete.
    for (Pending& p : due) p.op->Complete(p.error, std::move(p.result));
}

}  // namespace Review
