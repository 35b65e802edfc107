// XP, levels and skill points: the profile's place on the level curve, the
// XP seeded from old records, the high score line and the skills screen.
#include "menu/MenuRules.h"
#include "menu/MenuScript.h"
#include "platform/Gui.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "save/PrefKeys.h"

// Turns stored XP into a level and treats that level as the number of skill points earned. The
// free points are what remains after the stored skills are subtracted, so they are derived on each
// load and not saved. MapLocked, and through it LoadHighScoreText, compare against the level set
// here, so LoadStats has to run before them. DrawSkills spends points in memory and writes them
// through SaveStats on Accept.
void MenuScript::LoadStats() {
    pl::PrefsStore* prefs = Prefs();
    AccumulatedPoints = prefs ? prefs->GetInt(PrefKeys::AccPoints) : 0;
    // Profiles without XP are seeded from their map records. A positive sum is stored, so later
    // loads skip this.
    if (AccumulatedPoints == 0)
        CheckForHighScores();
    // Comes after the seeding because a seeded total can be one above the cap; the capped value is
    // written back.
    if (AccumulatedPoints > save::kMaxXP) {
        AccumulatedPoints = save::kMaxXP;
        if (prefs)
            prefs->SetInt(PrefKeys::AccPoints, save::kMaxXP);
    }
    const menu::LevelProgress p = menu::ProgressForXP(AccumulatedPoints);
    SkillPointsEarned = p.level;
    FreeSkillPoints = SkillPointsEarned;
    StartAcum = p.startXP;
    EndAcum = p.endXP;
    for (int i = 0; i < kSkillCount; ++i) {
        Skills[static_cast<size_t>(i)] = prefs ? prefs->GetInt(PrefKeys::Skills(i)) : 0;
        // At level 7 with skills of 2 and 1, four points stay free.
        FreeSkillPoints -= Skills[static_cast<size_t>(i)];
    }
}

void MenuScript::SaveStats() {
    if (pl::PrefsStore* prefs = Prefs())
        for (int i = 0; i < kSkillCount; ++i)
            prefs->SetInt(PrefKeys::Skills(i), Skills[static_cast<size_t>(i)]);
}

void MenuScript::CheckForHighScores() {
    pl::PrefsStore* prefs = Prefs();
    if (!prefs)
        return;
    // Wider than int, since ten records near the int limit add up to about 21 billion.
    long long sum = 0;
    for (int n = 1; n <= kMapCount; ++n) {
        const int v = prefs->GetInt(PrefKeys::HighScoreMap(n));
        // A negative record is left out, so it cannot lower the total.
        if (v >= 0)
            sum += v;
    }
    // Ten records near the int limit must not wrap round to a negative total.
    if (sum > save::kMaxXP)
        sum = save::kMaxXP + 1LL;
    // With no records nothing is written, and the next load tries again.
    if (sum > 0) {
        AccumulatedPoints = static_cast<int>(sum);
        prefs->SetInt(PrefKeys::AccPoints, AccumulatedPoints);
    }
}

bool MenuScript::MapLocked(int map) const {
    // Checked before indexing; an unknown map counts as locked.
    if (map < 0 || map >= kMapCount)
        return true;
    // Reaching the level is enough: a map needing 5 is locked at 4 and open at 5.
    return SkillPointsEarned < MapUnlockedAtLevel[static_cast<size_t>(map)];
}

void MenuScript::LoadHighScoreText() {
    pl::PrefsStore* prefs = Prefs();
    // ShownMap counts from 0, the record keys from 1.
    const int n = ShownMap + 1;
    const int high = prefs ? prefs->GetInt(PrefKeys::HighScoreMap(n)) : 0;
    const int skate = prefs ? prefs->GetInt(PrefKeys::SkateScoreMap(n)) : 0;
    const int unlockAt = ShownMap >= 0 && ShownMap < kMapCount ? MapUnlockedAtLevel[static_cast<size_t>(ShownMap)] : 0;
    HighScoreText = menu::HighScoreLine(CurrentGameMode, high, skate, MapLocked(ShownMap), unlockAt);
}

void MenuScript::DrawSkills(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.05f * w, 0.2f * h, 0.34f * w + 0.2f * h, 0.77f * h}, "");
    gui.Label({0.05f * w, 0.21f * h, 0.34f * w + 0.2f * h, 0.6f * h}, "Free Skill Points: " + std::to_string(FreeSkillPoints));
    const bool wasEnabled = gui.enabled;
    for (int i = 0; i < kSkillCount; ++i) {
        const float y0 = (0.32f + 0.11f * static_cast<float>(i)) * h;
        // A reference, so a press on plus shows in this row's text and bar within the same pass.
        int& s = Skills[static_cast<size_t>(i)];
        // Worked out for each row, so a point spent higher up already counts for the rows below.
        gui.enabled = wasEnabled && menu::SkillPlusActive(s, FreeSkillPoints);
        if (gui.Button({0.38f * w + 0.1f * h, y0 - 0.02f * h, 0.1f * h, 0.1f * h}, "+")) {
            Click();
            s += 1;
            FreeSkillPoints -= 1;
        }
        gui.enabled = wasEnabled;
        gui.Label({0.07f * w + 0.1f * h, y0 - 0.03f * h, 0.3f * w, 0.1f * h},
                  SkillNames[static_cast<size_t>(i)] + " " + std::to_string(s) + "/5");
        gui.DrawTexture({0.07f * w + 0.1f * h, y0 + 0.04f * h, 0.3f * w, 0.03f * h}, greytext);
        // Skill 5 fills the track, 0.28 + 0.02 = 0.3 of the width; skill 0 leaves a 0.02 stub.
        gui.DrawTexture({0.07f * w + 0.1f * h, y0 + 0.04f * h, 0.28f * w / 5.0f * static_cast<float>(s) + 0.02f * w,
                         0.03f * h},
                        yellowtext);
    }
    if (gui.Button({0.6f * w, 0.85f * h, 0.3f * w, 0.1f * h}, "Accept")) {
        Click();
        // Spent points reach the store only here.
        SaveStats();
        Showing = kMainScreen;
        ShowOverlayMenu = 0;
    }
}
