/*
 * Reads the parts of an animation graph that refer to other parts by name: transitions, their
 * conditions and the bone drivers. Transition resolves its destination and hands each condition to
 * Condition, which takes the object form itself and passes strings to ConditionText; both forms
 * meet in ConditionValue, where the parameter's type decides what is allowed. Names become indices
 * here, so the state map and the controller's parameters have to be filled beforehand. Drivers
 * works on its own and adds straight to the controller, also using the bone root.
 */
#include "platform/AnimatorJsonLoader.h"

namespace pl::animjson {

bool Loader::Transition(const json& obj, const std::string& where, bool anyState, AnimatorTransition& t) {
    if (anyState) {
        if (!Keys(obj, where, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}))
            return false;
    } else {
        if (!Keys(obj, where, {"to", "conditions", "exitTime", "duration", "offset"})) {
            // Keys has already recorded a general "unknown key" message and Fail would keep it, so
            // the clearer one is assigned directly.
            if (obj.is_object() && obj.contains("canTransitionToSelf"))
                error = where + ": \"canTransitionToSelf\" belongs to \"anyState\" transitions only";
            return false;
        }
    }
    std::string to;
    if (!Name(obj, "to", where, to))
        return false;
    t.destination = StateIndex(to);
    if (t.destination < 0)
        return Fail(where + ".to", "no state named " + Quote(to));
    // Read by hand because presence matters as well as value: an exitTime of 0 is an exit time,
    // and hasExitTime is what tells it from none.
    if (const json* e = Member(obj, "exitTime")) {
        double d = 0.0;
        if (!Number(*e, where + ".exitTime", 0.0, kMaxMagnitude, d))
            return false;
        t.hasExitTime = true;
        t.exitTime = static_cast<float>(d);
    }
    if (!OptionalNumber(obj, "duration", where, 0.0, kMaxSeconds, t.duration))
        return false;
    if (!OptionalNumber(obj, "offset", where, 0.0, kMaxMagnitude, t.offset))
        return false;
    if (!OptionalBool(obj, "canTransitionToSelf", where, t.canTransitionToSelf))
        return false;
    if (const json* c = Member(obj, "conditions")) {
        if (!c->is_array())
            return Fail(where + ".conditions", "must be an array");
        if (c->size() > kMaxConditions)
            return Fail(where + ".conditions", Str("more than ", kMaxConditions));
        for (size_t i = 0; i < c->size(); ++i) {
            AnimatorCondition cond;
            if (!Condition((*c)[i], Str(where, ".conditions[", i, "]"), cond))
                return false;
            t.conditions.push_back(cond);
        }
    }
    // An empty conditions array counts the same as none. {"to": "Fly", "conditions": []} is
    // refused, since nothing would hold the transition back; adding "exitTime": 0 makes it
    // acceptable here.
    if (t.conditions.empty() && !t.hasExitTime)
        return Fail(where, "needs conditions or an exit time");
    return true;
}

bool Loader::Condition(const json& v, const std::string& where, AnimatorCondition& out) {
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        // The 64 bytes beyond a name's limit leave room for the operator, spaces and number, 320
        // in all.
        if (text.size() > kMaxNameLength + 64)
            return Fail(where, "is too long");
        return ConditionText(text, where, out);
    }
    if (!Keys(v, where, {"parameter", "mode", "value"}))
        return false;
    std::string name, mode;
    if (!Name(v, "parameter", where, name))
        return false;
    if (!Name(v, "mode", where, mode))
        return false;
    out.parameter = m_c->FindParameter(name);
    if (out.parameter < 0)
        return Fail(where, "unknown parameter " + Quote(name));
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    bool found = false;
    for (const auto& [text, m] : kModes)
        if (mode == text) {
            out.mode = m;
            found = true;
        }
    if (!found)
        return Fail(where + ".mode",
                    "must be If, IfNot, Greater, Less, Equals or NotEqual, not " + Quote(mode));
    const auto& p = m_c->parameters()[static_cast<size_t>(out.parameter)];
    // The empty text tells ConditionValue to use the JSON value, which is null when the key is
    // absent; whether that is an error depends on the parameter's type.
    return ConditionValue(p, out.mode, {}, Member(v, "value"), where, out);
}

