#pragma once
// Runs the game binary as a child process, the way a player, a script or CI
// would, in a scratch folder of the test's own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct AppRunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

class AppProcessTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("parkline-app-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static AppRunResult Run(const std::string& args) { return Shell(Parkline() + " " + args); }
    static std::string Parkline() { return std::string(PARKLINE_BINARY_DIR) + "/src/parkline"; }
    // A shell command line (an environment, a limit, another user) ending in the game binary.
    static AppRunResult Shell(const std::string& command) {
        AppRunResult r;
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (!pipe) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Data(const std::string& name = "data") const { return " --data-dir " + Path(name); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
