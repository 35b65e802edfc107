// PlayerScript: the end of a manual. A manual is started by the trick input
// (which also shows the balance meter at its manual placement); each frame
// the update runs the balance needle with the throttle as input, and this
// step ends the manual when the needle reaches an end of its range: one end
// is the rider putting the wheel down cleanly, the other is going over.
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {
// How long the manual-exit animation holds off a new manual.
constexpr float kStopManualSeconds = 0.8f;
}  // namespace

void PlayerScript::ManualEndStep() {
    if (Balance != 1.0f && Balance != -1.0f)
        return;
    // Kind 1 comes down cleanly at -1, kind 2 at +1.
    const bool clean = (Manual == 2 && Balance == 1.0f) || (Manual == 1 && Balance == -1.0f);
    if (!clean) {
        StartFall(true);
        return;
    }
    StartSequence(StopMan());
    Manual = 0;
    SetAnimInt("Manual", 0);
    Balance = 0.0f;
    BalanceSpeed = 0.4f;
    HideBalanceMeter();
    ReleaseTrickName();
    EndTrickLine(true, false, 1);
    ChallengeCheck();
}

pl::Sequence PlayerScript::StopMan() {
    SetAnimBool("StopManual", true);
    StopManual = true;
    co_await pl::WaitForSeconds{kStopManualSeconds};
    SetAnimBool("StopManual", false);
    StopManual = false;
}