bool Loader::ConditionText(std::string_view text, const std::string& where, AnimatorCondition& out) {
    std::string_view t = Trim(text);
    if (t.empty())
        return Fail(where, "is empty");
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string_view name = t, value;
    bool hasValue = false;
    // A leading '!' means negation only when no comparison follows. "!Fly" tests Fly for false,
    // while "!= 3" goes on to the operators, splits at position 0 and is reported below as naming
    // no parameter.
    if (t.front() == '!' && t.find_first_of("=<>") == std::string_view::npos) {
        mode = AnimatorConditionMode::IfNot;
        name = Trim(t.substr(1));
    } else {
        static const std::pair<std::string_view, AnimatorConditionMode> kOps[] = {
            {"==", AnimatorConditionMode::Equals},
            {"!=", AnimatorConditionMode::NotEqual},
            {">", AnimatorConditionMode::Greater},
            {"<", AnimatorConditionMode::Less}};
        // The first operator in table order wins, wherever it stands. "Trick == 3" is cut at 6
        // into "Trick" and "3". "Turn >= 1" is cut at '>' and leaves "= 1", which is no number and
        // is refused later. With no operator the whole text remains the name and the mode stays
        // If.
        for (const auto& [op, m] : kOps) {
            size_t at = t.find(op);
            if (at == std::string_view::npos)
                continue;
            mode = m;
            name = Trim(t.substr(0, at));
            value = Trim(t.substr(at + op.size()));
            hasValue = true;
            break;
        }
    }
    if (name.empty())
        return Fail(where, "names no parameter: " + Quote(text));
    out.parameter = m_c->FindParameter(name);
    if (out.parameter < 0)
        return Fail(where, "unknown parameter " + Quote(name));
    out.mode = mode;
    const auto& p = m_c->parameters()[static_cast<size_t>(out.parameter)];
    // ConditionValue takes an empty text to mean no value at all, so "Trick ==" is caught here,
    // where the whole condition can still be quoted.
    if (hasValue && value.empty())
        return Fail(where, "has no value after the comparison: " + Quote(text));
    return ConditionValue(p, mode, hasValue ? value : std::string_view{}, nullptr, where, out);
}

// Checks that the mode suits the parameter's type and reads the value, given
// either as text (the short form) or as a JSON value (the object form).
bool Loader::ConditionValue(const AnimatorParameter& p, AnimatorConditionMode mode, std::string_view text,
                            const json* value, const std::string& where, AnimatorCondition& out) {
    const bool isText = !text.empty();
    const bool hasValue = isText || value;
    const std::string pn = Quote(p.name);
    switch (p.type) {
        case AnimatorParameterType::Bool:
            if (mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot)
                return Fail(where, "bool parameter " + pn + " is tested as \"" + p.name + "\" or \"!" +
                                       p.name + "\"");
            if (hasValue)
                return Fail(where, "a bool test takes no value");
            return true;
        case AnimatorParameterType::Float: {
            if (mode != AnimatorConditionMode::Greater && mode != AnimatorConditionMode::Less)
                return Fail(where, "float parameter " + pn + " takes only > and <");
            if (!hasValue)
                return Fail(where, "needs a value to compare with");
            double d = 0.0;
            if (isText) {
                // The end pointer must reach the end of the text, or "0.5x" would pass as 0.5.
                // from_chars also reads "inf" and "nan"; the finite test is needed for nan in
                // particular, as comparing it with the limit gives false.
                auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
                if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(d) ||
                    std::fabs(d) > kMaxMagnitude)
                    return Fail(where, "value " + Quote(text) + " is not a number in range");
            } else if (!Number(*value, where + ".value", -kMaxMagnitude, kMaxMagnitude, d)) {
                return false;
            }
            out.threshold = static_cast<float>(d);
            return true;
        }
        case AnimatorParameterType::Int: {
            if (mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot)
                return Fail(where, "int parameter " + pn + " needs ==, !=, > or <");
            if (!hasValue)
                return Fail(where, "needs a value to compare with");
            if (isText) {
                // Parsed wider than int so that 3000000000 is read whole and then refused by the
                // range test. "3.5" stops at the point and fails the end-pointer test.
                long long n = 0;
                std::string_view digits = text;
                if (!digits.empty() && digits.front() == '+')
                    digits.remove_prefix(1);
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                if (ec != std::errc{} || ptr != digits.data() + digits.size() ||
                    n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    return Fail(where, "value " + Quote(text) + " is not a whole number in range");
                // Kept as an int rather than in threshold, since a float cannot hold every int
                // exactly: 16777217 would become 16777216.
                out.intThreshold = static_cast<int>(n);
            } else if (!WholeNumber(*value, where + ".value", out.intThreshold)) {
                return false;
            }
            return true;
        }
    }
    return Fail(where, "bad parameter type");
}

