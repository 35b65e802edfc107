#pragma once
// The run manager: carried from the main menu into a map as the object
// "MenuToMapPfb(Clone)", it spawns the rider and camera, runs the game
// mode's clock, takes the points of landed trick lines, checks challenges
// and turns a finished run into XP.
//
// The rider reaches it through its object name and calls AddPoints,
// ChallengeTry (as a sequence the rider owns), TrickNameReleased and
// Fallen, and reads GameMode.
#include <string>

#include "platform/Behaviour.h"
#include "platform/Sequence.h"

class MenuToMap : public pl::Behaviour {
    PL_COMPONENT(MenuToMap)
public:
    int GameMode = 0;

    // A landed trick line of `val` points and `trickline` trick labels.
    virtual void AddPoints(int val, int trickline);
    // Tests the five challenges against one clean landing's measurements.
    virtual pl::Sequence ChallengeTry(float man, float slide, float flip, float grab, float combo);
    // The text of a trick-name label the rider released.
    virtual void TrickNameReleased(const std::string& txt);
    // The rider fell off into a rag doll.
    virtual void Fallen();

    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
};
