/*
 * Searches the graph of zero-time transitions for a loop whose conditions can all hold together.
 * Run first labels the strongly connected components, then starts a depth-first search at each
 * state in turn. Visit and Follow call each other along one path: Follow narrows the shared
 * m_constraints by a transition's conditions, and puts them back on the way out. When the path
 * returns to its start, m_path still holds the loop and Describe turns it into text. A work budget
 * shared by all starts bounds the search.
 */
#include "platform/AnimatorZeroTimeCheck.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace pl {

namespace {

// What the conditions met so far along a path demand of one parameter.
struct Constraint {
    bool mustBeTrue = false;
    bool mustBeFalse = false;
    // Held in 64 bits so that a threshold at the edge of int can be moved by one without overflow:
    // "greater than INT_MAX" gives lo = 2147483648, above hi, and so no solution.
    int64_t lo = std::numeric_limits<int>::min();  // ints, inclusive
    int64_t hi = std::numeric_limits<int>::max();
    std::vector<int> excluded;                                // ints that != ruled out
    double above = -std::numeric_limits<double>::infinity();  // floats, exclusive
    double below = std::numeric_limits<double>::infinity();
};

// Only ever narrows the constraint, so the order of conditions along a path does not matter. Ints
// turn strict comparisons into inclusive bounds (Greater 3 gives lo = 4), while floats keep the
// threshold itself as an exclusive bound.
void Apply(Constraint& c, const AnimatorCondition& cond, AnimatorParameterType type) {
    switch (cond.mode) {
        case AnimatorConditionMode::If:
            c.mustBeTrue = true;
            break;
        case AnimatorConditionMode::IfNot:
            c.mustBeFalse = true;
            break;
        case AnimatorConditionMode::Greater:
            if (type == AnimatorParameterType::Int)
                c.lo = std::max<int64_t>(c.lo, int64_t(cond.intThreshold) + 1);
            else
                c.above = std::max<double>(c.above, cond.threshold);
            break;
        case AnimatorConditionMode::Less:
            if (type == AnimatorParameterType::Int)
                c.hi = std::min<int64_t>(c.hi, int64_t(cond.intThreshold) - 1);
            else
                c.below = std::min<double>(c.below, cond.threshold);
            break;
        case AnimatorConditionMode::Equals:
            c.lo = std::max<int64_t>(c.lo, cond.intThreshold);
            c.hi = std::min<int64_t>(c.hi, cond.intThreshold);
            break;
        case AnimatorConditionMode::NotEqual:
            c.excluded.push_back(cond.intThreshold);
            break;
    }
}

bool Satisfiable(const Constraint& c, AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return !(c.mustBeTrue && c.mustBeFalse);
        case AnimatorParameterType::Float:
            // Both bounds are exclusive, so above 1 and below 1 leaves nothing.
            return c.above < c.below;
        case AnimatorParameterType::Int: {
            if (c.lo > c.hi)
                return false;
            // Compares the number of distinct excluded values inside the range with the size of
            // the range. With lo = 2, hi = 3 and 2, 3, 3, 7 excluded, the 7 is outside and the
            // second 3 is dropped; 2 < 2 is false, so no value is left. Without removing
            // duplicates a value ruled out twice would be counted twice.
            std::vector<int> inside;
            for (int v : c.excluded)
                if (v >= c.lo && v <= c.hi)
                    inside.push_back(v);
            std::sort(inside.begin(), inside.end());
            inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
            return static_cast<int64_t>(inside.size()) < c.hi - c.lo + 1;
        }
    }
    // A type without a case above never rules out a loop.
    return true;
}

// Negative times count as zero, and exitTime matters only while hasExitTime is set.
bool ZeroTime(const AnimatorTransition& t) {
    return t.duration <= 0.0f && (!t.hasExitTime || t.exitTime <= 0.0f);
}

