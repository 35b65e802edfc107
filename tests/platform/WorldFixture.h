#pragma once
// A world and its engine, run at a fixed 1/60 s like a headless run, with a
// behaviour that writes what happens to it into a shared journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/World.h"

namespace pltest {

class Journal {
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : m_lines) n += l == line;
        return n;
    }
    // Index of the first line equal to `line`, or -1.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i] == line) return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<std::string> m_lines;
};

class Recorder : public pl::Behaviour {
    PL_COMPONENT(Recorder)
public:
    Journal* journal = nullptr;
    std::string label = "r";
    int updates = 0;

    void Start() override { Log("Start"); }
    void Update() override {
        ++updates;
        Log("Update");
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnGUI() override { Log("OnGUI"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) {
        if (journal) journal->Add(label + "." + what);
    }
};

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    pl::World world;
    pl::Engine engine{world};
    Journal journal;

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kDt);
    }
    Recorder* AddRecorder(pl::GameObject* o, std::string label) {
        auto* r = o->AddComponent<Recorder>();
        r->journal = &journal;
        r->label = std::move(label);
        return r;
    }
};

}  // namespace pltest
