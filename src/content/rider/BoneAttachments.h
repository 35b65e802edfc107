#pragma once
// Keeps the visible pieces of one rider part (a shirt, the head, the bike
// frame) on the bones they belong to.
//
// Why: the customization items must be direct children of the model (the
// menu switches them by name, the rag doll is dressed by name), while their
// shapes must move with the skeleton. And nothing visible may hang below
// "rig/root": the fall copies the pose bone for bone between two depth-first
// lists that must stay equal. So each part is a child of the model carrying
// this behaviour, its pieces are its own children, and each piece follows its
// bone at a fixed offset in the bone's space (the transform's own following:
// the pose is worked out when something reads it, the renderer each frame,
// and not at all in a headless frame where nothing looks at the pieces).
//
// When it runs: LateUpdate, after the Animator has posed the bones (between
// the timed sequences and LateUpdate) and after physics has moved a rag
// doll's bones; the renderer draws after it. Each LateUpdate ties again a
// piece that something else moved (which ends its following). An inactive
// part (an item not worn) does not run. Apply() ties the pieces at once (the
// builders call it, so a fresh copy looks right before its first frame).
// It touches only the transforms of its own pieces.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "rider/PiecesOnBones.h"

namespace parkline {

class BoneAttachments : public pl::Behaviour, public PiecesOnBones {
    PL_COMPONENT(BoneAttachments)
public:
    // Parallel lists, one entry per piece. Instantiate points the copies'
    // references at the copied pieces and bones.
    std::vector<pl::Ref<pl::Transform>> pieces;
    std::vector<pl::Ref<pl::Transform>> bones;
    std::vector<pl::Vector3> offsetPositions;  // in the bone's space
    std::vector<pl::Quaternion> offsetRotations;

    void Add(pl::Transform& piece, pl::Transform& bone, pl::Vector3 offsetPosition = {},
             pl::Quaternion offsetRotation = pl::Quaternion::identity());
    // Ties every piece to its bone; pieces or bones that are gone are skipped.
    void Apply();

    // Ties again only when some tie in the world changed since this part's
    // last Apply (a piece moved by hand, a bone destroyed): otherwise every
    // one of its ties still holds as Apply made it.
    void LateUpdate() override {
        if (m_tiedAt.changes != pl::Transform::followChanges())
            Apply();
    }
    size_t PieceCount() const override;
    Piece PieceAt(size_t i) const override;
    void Reflect(pl::FieldVisitor& v) override;

private:
    // The tie count Apply left; a copy (whose references are pointed at
    // other pieces) and a list that grew start from "never".
    struct TiedAt {
        uint64_t changes = 0;
        TiedAt() = default;
        TiedAt(const TiedAt&) {}
        TiedAt& operator=(const TiedAt&) {
            changes = 0;
            return *this;
        }
    };
    TiedAt m_tiedAt;
};

}  // namespace parkline
