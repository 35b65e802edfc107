#include "run/GhostRider.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/Format.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/MeshRenderer.h"
#include "platform/World.h"
#include "rider/PiecesOnBones.h"
#include "rider/PlayerScript.h"
#include "run/GhostRiderMesh.h"
#include "run/GhostRules.h"
#include "run/MenuToMap.h"
#include "save/BestRunWriter.h"

namespace {

// How much of the rider shows through: enough to read the line, too little
// to mistake the ghost for the rider.
constexpr float kGhostAlpha = 0.35f;
// One highlight for the whole ghost: the rider's own range from matt tyres
// to a glossy frame hardly shows through a see-through surface.
constexpr float kGhostGloss = 0.4f;
constexpr pl::Color kAhead{0.2f, 0.95f, 0.3f, 1.0f};
constexpr pl::Color kBehind{1.0f, 0.25f, 0.2f, 1.0f};
constexpr int kClockElement = 10;
constexpr int kPointsElement = 11;

// The transforms below `root` that are in `wanted`, parents before
// children, with their paths.
void CollectBones(pl::Transform& root, const std::string& prefix,
                  const std::unordered_set<const pl::Transform*>& wanted, std::vector<pl::Transform*>& out,
                  std::vector<std::string>& paths) {
    for (pl::Transform* child : root.children()) {
        if (!wanted.count(child)) continue;
        const std::string path = prefix.empty() ? child->gameObject().name : prefix + "/" + child->gameObject().name;
        out.push_back(child);
        paths.push_back(path);
        CollectBones(*child, path, wanted, out, paths);
    }
}

std::string PathBelow(const pl::Transform& root, const pl::Transform& t) {
    std::string path = t.gameObject().name;
    for (const pl::Transform* p = t.parent(); p && p != &root; p = p->parent())
        path = p->gameObject().name + "/" + path;
    return path;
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
    // The run's clock overshoots zero by a frame and is then set back to
    // 00:00 while a last line scores; held to the run's length, the samples
    // never go back in time.
    return manager ? std::clamp(MenuToMap::kRunSeconds - manager->TimeLeft, 0.0f, MenuToMap::kRunSeconds) : 0.0f;
}

void GhostRider::Start() {
    if (!riderModel) {
        enabled = false;
        return;
    }
    m_riderObject = &riderModel->gameObject();
    CollectSkeleton();
    m_recording.map = map;
    // A whole run's samples; their bone poses go to two flat lists reserved
    // with them, so recording allocates nothing per frame (a run held open
    // longer grows the lists as usual).
    const size_t runSamples = static_cast<size_t>(MenuToMap::kRunSeconds * ghost::kSampleRate) + 64;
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
                                        {"drawn", ghostBuilt()},
                                        {"triangles", static_cast<int>(m_ghostTriangles)}});
}

void GhostRider::CollectSkeleton() {
    // Every part, worn or not, so the bone list is the model's and not the
    // outfit's: a best ridden in other clothes still races.
    std::unordered_set<const pl::Transform*> wanted;
    for (const PiecesOnBones* part : riderModel->gameObject().GetComponentsInChildren<PiecesOnBones>(true)) {
        for (size_t i = 0; i < part->PieceCount(); ++i) {
            const PiecesOnBones::Piece p = part->PieceAt(i);
            if (!p.piece || !p.bone) continue;
            m_pieces.push_back({p.piece, p.bone, p.offsetPosition, p.offsetRotation});
            for (const pl::Transform* t = p.bone; t && t != riderModel.get(); t = t->parent()) wanted.insert(t);
        }
    }
    CollectBones(*riderModel, "", wanted, m_bones, m_recording.bones);
}