bool Loader::Drivers(const json& arr) {
    if (!arr.is_array())
        return Fail("drivers", "must be an array");
    if (arr.size() > kMaxDrivers)
        return Fail("drivers", Str("more than ", kMaxDrivers));
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string where = Str("drivers[", i, "]");
        const json& d = arr[i];
        if (!Keys(d, where, {"bone", "parameter", "axis", "mode", "scale", "offset"}))
            return false;
        AnimatorDriver drv;
        std::string bone, param, mode;
        // Name is not used for this key because it refuses the empty string, which is valid here
        // when a bone root is set and then stands for that root.
        const json* b = Member(d, "bone");
        if (!b)
            return Fail(where, "needs \"bone\"");
        if (!String(*b, where + ".bone", kMaxPathLength, bone))
            return false;
        if (bone.empty() && m_boneRoot.empty())
            return Fail(where + ".bone", "must not be empty without a \"boneRoot\"");
        if (!Name(d, "parameter", where, param))
            return false;
        drv.parameter = m_c->FindParameter(param);
        if (drv.parameter < 0)
            return Fail(where + ".parameter", "unknown parameter " + Quote(param));
        if (m_c->parameters()[static_cast<size_t>(drv.parameter)].type == AnimatorParameterType::Bool)
            return Fail(where + ".parameter", "must be a float or int parameter");
        if (!Name(d, "mode", where, mode))
            return false;
        if (mode == "angle")
            drv.mode = AnimatorDriverMode::Angle;
        else if (mode == "spin")
            drv.mode = AnimatorDriverMode::Spin;
        else
            return Fail(where + ".mode", "must be \"angle\" or \"spin\", not " + Quote(mode));
        const json* axis = Member(d, "axis");
        if (!axis)
            return Fail(where, "needs \"axis\"");
        float a[3];
        if (!Vector(*axis, where, ".axis", 3, -kMaxMagnitude, kMaxMagnitude, a))
            return false;
        Vector3 v(a[0], a[1], a[2]);
        // Tested before normalizing, which has no meaning for a vector without length. The negated
        // form also refuses a NaN length.
        if (!(v.magnitude() > 1e-6f))
            return Fail(where + ".axis", "must not be the zero vector");
        // With the length taken out, [0, 2, 0] and [0, 1, 0] give the same turn; the axis sets
        // only the direction.
        drv.axis = v.normalized();
        // OptionalNumber would accept a missing scale, so this test is what makes it required.
        if (!Member(d, "scale"))
            return Fail(where, "needs \"scale\"");
        if (!OptionalNumber(d, "scale", where, -kMaxMagnitude, kMaxMagnitude, drv.scale))
            return false;
        if (!OptionalNumber(d, "offset", where, -kMaxMagnitude, kMaxMagnitude, drv.offset))
            return false;
        // Presence is tested, not value, so even "offset": 0 is refused in spin mode.
        if (drv.mode == AnimatorDriverMode::Spin && Member(d, "offset"))
            return Fail(where + ".offset", "is for the angle mode only");
        // Done last, so a driver that fails a check adds no bone or driver of its own to the
        // controller. The returned index ties the driver to its bone.
        drv.bone = m_c->AddBone(BonePath(bone));
        m_c->AddDriver(drv);
    }
    return true;
}

}  // namespace pl::animjson
