// PlayerScript: trick recognition, trick lines, labels and challenges. All
// of it arrives with the air and tricks issue; until then each operation
// reports once that the rider reached it, and a line never opens, so the
// steps that close one find nothing to close.
#include "platform/World.h"
#include "rider/PlayerScript.h"

void PlayerScript::PointsForTrick() {
    // arrives with the air and tricks issue
    Pending("PointsForTrick");
}

void PlayerScript::CheckForTricks() {
    // arrives with the air and tricks issue
    Pending("CheckForTricks");
}

void PlayerScript::EndTrickLine(bool /*landed*/, bool /*perfect*/, int /*PerfLanding*/) {
    // arrives with the air and tricks issue
    Pending("EndTrickLine");
}

void PlayerScript::PointsLabelUpdate() {
    // arrives with the air and tricks issue
    Pending("PointsLabelUpdate");
}

void PlayerScript::NewPoints() {
    // arrives with the air and tricks issue
    Pending("NewPoints");
}

void PlayerScript::ReleasePoints(pl::Color /*col*/) {
    // arrives with the air and tricks issue
    Pending("ReleasePoints");
}

void PlayerScript::NewLastDoneTrick(int /*trick*/) {
    // arrives with the air and tricks issue
    Pending("NewLastDoneTrick");
}

void PlayerScript::ChallengeCheck() {
    // arrives with the air and tricks issue
    Pending("ChallengeCheck");
}

void PlayerScript::ChallengeReset() {
    // arrives with the air and tricks issue
    Pending("ChallengeReset");
}

void PlayerScript::ResetVariety() {
    // arrives with the air and tricks issue
    Pending("ResetVariety");
}

void PlayerScript::ShowTrickName(const std::string& /*name*/) {
    // arrives with the air and tricks issue
    Pending("ShowTrickName");
}

void PlayerScript::SpawnTrickName(const std::string& /*trickname*/) {
    // arrives with the air and tricks issue
    Pending("SpawnTrickName");
}

void PlayerScript::ChangeTrickName(int /*doubler*/, const std::string& /*trickname*/) {
    // arrives with the air and tricks issue
    Pending("ChangeTrickName");
}

void PlayerScript::ReleaseTrickName() {
    // arrives with the air and tricks issue
    Pending("ReleaseTrickName");
}

std::string PlayerScript::GetStringForDouble(int /*val*/) {
    // arrives with the air and tricks issue; no repeat word until then
    Pending("GetStringForDouble");
    return {};
}
