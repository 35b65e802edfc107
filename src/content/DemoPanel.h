#pragma once
// The demo scene's on-screen panels: the graphics quality switch, and a
// second panel that uses every GUI control once and plays the game's sounds.
// OnGUI only; changes the quality level, the master volume, the spinner's
// rate and what its speaker plays.
#include <string>
#include <vector>

#include "content/DemoSpinner.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/Texture.h"

namespace parkline {

class DemoPanel : public pl::Behaviour {
    PL_COMPONENT(DemoPanel)
public:
    pl::Ref<pl::AudioSource> speaker;
    pl::Ref<DemoSpinner> spinner;
    std::vector<pl::AudioClipPtr> clips;
    pl::TexturePtr picture;

    void Start() override;
    void OnGUI() override;

private:
    void QualityPanel(float w, float h);
    void SoundPanel(float w, float h);
    void PlayClip(const pl::AudioClipPtr& clip);

    pl::Vector2 m_scroll{};
    float m_volume = 1.0f;
    std::string m_lastPlayed;
};

}  // namespace parkline