void GhostRider::BuildGhost() {
    pl::GameObject* root = world().CreateGameObject("Ghost");
    m_ghostRoot = root;
    std::unordered_map<const pl::Transform*, size_t> boneIndex;
    m_ghostBones.assign(m_bones.size(), nullptr);
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const pl::Transform& bone = *m_bones[i];
        boneIndex[&bone] = i;
        // Recorded bones are listed parents first, and a bone's parent is
        // either the model or another recorded bone.
        pl::Transform* parent = &root->transform();
        if (auto it = boneIndex.find(bone.parent()); it != boneIndex.end() && m_ghostBones[it->second])
            parent = m_ghostBones[it->second].get();
        pl::GameObject* copy = world().CreateGameObject(bone.gameObject().name, parent);
        pl::Transform& t = copy->transform();
        t.SetLocalPosition(bone.localPosition());
        t.SetLocalRotation(bone.localRotation());
        t.SetLocalScale(bone.localScale());
        m_ghostBones[i] = &t;
    }

    // What is drawn, grouped by the bone it follows (none: the model itself)
    // and by what one material cannot share: a texture, two-sidedness, light.
    using GroupKey = std::tuple<size_t, const pl::Material*, bool, bool>;
    constexpr size_t kModel = static_cast<size_t>(-1);
    std::map<GroupKey, std::vector<ghostmesh::PieceToMerge>> groups;
    std::unordered_map<const pl::Transform*, const Piece*> pieceOf;
    for (const Piece& p : m_pieces) pieceOf[p.piece] = &p;
    const pl::Matrix4x4 modelToWorld = riderModel->localToWorldMatrix();
    const ghostmesh::LowDetailMeshes* coarse = lowDetail ? &lowDetail(world()) : nullptr;
    if (coarse && coarse->empty()) coarse = nullptr;  // none could be made: the full rider is better than none
    for (const pl::MeshRenderer* r : riderModel->gameObject().GetComponentsInChildren<pl::MeshRenderer>()) {
        if (!r->enabled || !r->mesh) continue;
        const pl::Transform& at = r->gameObject().transform();
        const pl::Mesh* mesh = r->mesh.get();
        if (coarse) {
            const auto found = coarse->find(PathBelow(*riderModel, at));
            if (found == coarse->end() || !found->second) continue;
            mesh = found->second.get();
        }
        size_t bone = kModel;
        pl::Matrix4x4 pieceToWorld = at.localToWorldMatrix();
        if (auto it = pieceOf.find(&at); it != pieceOf.end() && boneIndex.count(it->second->bone)) {
            // Where its part puts it on its bone, not where it happens to be now.
            const Piece& p = *it->second;
            bone = boneIndex[p.bone];
            const pl::Quaternion q = p.bone->rotation();
            pieceToWorld = pl::Matrix4x4::TRS(p.bone->position() + q * p.offsetPosition, q * p.offsetRotation,
                                              at.lossyScale());
        } else {
            // Not placed by a part: it rides on the nearest recorded bone above it.
            for (const pl::Transform* t = &at; t && t != riderModel.get(); t = t->parent())
                if (auto b = boneIndex.find(t); b != boneIndex.end()) {
                    bone = b->second;
                    break;
                }
        }
        const pl::Matrix4x4 groupToWorld = bone == kModel ? modelToWorld : m_bones[bone]->localToWorldMatrix();
        const pl::Matrix4x4 toGroup = groupToWorld.inverse() * pieceToWorld;
        if (ghostmesh::TooSmallToSee(*mesh, toGroup)) continue;
        const pl::Material* mat = r->material.get();
        const bool textured = mat && mat->mainTexture();
        groups[{bone, textured ? mat : nullptr, mat && mat->doubleSided, mat && mat->unlit}].push_back(
            {mesh, toGroup, ghostmesh::GhostTint(mat ? mat->color() : pl::Color::white())});
    }

    const auto seeThrough = [](const pl::Material* like, bool doubleSided, bool unlit) {
        auto m = std::make_shared<pl::Material>(like ? like->name + " (ghost)" : std::string("Ghost"));
        if (like) {
            m->SetMainTexture(like->mainTexture());
            m->mainTextureScale = like->mainTextureScale;
            m->mainTextureOffset = like->mainTextureOffset;
        }
        m->renderMode = pl::Material::RenderMode::Transparent;
        m->doubleSided = doubleSided;
        m->unlit = unlit;
        m->SetColor({1.0f, 1.0f, 1.0f, kGhostAlpha});
        m->SetFloat("_Glossiness", kGhostGloss);
        return m;
    };
    std::map<std::tuple<bool, bool>, pl::MaterialPtr> plain;
    for (const auto& [key, pieces] : groups) {
        const auto& [bone, textured, doubleSided, unlit] = key;
        pl::MaterialPtr mat;
        if (textured) {
            mat = seeThrough(textured, doubleSided, unlit);
        } else {
            pl::MaterialPtr& shared = plain[{doubleSided, unlit}];
            if (!shared) shared = seeThrough(nullptr, doubleSided, unlit);
            mat = shared;
        }
        pl::Transform* parent = bone == kModel ? &root->transform() : m_ghostBones[bone].get();
        const std::string name = (bone == kModel ? std::string("Model") : m_bones[bone]->gameObject().name) + " (ghost)";
        pl::GameObject* o = world().CreateGameObject(name, parent);
        pl::MeshPtr merged = ghostmesh::Merge(pieces, textured != nullptr, name);
        m_ghostTriangles += merged->indices.size() / 3;
        auto* r = o->AddComponent<pl::MeshRenderer>(std::move(merged), mat);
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
        const auto at = static_cast<std::ptrdiff_t>(m_filledSamples * n);
        const auto end = at + static_cast<std::ptrdiff_t>(n);
        s.bones.assign(m_recordedBones.begin() + at, m_recordedBones.begin() + end);
        s.offsets.assign(m_recordedOffsets.begin() + at, m_recordedOffsets.begin() + end);
    }
}

const ghost::BestRun& GhostRider::recording() const {
    FillRecordedBones();
    return m_recording;
}

void GhostRider::PoseGhost(float clock) {
    if (!m_best || !m_ghostRoot || !ghost::PoseAt(*m_best, clock, m_pose))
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
    if (m_writing)
        ReportWrite();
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
    // Coded and written on the writer's thread: this is the frame the player
    // sees his record on, and the disk may take longer than a frame.
    FillRecordedBones();
    ghost::SharedBestRunWriter().Submit(dataDir, std::move(m_recording));
    m_recording = {};
    m_recordedBones = {};
    m_recordedOffsets = {};
    m_filledSamples = 0;
    m_writing = true;
}

void GhostRider::ReportWrite() {
    const std::optional<ghost::BestRunWriter::Outcome> done = ghost::SharedBestRunWriter().TakeOutcome();
    if (!done)
        return;
    m_writing = false;
    if (!done->written) {
        pl::Log::Warn(pl::Str("best run of map ", done->map, " not kept: ", done->error));
        return;
    }
    world().events().Add("ghostSaved", {{"points", done->points}, {"samples", done->samples}});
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
    std::vector<pl::Rect>& elements = m_elements;  // kept, so a frame allocates nothing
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
    // The text is made again only when the gap changes, not every frame.
    if (!m_gapText || *gap != m_gapShown) {
        m_gapShown = *gap;
        m_gapText = ghost::FormatGap(*gap);
    }
    gui->Label(*at, *m_gapText);
    gui->color = saved;
    skin.label.fontSize = font;
}