class Search {
public:
    explicit Search(const AnimatorController& c)
        : m_c(c), m_constraints(c.parameters().size()), m_onPath(c.states().size(), 0) {}

    std::string Run() {
        FindComponents();
        const int n = static_cast<int>(m_c.states().size());
        for (m_start = 0; m_start < n; ++m_start) {
            m_path.assign(1, m_start);
            m_onPath[static_cast<size_t>(m_start)] = 1;
            bool found = Visit(m_start);
            m_onPath[static_cast<size_t>(m_start)] = 0;
            if (found)
                return Describe();
            // Tested after `found`, so a loop already found is still reported by name. Giving up
            // returns text too, because an empty result would mean that no loop exists.
            if (m_budget < 0)
                return "the zero-time transitions are too tangled to check for loops; give some a duration";
        }
        return {};
    }

private:
    // The zero-time transition number `e` out of state `u` (its own first, then
    // the any-state ones), or null when that one is not a zero-time edge.
    const AnimatorTransition* Edge(int u, size_t e) const {
        // With two own transitions and three any-state ones, e = 3 is any-state transition 1.
        const auto& own = m_c.states()[static_cast<size_t>(u)].transitions;
        const AnimatorTransition* t = nullptr;
        if (e < own.size()) {
            t = &own[e];
        } else {
            t = &m_c.anyStateTransitions()[e - own.size()];
            if (t->destination == u && !t->canTransitionToSelf)
                return nullptr;
        }
        return ZeroTime(*t) ? t : nullptr;
    }
    size_t EdgeCount(int u) const {
        return m_c.states()[static_cast<size_t>(u)].transitions.size() + m_c.anyStateTransitions().size();
    }

    // Strongly connected components of the zero-time edges (Tarjan, without
    // recursion): a loop never leaves its component, so the search below
    // stays inside one, and graphs without any loop cost no search at all.
    void FindComponents() {
        const size_t n = m_c.states().size();
        m_component.assign(n, -1);
        std::vector<int> index(n, -1), low(n, 0), stack;
        std::vector<char> onStack(n, 0);
        // Stands in for the call stack: each entry is a state and the edge to resume at once its
        // child is finished.
        std::vector<std::pair<int, size_t>> work;  // node, next edge to look at
        int counter = 0, components = 0;
        for (size_t root = 0; root < n; ++root) {
            if (index[root] >= 0)
                continue;
            work.emplace_back(static_cast<int>(root), 0);
            while (!work.empty()) {
                // These are references into `work`. The emplace_back below can move its storage,
                // so neither may be used between that call and the next round of the loop.
                auto& [u, e] = work.back();
                const size_t uu = static_cast<size_t>(u);
                if (e == 0 && index[uu] < 0) {
                    index[uu] = low[uu] = counter++;
                    stack.push_back(u);
                    onStack[uu] = 1;
                }
                bool descended = false;
                while (e < EdgeCount(u)) {
                    // The edge number advances before any descent, so the state resumes with the
                    // following edge.
                    const AnimatorTransition* t = Edge(u, e++);
                    if (!t)
                        continue;
                    // Destinations index these arrays directly and must be valid state numbers.
                    const size_t v = static_cast<size_t>(t->destination);
                    if (index[v] < 0) {
                        work.emplace_back(t->destination, 0);
                        descended = true;
                        break;
                    }
                    // A state no longer on the stack belongs to a finished component and must not
                    // lower this one.
                    if (onStack[v])
                        low[uu] = std::min(low[uu], index[v]);
                }
                if (descended)
                    continue;
                // Nothing reached from u leads to an earlier state on the stack, so u and all
                // above it form one component. For 0 -> 1 -> 0, low[1] becomes 0, state 1 is left
                // on the stack, and both are popped when 0 finishes.
                if (low[uu] == index[uu]) {
                    int w;
                    do {
                        w = stack.back();
                        stack.pop_back();
                        onStack[static_cast<size_t>(w)] = 0;
                        m_component[static_cast<size_t>(w)] = components;
                    } while (w != u);
                    ++components;
                }
                // Copied because u refers to the entry that pop_back destroys.
                const int finished = u;
                work.pop_back();
                if (!work.empty()) {
                    const size_t parent = static_cast<size_t>(work.back().first);
                    low[parent] = std::min(low[parent], low[static_cast<size_t>(finished)]);
                }
            }
        }
    }

