/*
 * Stores pieces, bones and offsets in parallel lists and ties each piece to its bone through the
 * transform's own following; the remembered tie count tells LateUpdate whether to do it again.
 */
#include "content/rider/BoneAttachments.h"

#include <algorithm>

namespace parkline {

void BoneAttachments::Add(pl::Transform& piece, pl::Transform& bone, pl::Vector3 offsetPosition,
                          pl::Quaternion offsetRotation) {
    pieces.emplace_back(&piece);
    bones.emplace_back(&bone);
    offsetPositions.push_back(offsetPosition);
    offsetRotations.push_back(offsetRotation);
    // Back to "never", so that the new piece is tied at the next check.
    m_tiedAt.changes = 0;
}

void BoneAttachments::Apply() {
    // The shortest list sets the limit, so lists of uneven length are not read past their end.
    const size_t n = std::min({pieces.size(), bones.size(), offsetPositions.size(), offsetRotations.size()});
    for (size_t i = 0; i < n; ++i) {
        pl::Transform* piece = pieces[i].get();
        pl::Transform* bone = bones[i].get();
        if (!piece || !bone)
            continue;
        piece->Follow(*bone, offsetPositions[i], offsetRotations[i]);
    }
    // Read after the loop, because the ties just made may raise the count themselves.
    m_tiedAt.changes = pl::Transform::followChanges();
}

size_t BoneAttachments::PieceCount() const {
    return std::min({pieces.size(), bones.size(), offsetPositions.size(), offsetRotations.size()});
}

PiecesOnBones::Piece BoneAttachments::PieceAt(size_t i) const {
    if (i >= PieceCount())
        return {};
    return {pieces[i].get(), bones[i].get(), offsetPositions[i], offsetRotations[i]};
}

void BoneAttachments::Reflect(pl::FieldVisitor& v) {
    v.Field("pieces", pieces);
    v.Field("bones", bones);
    v.Field("offsetPositions", offsetPositions);
}

}  // namespace parkline
