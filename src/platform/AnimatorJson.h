#pragma once
// Loads an animation graph and its pose clips from one JSON document.
//
// ============================================================================
// The document
// ============================================================================
// One object. Keys starting with "_" are comments and ignored everywhere;
// any other unknown key is an error, so a misspelt key never passes silently.
//
// {
//   "parameters": [ PARAMETER, ... ],          optional
//   "clips":      { "ClipName": CLIP, ... },   optional
//   "states":     [ STATE, ... ],              required, at least one
//   "defaultState": "SitIdle",                 optional; the first state if absent
//   "anyState":   [ TRANSITION, ... ],         optional; tried from every state
//   "drivers":    [ DRIVER, ... ],             optional
//   "playBlend":  0.1,                         optional, seconds, default 0
//   "boneRoot":   "rig"                        optional: every bone path of the
//                                              document (clips and drivers) is
//                                              below this child of the model;
//                                              the empty path is that child
// }
//
// PARAMETER
//   { "name": "Trick", "type": "int", "default": 0 }
//   "type" is "float", "int" or "bool"; "default" (optional) is 0 / false.
//   Names are unique. The game sets them with SetFloat / SetInteger / SetBool.
//
// CLIP: keyframed local bone rotations (and optionally positions).
//   {
//     "length": 1.0,     optional, seconds > 0; default the last key's time,
//                        or 1 when that is 0 (a single held pose)
//     "loop": true,      optional, default false (clamped: holds the last key)
//     "keys": [
//       { "t": 0.0, "bones": {
//           "Hips":                    { "rot": [10, 0, 0], "pos": [0, 0.9, 0] },
//           "Hips/Spine":              { "q": [0, 0.1305, 0, 0.9914] } } },
//       { "t": 0.5, "bones": { ... } }
//     ]
//   }
//   Bone paths are relative to the object that carries the Animator (the
//   model), or to its child "boneRoot" when the document names one, as
//   Transform::Find takes them. "rot" is the bone's local rotation as
//   Euler angles in degrees (the engine's convention: z, then x, then y); "q"
//   is the same as a quaternion [x, y, z, w] (normalized on load); give one of
//   the two, or neither when only "pos" (the local position) is keyed. Values
//   are absolute local values, not offsets from the rest pose.
//   A bone may appear in any subset of the keys; each bone's rotation and
//   position are sampled separately from the keys that name them: spherical
//   interpolation (rotations) and linear interpolation (positions) between the
//   neighbouring keys, held before the first and after the last key of a
//   clamped clip, and interpolated from the last key round to the first across
//   the end of a looping clip. Key times lie in 0..length; keys may come in any
//   order, but one bone may not be keyed twice at the same time.
//   A bone that the playing clip does not name shows its rest pose: its local
//   values at the moment the Animator first bound the graph.
//
// STATE
//   {
//     "name": "Fly",              required, unique, no "." in it; the full path
//                                 is "Base Layer.Fly"
//     "tag": "Trick",             optional, default ""
//     "clip": "FlyPose",          a clip of "clips", or
//     "blend": {                  a 1D blend of clips by a float or int parameter:
//       "parameter": "Crouch",
//       "motions": [ { "clip": "Crouched", "threshold": 0.45 },
//                    { "clip": "Sitting",  "threshold": 1.0 } ] },
//                                 thresholds strictly increasing; below the first
//                                 or above the last the end clip plays alone
//                                 (neither "clip" nor "blend": the rest pose, 1 s long)
//     "speed": 1.0,               optional, >= 0, default 1
//     "loop": true,               optional, default the clip's own "loop"
//                                 (a blend state: the first motion's)
//     "playBlend": 0.1,           optional, seconds; when Play() enters this state
//                                 the shown pose fades from the previous pose over
//                                 this time (default: the top-level "playBlend")
//     "transitions": [ TRANSITION, ... ]   optional, tried in this order
//   }
//
// TRANSITION
//   {
//     "to": "Trick3",             required, a state name
//     "conditions": [ CONDITION, ... ],    optional; all must hold
//     "exitTime": 1.0,            optional; present means the transition also
//                                 waits until the state's normalized time has
//                                 reached this value (see Animator.h)
//     "duration": 0.1,            optional, seconds, >= 0, default 0.1: the blend
//     "offset": 0.0,              optional, normalized start time of the destination
//     "canTransitionToSelf": false   only in "anyState"; default false: an
//                                 any-state transition never re-enters the state
//                                 that is already playing
//   }
//   A transition needs at least one condition or an exit time.
//
// CONDITION: a short string or an object.
//   "Fly"            bool parameter is true        { "parameter": "Fly", "mode": "If" }
//   "!Fly"           bool parameter is false       { ..., "mode": "IfNot" }
//   "Trick == 3"     int equals                    { ..., "mode": "Equals",   "value": 3 }
//   "Trick != 0"     int differs                   { ..., "mode": "NotEqual", "value": 0 }
//   "Turn > 0.5"     float or int greater than     { ..., "mode": "Greater",  "value": 0.5 }
//   "Turn < -0.5"    float or int less than        { ..., "mode": "Less",     "value": -0.5 }
//   Floats take only > and <; ints take all four comparisons with a whole
//   number; bools take only the bare and the "!" form. A condition naming a
//   parameter that is not declared is an error.
//
// DRIVER: turns one bone by a parameter on top of the state machine's pose
// (bars by "Turn", wheels by "WheelSpeed").
//   { "bone": "rig/Steer", "parameter": "Turn", "axis": [0, 1, 0],
//     "mode": "angle", "scale": 35, "offset": 0 }
//       angle mode: the bone turns by offset + scale × value degrees about its
//       local axis: local rotation = pose rotation × AngleAxis(angle, axis).
//   { "bone": "rig/Bike/WheelFront", "parameter": "WheelSpeed", "axis": [1, 0, 0],
//     "mode": "spin", "scale": 170 }
//       spin mode: the angle grows by scale × value degrees per second of
//       animation time (it stops with the Animator's speed 0 and with pause).
//   The parameter is a float or int; the axis is not zero.
//
// The loader refuses (with one error line naming the place, for example
// `states[3].transitions[0].conditions[1]: unknown parameter "Trik"`):
// text that is not JSON, nested deeper than 64 levels or larger than 8 MiB;
// more than 4096 states or clips, 1024 parameters, drivers or transitions in
// one list, or 64 conditions on one transition;
// wrong value types, missing required keys and unknown keys; non-finite or
// out-of-range numbers; duplicate parameter, clip or state names; two state
// paths with the same hash; transitions to missing states; clips that are
// not declared; and cycles of zero-time transitions (duration 0 and no exit
// time, or exit time 0) whose conditions can all hold at once, including an
// any-state transition that may re-enter its own destination at once.
// ============================================================================
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AnimatorController.h"

namespace pl {

struct AnimatorLoadResult {
    std::shared_ptr<const AnimatorController> controller;  // null on failure
    std::string error;                                     // one line; empty on success

    bool ok() const { return controller != nullptr; }
    explicit operator bool() const { return ok(); }
};

// Parses `text`; `sourceName` names the document in the error line, which is
// also written to the log. Never throws.
AnimatorLoadResult LoadAnimatorController(std::string_view text,
                                          std::string_view sourceName = "animator graph");
// Reads and parses a file; a missing or unreadable file is an error like any other.
// With a cache folder, the graph is taken from its binary form there when
// that was made from exactly these bytes (see AnimatorBinary.h), and a graph
// parsed from the JSON leaves that form behind for the next start; an entry
// that is stale or damaged is ignored and replaced.
AnimatorLoadResult LoadAnimatorControllerFile(const std::filesystem::path& file,
                                              const std::filesystem::path& cacheFolder = {});

}  // namespace pl
