#pragma once
// What the park editor tells the main menu it sits beside on "Main Camera".
// The menu implements it; the editor never names the menu's class, so it
// builds and is tested without a menu (a camera without a port simply has
// nobody to hand back to, and the editor only logs that).
//
// The hand-over between the two is enabling and disabling: the menu's
// "Custom Maps" button enables the editor and disables itself; the editor
// calls ShowMenuAgain when the player leaves it, and LoadMap to start a
// custom park in the custom park scene.
namespace pl {
class GameObject;
class World;
}  // namespace pl

// The object both sit on. The editor finds the port there by this name.
inline constexpr const char* kMenuPortObjectName = "Main Camera";

class MenuPort {
public:
    virtual ~MenuPort() = default;
    // The editor has closed: the menu behaviour takes over again.
    virtual void ShowMenuAgain() = 0;
    // Launch the run of `scene` as the menu's "Play Map" does (the custom
    // park scene always runs in free mode).
    virtual void LoadMap(int scene) = 0;
};

// The port on `object`, or null when it carries none.
MenuPort* MenuPortOn(const pl::GameObject* object);
// The port on the object named kMenuPortObjectName, or null.
MenuPort* FindMenuPort(pl::World& world);
