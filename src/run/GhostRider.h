#pragma once
// The best-run ghost of a timed run. The run manager adds it beside the
// rider when a timed run on a map with records starts.
//
// It records this run: the rider model's world pose and the local rotation
// and position of every bone his visible pieces follow (the parts tell
// which, through PiecesOnBones) at 30 Hz of the run's clock, with the points
// at each sample. When the run closes as the map's new record, that
// recording is handed to the shared BestRunWriter, which writes it as the
// map's best off the frame (atomically: the old best stays until the new one
// is whole).
//
// It shows the previous best: a see-through copy of the rider and bike, a
// copy of those bones carrying, per bone, one mesh merged from coarse copies
// of the pieces that follow it (fewer segments, no spokes) (their colours kept as vertex colours, one see-through
// material, no colliders, no shadow), posed from the stored samples at the
// same clock time, and the live gap, this run's points minus the best run's
// at that time, in green when ahead and red when behind, at a spot that
// covers no HUD element.
//
// Callbacks:
//   Start       loads the map's best run and builds the ghost (when shown).
//   LateUpdate  after the rider and his animation moved: samples this run,
//               poses the ghost, writes a new best once the run closed.
//   OnGUI       the gap, while the run's HUD is up.
// Event log: "ghostShown" (samples, points, drawn, triangles), "ghostSaved" (points,
// samples; once the file is written, a frame or a few after the record).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "run/GhostRiderMesh.h"
#include "save/BestRun.h"

class MenuToMap;

class GhostRider : public pl::Behaviour {
    PL_COMPONENT(GhostRider)
public:
    static constexpr const char* kObjectName = "BestRunGhost";

    // Set by whoever adds it, before its Start.
    pl::Ref<MenuToMap> manager;
    pl::Ref<pl::Transform> riderModel;  // the rider model's root (its bones below)
    std::filesystem::path dataDir;      // empty: nothing is loaded or kept
    int map = 0;
    bool showGhost = true;  // the options' switch; the run is recorded either way
    ghostmesh::LowDetailSource lowDetail;  // the coarse rider it is drawn with (none: the rider's meshes)

    void Start() override;
    void LateUpdate() override;
    void OnGUI() override;

    // The triangles the ghost draws (for tests and the benchmark).
    size_t ghostTriangles() const { return m_ghostTriangles; }
    // What was loaded and is being recorded (for tests and the benchmark).
    const std::optional<ghost::BestRun>& best() const { return m_best; }
    // What has been recorded so far, its samples with their bone poses.
    const ghost::BestRun& recording() const;
    bool ghostBuilt() const { return !m_ghostBones.empty(); }
    pl::GameObject* ghostRoot() const { return m_ghostRoot.get(); }
    // The gap now, when there is a best run to race.
    std::optional<int> Gap() const;

private:
    float Clock() const;
    void Sample(float clock);
    void BuildGhost();
    void PoseGhost(float clock);
    void SaveIfRecord();
    void CollectSkeleton();
    void ReportWrite();
    void FillRecordedBones() const;

    // A visible piece of the rider and the bone it follows.
    struct Piece {
        pl::Transform* piece = nullptr;
        pl::Transform* bone = nullptr;
        pl::Vector3 offsetPosition;
        pl::Quaternion offsetRotation;
    };

    std::vector<pl::Transform*> m_bones;  // of this run's rider, in recording order
    std::vector<Piece> m_pieces;          // of every part, worn or not
    bool m_writing = false;               // a best handed to the writer, not reported yet
    std::optional<ghost::BestRun> m_best;
    // The samples' bone poses are written to two flat lists and go into the
    // samples when the recording is read.
    mutable ghost::BestRun m_recording;
    std::vector<pl::Quaternion> m_recordedBones;  // sample-major, m_bones.size() per sample
    std::vector<pl::Vector3> m_recordedOffsets;
    mutable size_t m_filledSamples = 0;  // samples whose poses are filled in
    float m_nextSample = 0.0f;
    bool m_saved = false;
    pl::Ref<pl::GameObject> m_ghostRoot;
    pl::Ref<pl::GameObject> m_riderObject;  // whose activity says whether the model shows
    std::vector<pl::Ref<pl::Transform>> m_ghostBones;  // by index into m_best->bones
    std::vector<size_t> m_moving;    // the bones whose rotation changes in the best run
    std::vector<size_t> m_shifting;  // the bones whose position changes in it
    ghost::GhostPose m_pose;
    size_t m_ghostTriangles = 0;
    int m_gapShown = 0;
    std::optional<std::string> m_gapText;
    std::vector<pl::Rect> m_elements;
};
