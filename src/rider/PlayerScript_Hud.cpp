// PlayerScript: the GUI pass with the touch controls and the trick-line
// counter. It arrives with the falls and HUD issue.
#include "platform/World.h"
#include "rider/PlayerScript.h"

void PlayerScript::OnGUI() {
    // arrives with the falls and HUD issue
    Pending("OnGUI");
}