    // Follows the zero-time transitions out of `u`: the state's own, then the
    // any-state ones (which leave every state). Only states numbered from the
    // start upwards are entered, so each loop is searched from its lowest state.
    bool Visit(int u) {
        // False means either no loop from here or no budget left; Run tells them apart by the sign
        // of m_budget.
        if (--m_budget < 0)
            return false;
        for (size_t e = 0; e < EdgeCount(u); ++e) {
            const AnimatorTransition* t = Edge(u, e);
            if (t && Follow(*t))
                return true;
            if (m_budget < 0)
                return false;
        }
        return false;
    }

    bool Follow(const AnimatorTransition& t) {
        const int v = t.destination;
        if (v < m_start)
            return false;
        if (m_component[static_cast<size_t>(v)] != m_component[static_cast<size_t>(m_start)])
            return false;
        // Passing a state twice would close an inner loop. That loop needs only part of these
        // conditions and is found from its own lowest state.
        if (v != m_start && m_onPath[static_cast<size_t>(v)])
            return false;
        // Copies taken before each change. For n > 1 and n < 5 in one transition, n is saved
        // twice, so they are restored in reverse and the oldest copy is written last.
        std::vector<std::pair<int, Constraint>> saved;
        bool ok = true;
        for (const auto& cond : t.conditions) {
            // A condition on an unknown parameter is taken as met.
            if (cond.parameter < 0 || static_cast<size_t>(cond.parameter) >= m_constraints.size())
                continue;
            Constraint& c = m_constraints[static_cast<size_t>(cond.parameter)];
            saved.emplace_back(cond.parameter, c);
            const auto type = m_c.parameters()[static_cast<size_t>(cond.parameter)].type;
            Apply(c, cond, type);
            if (!Satisfiable(c, type)) {
                ok = false;
                break;
            }
        }
        bool found = false;
        if (ok) {
            // The start is pushed again when the loop closes, so the text ends with the state it
            // began with.
            m_path.push_back(v);
            if (v == m_start) {
                found = true;
            } else {
                m_onPath[static_cast<size_t>(v)] = 1;
                found = Visit(v);
                m_onPath[static_cast<size_t>(v)] = 0;
                if (!found)
                    m_path.pop_back();
            }
        }
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            m_constraints[static_cast<size_t>(it->first)] = std::move(it->second);
        return found;
    }

    std::string Describe() const {
        std::string line = "zero-time transitions whose conditions can all hold loop without end: ";
        auto name = [&](size_t i) { return "\"" + m_c.states()[static_cast<size_t>(m_path[i])].name + "\""; };
        const size_t n = m_path.size();
        for (size_t i = 0; i < n; ++i) {
            // A long loop is named by its first and last few states.
            if (n > 10 && i == 4) {
                line += " -> ...";
                // Continues with the fourth state from the end: for n = 14 it names 0 to 3, then
                // 10 to 13.
                i = n - 4;
            }
            if (i)
                line += " -> ";
            line += name(i);
        }
        return line + " (give one a duration or an exit time, or make the conditions exclusive)";
    }

    const AnimatorController& m_c;
    std::vector<Constraint> m_constraints;
    std::vector<char> m_onPath;
    std::vector<int> m_path;
    std::vector<int> m_component;
    int m_start = 0;
    long m_budget = 2'000'000;
};

}  // namespace

std::string FindZeroTimeCycle(const AnimatorController& controller) {
    return Search(controller).Run();
}

}  // namespace pl
