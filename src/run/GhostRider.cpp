#include "run/GhostRider.h"

#include <ctime>
#include <map>

#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"
#include "run/GhostRules.h"
#include "run/MenuToMap.h"

namespace {

// How much of the rider shows through: enough to read the line, too little
// to mistake the ghost for the rider.
constexpr float kGhostAlpha = 0.35f;
constexpr pl::Color kAhead{0.2f, 0.95f, 0.3f, 1.0f};
constexpr pl::Color kBehind{1.0f, 0.25f, 0.2f, 1.0f};
constexpr int kClockElement = 10;
constexpr int kPointsElement = 11;

// Every transform below `root`, parents before children, with its path.
void CollectBones(pl::Transform& root, const std::string& prefix, std::vector<pl::Transform*>& out,
                  std::vector<std::string>& paths) {
    for (pl::Transform* child : root.children()) {
        const std::string path = prefix.empty() ? child->gameObject().name : prefix + "/" + child->gameObject().name;
        out.push_back(child);
        paths.push_back(path);
        CollectBones(*child, path, out, paths);
    }
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

}  // namespace

float GhostRider::Clock() const {
    return manager ? MenuToMap::kRunSeconds - manager->TimeLeft : 0.0f;
}

void GhostRider::Start() {
    if (!riderModel) {
        enabled = false;
        return;
    }
    m_riderObject = &riderModel->gameObject();
    CollectBones(*riderModel, "", m_bones, m_recording.bones);
    m_recording.map = map;
    // A whole run's samples (one more for the end); a run held open longer
    // grows the lists as usual.
    const size_t runSamples = static_cast<size_t>(MenuToMap::kRunSeconds * ghost::kSampleRate) + 2;
    m_recording.samples.reserve(runSamples);
    m_recordedBones.reserve(runSamples * m_bones.size());
    m_recordedOffsets.reserve(runSamples * m_bones.size());
    if (dataDir.empty())
        return;
    std::string why;
    m_best = ghost::Load(dataDir, map, &why);
    if (!m_best) {
        if (why != "no best run stored")
            pl::Log::Warn(pl::Str("best run of map ", map, " not used: ", why));
        return;
    }
    if (m_best->bones != m_recording.bones) {
        // Another rider model rode it: posing this one by it would be wrong.
        pl::Log::Warn(pl::Str("best run of map ", map, " not used: it was ridden by another rider model"));
        m_best.reset();
        return;
    }
    if (showGhost)
        BuildGhost();
    world().events().Add("ghostShown", {{"samples", static_cast<int>(m_best->samples.size())},
                                        {"points", m_best->points},
                                        {"drawn", ghostBuilt()}});
}

void GhostRider::BuildGhost() {
    pl::GameObject* root = world().CreateGameObject("Ghost");
    m_ghostRoot = root;
    std::map<const pl::Material*, pl::MaterialPtr> seeThrough;
    std::map<std::string, pl::Transform*> byPath;
    m_ghostBones.assign(m_bones.size(), nullptr);
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const pl::Transform& bone = *m_bones[i];
        const std::string& path = m_recording.bones[i];
        const size_t slash = path.rfind('/');
        pl::Transform* parent = &root->transform();
        if (slash != std::string::npos) {
            auto it = byPath.find(path.substr(0, slash));
            if (it != byPath.end()) parent = it->second;
        }
        pl::GameObject* copy = world().CreateGameObject(bone.gameObject().name, parent);
        copy->SetActive(bone.gameObject().activeSelf());
        pl::Transform& t = copy->transform();
        t.SetLocalPosition(bone.localPosition());
        t.SetLocalRotation(bone.localRotation());
        t.SetLocalScale(bone.localScale());
        byPath[path] = &t;
        m_ghostBones[i] = &t;
        const auto* source = bone.gameObject().GetComponent<pl::MeshRenderer>();
        if (!source || !source->mesh) continue;
        pl::MaterialPtr& mat = seeThrough[source->material.get()];
        if (!mat) {
            mat = source->material ? std::make_shared<pl::Material>(*source->material)
                                   : std::make_shared<pl::Material>("Ghost");
            mat->name += " (ghost)";
            mat->renderMode = pl::Material::RenderMode::Transparent;
            pl::Color c = mat->color();
            // Lightened towards white so dark clothes still read as a ghost.
            mat->SetColor({0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, kGhostAlpha});
        }
        auto* r = copy->AddComponent<pl::MeshRenderer>(source->mesh, mat);
        r->enabled = source->enabled;
        r->shadowCastingMode = pl::ShadowCastingMode::Off;
        r->receiveShadows = false;
    }
    root->transform().SetLocalScale(riderModel->lossyScale());
    // Posing only what moves keeps the ghost's frame cost to its animated bones.
    const auto& samples = m_best->samples;
    for (size_t k = 0; k < m_ghostBones.size(); ++k) {
        if (samples.empty() || k >= samples[0].bones.size() || k >= samples[0].offsets.size()) continue;
        const pl::Quaternion q0 = samples[0].bones[k];
        const pl::Vector3 p0 = samples[0].offsets[k];
        if (m_ghostBones[k]) {
            m_ghostBones[k]->SetLocalRotation(q0);
            m_ghostBones[k]->SetLocalPosition(p0);
        }
        bool turns = false, shifts = false;
        for (const ghost::GhostSample& x : samples) {
            const pl::Quaternion q = x.bones[k];
            const pl::Vector3 p = x.offsets[k];
            turns = turns || q.x != q0.x || q.y != q0.y || q.z != q0.z || q.w != q0.w;
            shifts = shifts || p.x != p0.x || p.y != p0.y || p.z != p0.z;
            if (turns && shifts) break;
        }
        if (turns) m_moving.push_back(k);
        if (shifts) m_shifting.push_back(k);
    }
}

