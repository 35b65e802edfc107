#include "rider/GrindPose.h"

#include <cmath>

namespace rider {

GrindPose ChooseGrindPose(float m, int manual, bool rightOnly, int side, bool turned) {
    const bool straight = m > 330.0f || m < 30.0f;
    const bool backwards = m > 150.0f && m < 210.0f;
    // The sideways quarters, split where the model faces across the rail.
    const bool nearQuarter = (m > 30.0f && m < 90.0f) || (m > 210.0f && m < 270.0f);
    const bool farQuarter = (m >= 90.0f && m < 150.0f) || (m >= 270.0f && m < 330.0f);
    // Facing the rider's own side of the rail, seen from the way he goes.
    const bool outward = side == 1 && !turned;
    const bool inward = side == 1 && turned;

    if (manual == 2) {
        if (straight)
            return {6, false};
        if (backwards)
            return {12, true};
        if (nearQuarter)
            return outward ? GrindPose{14, true} : GrindPose{8, false};
        if (farQuarter)
            return inward ? GrindPose{13, true} : GrindPose{7, false};
        return {};
    }
    if (manual == 1 || rightOnly) {
        const bool onManual = manual == 1;
        if (straight)
            return {onManual ? 5 : 1, false};
        if (backwards)
            return {onManual ? 11 : 2, true};
        if (nearQuarter)
            return outward ? GrindPose{16, true} : GrindPose{10, false};
        if (farQuarter)
            return inward ? GrindPose{15, true} : GrindPose{9, false};
        return {};
    }
    if (straight)
        return {1, false};
    if (backwards)
        return {2, true};
    if (m > 30.0f && m < 150.0f)
        return {3, false};
    if (m > 210.0f && m < 330.0f)
        return {4, false};
    return {};
}

float GrindEntrySpeedShare(float offAxis) {
    float d = std::fabs(offAxis);
    if (d >= 180.0f)
        d -= 180.0f;
    if (d >= 90.0f)
        d = 180.0f - d;
    float q = 100.0f - d;
    // Past ten degrees off the rail the loss is eased by a tenth of the speed.
    if (q < 90.0f)
        q += 10.0f;
    return q / 100.0f;
}

}  // namespace rider
