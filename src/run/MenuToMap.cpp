// MenuToMap: the run manager. Until its run logic lands, every call the
// rider makes is recorded in the event log so a scene with a run manager
// can be checked end to end.
#include "run/MenuToMap.h"

#include "platform/World.h"

void MenuToMap::AddPoints(int val, int trickline) {
    world().events().Add("runManagerCall", {{"call", "AddPoints"}, {"val", val}, {"trickline", trickline}});
}

pl::Sequence MenuToMap::ChallengeTry(float man, float slide, float flip, float grab, float combo) {
    world().events().Add("runManagerCall", {{"call", "ChallengeTry"},
                                            {"man", man},
                                            {"slide", slide},
                                            {"flip", flip},
                                            {"grab", grab},
                                            {"combo", combo}});
    co_return;
}

void MenuToMap::TrickNameReleased(const std::string& txt) {
    world().events().Add("runManagerCall", {{"call", "TrickNameReleased"}, {"txt", txt}});
}

void MenuToMap::Fallen() {
    world().events().Add("runManagerCall", {{"call", "Fallen"}});
}

void MenuToMap::Reflect(pl::FieldVisitor& v) {
    v.Field("GameMode", GameMode);
}
