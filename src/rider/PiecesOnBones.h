#pragma once
// What a part of the rider model tells about the visible pieces it keeps on
// the skeleton: each piece, the bone it follows and its fixed offset in that
// bone's space. The part's own builder implements it (the attachment
// behaviour content puts on every part), so a copy of the rider (the
// best-run ghost) can hang the same shapes on bones of its own without
// knowing how the model was made, and needs only the bones' poses to move.
#include <cstddef>

#include "platform/Math.h"

namespace pl {
class Transform;
}  // namespace pl

class PiecesOnBones {
public:
    struct Piece {
        pl::Transform* piece = nullptr;  // what is drawn
        pl::Transform* bone = nullptr;   // what it follows
        pl::Vector3 offsetPosition;      // in the bone's space
        pl::Quaternion offsetRotation = pl::Quaternion::identity();
    };

    virtual ~PiecesOnBones() = default;
    virtual size_t PieceCount() const = 0;
    // Piece `i`; its transforms are null when the piece or its bone is gone.
    virtual Piece PieceAt(size_t i) const = 0;
};