void GhostRider::Sample(float clock) {
    ghost::GhostSample s;
    s.clock = clock;
    s.points = manager ? manager->PointsEarned : 0;
    s.visible = m_riderObject && m_riderObject->activeInHierarchy();
    s.rootPosition = riderModel->position();
    s.rootRotation = riderModel->rotation();
    for (pl::Transform* b : m_bones) {
        m_recordedBones.push_back(b->localRotation());
        m_recordedOffsets.push_back(b->localPosition());
    }
    m_recording.samples.push_back(std::move(s));
}

void GhostRider::FillRecordedBones() const {
    const size_t n = m_bones.size();
    for (; m_filledSamples < m_recording.samples.size(); ++m_filledSamples) {
        ghost::GhostSample& s = m_recording.samples[m_filledSamples];
        const size_t at = m_filledSamples * n;
        s.bones.assign(m_recordedBones.begin() + static_cast<std::ptrdiff_t>(at),
                       m_recordedBones.begin() + static_cast<std::ptrdiff_t>(at + n));
        s.offsets.assign(m_recordedOffsets.begin() + static_cast<std::ptrdiff_t>(at),
                         m_recordedOffsets.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
}

const ghost::BestRun& GhostRider::recording() const {
    FillRecordedBones();
    return m_recording;
}

void GhostRider::PoseGhost(float clock) {
    if (!m_best || !m_ghostRoot || !ghost::PoseAt(*m_best, clock, m_pose, &m_moving, &m_shifting))
        return;
    pl::GameObject& root = *m_ghostRoot;
    if (root.activeSelf() != m_pose.visible) root.SetActive(m_pose.visible);
    if (!m_pose.visible) return;
    root.transform().SetPosition(m_pose.rootPosition);
    root.transform().SetRotation(m_pose.rootRotation);
    for (size_t i : m_moving)
        if (pl::Transform* t = m_ghostBones[i].get()) t->SetLocalRotation(m_pose.bones[i]);
    for (size_t i : m_shifting)
        if (pl::Transform* t = m_ghostBones[i].get()) t->SetLocalPosition(m_pose.offsets[i]);
}

void GhostRider::LateUpdate() {
    if (!manager || !riderModel)
        return;
    MenuToMap& run = *manager;
    if (!run.RightPlace)
        return;
    const float clock = Clock();
    if (!run.TimeUp) {
        // The clock only moves while the run plays, so a pause adds no samples.
        while (clock >= m_nextSample && static_cast<int>(m_recording.samples.size()) < ghost::kMaxSamples) {
            Sample(clock);
            m_nextSample += 1.0f / ghost::kSampleRate;
        }
        PoseGhost(clock);
        return;
    }
    SaveIfRecord();
}

void GhostRider::SaveIfRecord() {
    if (m_saved || !manager || !manager->BeatRecord)
        return;
    m_saved = true;
    // The last landing may have scored after the last sample.
    Sample(Clock());
    m_recording.points = manager->PointsEarned;
    m_recording.date = UtcNow();
#ifdef PARKLINE_VERSION
    m_recording.version = PARKLINE_VERSION;
#endif
    if (dataDir.empty())
        return;
    FillRecordedBones();
    std::string why;
    if (!ghost::Save(dataDir, m_recording, &why)) {
        pl::Log::Warn(pl::Str("best run of map ", map, " not kept: ", why));
        return;
    }
    world().events().Add("ghostSaved", {{"points", m_recording.points},
                                        {"samples", static_cast<int>(m_recording.samples.size())}});
}

std::optional<int> GhostRider::Gap() const {
    if (!m_best || !manager)
        return std::nullopt;
    return manager->PointsEarned - ghost::PointsAt(*m_best, Clock());
}

void GhostRider::OnGUI() {
    if (!showGhost || !manager)
        return;
    const MenuToMap& run = *manager;
    // Only beside the HUD texts: not over the pause menu or the results.
    if (!run.RightPlace || run.TimeUp || run.ShowQuit || run.QuitTo != 0 || run.Exitting || run.ShowAd)
        return;
    const std::optional<int> gap = Gap();
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gap || !gui)
        return;
    const float W = gui->screenWidth(), H = gui->screenHeight();
    std::vector<pl::Rect>& elements = m_elements;
    elements.clear();
    const size_t n = std::min(run.GUIPositions.size(), run.GUISizes.size());
    for (size_t k = 0; k < n; ++k)
        elements.push_back({W * run.GUIPositions[k].x, H * run.GUIPositions[k].y, W * run.GUISizes[k].x,
                            H * run.GUISizes[k].y});
    const pl::Rect none{};
    const pl::Rect clock = kClockElement < static_cast<int>(n) ? elements[kClockElement] : none;
    const pl::Rect points = kPointsElement < static_cast<int>(n) ? elements[kPointsElement] : none;
    const std::optional<pl::Rect> at =
        ghostrules::GapLabelRect(elements, clock, points, {W * 0.16f, H * 0.07f}, W, H);
    if (!at)
        return;
    const pl::Color saved = gui->color;
    pl::GuiSkin& skin = gui->skin();
    const int font = skin.label.fontSize;
    skin.label.fontSize = pl::FontSizeFor(W, 0.03f);
    const ghost::GapSign sign = ghost::SignOf(*gap);
    gui->color = sign == ghost::GapSign::Ahead ? kAhead : sign == ghost::GapSign::Behind ? kBehind : run.GUIColor;
    gui->Label(*at, ghost::FormatGap(*gap));
    gui->color = saved;
    skin.label.fontSize = font;
}
