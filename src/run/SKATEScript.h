#pragma once
// On each S-K-A-T-E spot marker: the spot's five tricks. A trick is one to
// three trick-label texts that one landed line must show, in order; unused
// entries are "".
//
// Callbacks: Start copies Trick1..Trick5 into AllTricks, which is what the
// run manager reads (the run manager loads the first trick one frame after
// the map starts, after every Start of that frame).
#include <array>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class SKATEScript : public pl::Behaviour {
    PL_COMPONENT(SKATEScript)
public:
    static constexpr int kTricks = 5;
    static constexpr int kTexts = 3;

    SKATEScript();

    // Designer-set, three entries each.
    std::vector<std::string> Trick1 = std::vector<std::string>(kTexts);
    std::vector<std::string> Trick2 = std::vector<std::string>(kTexts);
    std::vector<std::string> Trick3 = std::vector<std::string>(kTexts);
    std::vector<std::string> Trick4 = std::vector<std::string>(kTexts);
    std::vector<std::string> Trick5 = std::vector<std::string>(kTexts);
    std::vector<std::vector<std::string>> AllTricks;

    // Trick k (0..4) as set by the designer.
    std::vector<std::string>& TrickField(int k);

    void Start() override;
    void Reflect(pl::FieldVisitor& v) override;
};
