#pragma once
// A floating text label: a trick name, a trick line's points, or a bonus
// ("Perfect", "Sketchy", "Variety"). The trick code spawns a copy of the
// rider's label template, sets `Position`, `fontSize`, `text` and `color`
// at once, and later either releases it (StartMoving: it drifts up and fades
// out) or pops it (SizeUp: it grows, then shrinks and fades).
//
// Callbacks: Start sets `alpha` and `_transform`. Update advances the
// drift, fade or pop by the frame time and destroys the label's object when
// it has faded out or shrunk away; it is the only place the label's state
// changes. OnGUI draws the text (it may run more than once per frame) with
// the skin's label style, which it leaves at upper-left alignment.
// Every label drawn for the first time, and every change of its text, is
// reported to the event log as "labelShown".
#include <string>

#include "platform/Behaviour.h"
#include "platform/Transform.h"

class GuiTextScript : public pl::Behaviour {
    PL_COMPONENT(GuiTextScript)
public:
    float scroll = 0.05f;               // drift speed while moving, screen heights per second
    float duration = 1.5f;              // seconds of fading while moving
    float alpha = 1.0f;                 // set to 1 at start
    int Do = 0;                         // 0 still, 1 moving (drift and fade), 2 pop
    float fontSize = 39.0f;             // pixels
    bool SizeTurned = false;            // the pop has peaked and is shrinking
    pl::Ref<pl::Transform> _transform;  // the label's own object, set at start
    std::string text;
    pl::Color color = pl::Color::white();  // its alpha is replaced by `alpha` when drawn
    // x: left edge as a fraction of the screen width; y: fraction of the
    // screen height from the bottom edge; z: always 0.
    pl::Vector3 Position;

    // Drift up and fade out.
    void StartMoving();
    // Pop: grow from 4 % of the screen width, then shrink and fade.
    void SizeUp();

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

private:
    float ScreenWidth() const;
    std::string m_reportedText;  // the text last reported to the event log
    bool m_reported = false;
};
