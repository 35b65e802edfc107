// PlayerScript: the floating labels of a trick line. The trick-name label
// (`CurrentPtsPrefab`) spells out the line as it grows ("360 Flip X-Up to
// Double Tailwhip"); the points label (`PointsLabel`) shows its sum from 50
// points on; the bonus labels ("Perfect", "Sketchy", "Variety") pop once and
// are forgotten. All are copies of the label template `ptsPrefab`.
#include <algorithm>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "rider/GuiTextScript.h"
#include "rider/PlayerScript.h"
#include "rider/RunReports.h"

namespace {

// HUD elements that place the labels.
constexpr int kPointsLabelSpot = 12;
constexpr int kTrickNameSpot = 13;
constexpr int kBonusSpot = 15;

constexpr float kBigFont = 0.04f;    // of the screen width: points and bonuses
constexpr float kSmallFont = 0.03f;  // the trick name

// Below this a line shows no points label; above the cap it throws the rider off.
constexpr int kPointsLabelFrom = 50;
constexpr int kLineCap = 15000;

constexpr int kSkateMode = 1;

const pl::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const pl::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A copy of the label template at HUD element `spot` (its position read from
// the top, the label's from the bottom), or null without a template.
GuiTextScript* SpawnLabel(PlayerScript& p, int spot, float fontFraction, const std::string& text,
                          pl::Color color) {
    if (!p.ptsPrefab) {
        static bool warned = false;
        if (!warned)
            pl::Log::Warn("PlayerScript: no label template (ptsPrefab); trick labels are not shown");
        warned = true;
        return nullptr;
    }
    pl::GameObject* copy = p.world().Instantiate(*p.ptsPrefab);
    auto* label = copy->GetComponent<GuiTextScript>();
    if (!label) {
        p.world().Destroy(copy);
        return nullptr;
    }
    const pl::Vector2 at =
        spot < static_cast<int>(p.GUIPositions.size()) ? p.GUIPositions[spot] : pl::Vector2::zero();
    label->Position = {at.x, 1.0f - at.y, 0.0f};
    label->fontSize = static_cast<float>(pl::FontSizeFor(p._ScreenWidth, fontFraction));
    label->text = text;
    label->color = color;
    return label;
}

GuiTextScript* LabelOf(const pl::Ref<pl::GameObject>& o) {
    return o ? o->GetComponent<GuiTextScript>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The trick-name label
// ---------------------------------------------------------------------------

void PlayerScript::ShowTrickName(const std::string& name) {
    if (CurrentPtsPrefab)
        ChangeTrickName(0, name);
    else
        SpawnTrickName(name);
}

void PlayerScript::SpawnTrickName(const std::string& trickname) {
    if (trickname == "Variety" || trickname == "Perfect" || trickname == "Sketchy") {
        const pl::Color color = trickname == "Sketchy" ? kRed : kGreen;
        if (GuiTextScript* label = SpawnLabel(*this, kBonusSpot, kBigFont, trickname, color))
            label->SizeUp();
        return;
    }
    ++TricksInLine;
    TricksInLineText = pl::Str("Trick Line: ", TricksInLine, "x");
    CurTrickName.clear();
    GuiTextScript* label = SpawnLabel(*this, kTrickNameSpot, kSmallFont, std::string(), GUIColor);
    CurrentPtsPrefab = label ? &label->gameObject() : nullptr;
    ChangeTrickName(0, trickname);
}

void PlayerScript::ChangeTrickName(int doubler, const std::string& trickname) {
    // A manual's label is closed by the next trick, never extended.
    if (EndsWith(CurTrickName, "Manual")) {
        ReleaseTrickName();
        SpawnTrickName(trickname);
        return;
    }

    // A flip only changes the prefix below; every other trick joins the name.
    if (!trickname.empty() && trickname != "Salto") {
        std::string s = GetStringForDouble(doubler) + trickname;
        if (!CurTrickName.empty()) {
            if (!EndsWith(CurTrickName, trickname)) {
                s = CurTrickName + " to " + s;
            } else if (CurTrickName.find(" to ") != std::string::npos || doubler == 0) {
                if (doubler != 0) {
                    // "X to Double Y" becomes "X to Triple Y": the old repeat
                    // word and name are cut off the end.
                    const size_t cut = GetStringForDouble(doubler - 1).size() + trickname.size();
                    s = CurTrickName.substr(0, CurTrickName.size() - std::min(cut, CurTrickName.size())) + s;
                } else {
                    s = CurTrickName + " to " + s;
                }
            }
            // Ending with the trick, no " to " and a repeat: the repeat
            // names the whole label ("Double Y" for "Y").
        }
        CurTrickName = s;
    }

    std::string flips;
    if (SaltoTimes > 0)
        flips = GetStringForDouble(SaltoTimes - 1) + "Flip ";
    std::string spin;
    const float degrees = FlippedTmp * 180.0f;
    if (degrees > 0.0f)
        spin = pl::FormatFloat(degrees) + " ";
    if (GuiTextScript* label = LabelOf(CurrentPtsPrefab))
        label->text = spin + flips + CurTrickName;
}

void PlayerScript::ReleaseTrickName() {
    GuiTextScript* label = LabelOf(CurrentPtsPrefab);
    if (!label)
        return;
    // In S-K-A-T-E the released name is what gets compared with the asked trick.
    if (RunGameMode() == kSkateMode)
        if (RunReports* manager = RunManager("TrickNameReleased"))
            manager->TrickNameReleased(label->text);
    label->StartMoving();
    CurrentPtsPrefab = nullptr;
    FlippedTmp = 0.0f;
}

std::string PlayerScript::GetStringForDouble(int val) {
    static const char* const kWords[] = {
        "",           "Double ",   "Triple ",     "Quadruple ",       "Quintuple ",
        "Sextuple ",  "Septuple ", "Octuple ",    "Nonuple ",         "Decuple ",
        "Undecuple ", "Duocuple ", "Tredecuple ", "Quattuordecuple ", "Quindecuple ",
    };
    constexpr int kCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
    return val >= 0 && val < kCount ? kWords[val] : "";
}

// ---------------------------------------------------------------------------
// The points label
// ---------------------------------------------------------------------------

void PlayerScript::PointsLabelUpdate() {
    if (TrickPointsThisFly < kPointsLabelFrom)
        return;
    if (TrickPointsThisFly > kLineCap) {
        // A runaway line (a glitch, a held trick that never ends) is thrown away.
        StartFall(false);
        return;
    }
    if (GuiTextScript* label = LabelOf(PointsLabel))
        label->text = std::to_string(TrickPointsThisFly);
    else
        NewPoints();
}

void PlayerScript::NewPoints() {
    GuiTextScript* label =
        SpawnLabel(*this, kPointsLabelSpot, kBigFont, std::to_string(TrickPointsThisFly), kGreen);
    PointsLabel = label ? &label->gameObject() : nullptr;
}

void PlayerScript::ReleasePoints(pl::Color col) {
    if (GuiTextScript* label = LabelOf(PointsLabel)) {
        label->color = col;
        label->StartMoving();
    }
    PointsLabel = nullptr;
    TrickPointsThisFly = 0;
}
