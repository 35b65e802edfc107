import json
import sys
import rig
from rig import PATHS, short, REST_LOCAL, bone_length, POINTS


def r4(v):
    return [round(c, 4) + 0.0 for c in v]


def main(out):
    bones = []
    for p in PATHS:
        n = short(p)
        l = REST_LOCAL[n]
        bone = {"name": n}
        if "/" in p:
            bone["parent"] = short(p.rsplit("/", 1)[0])
        bone.update({"pos": r4(l.p.tup()), "rot": r4(l.r.canon().tup()), "length": round(bone_length(n), 4)})
        bones.append(bone)
    doc = {
        "_about": [
            "The rider's skeleton in the riding pose, shared by the rider model and the rag doll.",
            "Bones are listed depth first, each after its parent; names are unique.",
            "pos and rot are the bone's rest position and rotation (quaternion x, y, z, w) in its",
            "parent's space; the model's origin is on the ground under the bike, y up, z forward.",
            "Limb bones point their y axis at the next joint and their x axis along the joint's hinge;",
            "length is how far the bone's body reaches along y (meshes and rag-doll shapes use it).",
            "points are places on the bike at rest, in model space: where the body parts and the",
            "poses of the animation graph (graph.json) put hands, feet and tubes.",
            "graph.json is posed against these rest values: change both together."
        ],
        "bones": bones,
        "points": {k: r4(v.tup()) for k, v in POINTS.items()},
    }
    with open(out, "w") as f:
        f.write("{\n")
        f.write('  "_about": %s,\n' % json.dumps(doc["_about"], indent=4).replace("\n", "\n  "))
        f.write('  "bones": [\n')
        lines = []
        for b in bones:
            parent = ', "parent": %s' % json.dumps(b["parent"]) if "parent" in b else ""
            lines.append('    { "name": %s%s, "pos": %s, "rot": %s, "length": %s }' % (
                json.dumps(b["name"]), parent, json.dumps(b["pos"]), json.dumps(b["rot"]), json.dumps(b["length"])))
        f.write(",\n".join(lines) + "\n  ],\n")
        f.write('  "points": {\n')
        lines = ['    %s: %s' % (json.dumps(k), json.dumps(v)) for k, v in doc["points"].items()]
        f.write(",\n".join(lines) + "\n  }\n}\n")


if __name__ == "__main__":
    main(sys.argv[1])
