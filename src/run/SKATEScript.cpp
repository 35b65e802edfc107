/*
 * Holds a spot's tricks twice: as five separate fields and as the AllTricks table that Start fills
 * from them through TrickField.
 */
#include "run/SKATEScript.h"

// Gives the table its full shape of empty texts, so it can be indexed before Start has run.
SKATEScript::SKATEScript() : AllTricks(kTricks, std::vector<std::string>(kTexts)) {}

// Any k outside 0 to 3 gives Trick5, so the caller has to keep k in range.
std::vector<std::string>& SKATEScript::TrickField(int k) {
    switch (k) {
        case 0:
            return Trick1;
        case 1:
            return Trick2;
        case 2:
            return Trick3;
        case 3:
            return Trick4;
        default:
            return Trick5;
    }
}

// The texts are copied, so a later change to Trick1 to Trick5 does not reach AllTricks.
void SKATEScript::Start() {
    AllTricks.assign(kTricks, {});
    for (int k = 0; k < kTricks; ++k)
        AllTricks[static_cast<size_t>(k)] = TrickField(k);
}

void SKATEScript::Reflect(pl::FieldVisitor& v) {
    v.Field("Trick1", Trick1);
    v.Field("Trick2", Trick2);
    v.Field("Trick3", Trick3);
    v.Field("Trick4", Trick4);
    v.Field("Trick5", Trick5);
    // Nested arrays are listed one trick at a time.
    const char* names[kTricks] = {"AllTricks[0]", "AllTricks[1]", "AllTricks[2]", "AllTricks[3]",
                                  "AllTricks[4]"};
    for (int k = 0; k < kTricks && k < static_cast<int>(AllTricks.size()); ++k)
        v.Field(names[k], AllTricks[static_cast<size_t>(k)]);
}
