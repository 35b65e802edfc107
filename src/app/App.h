#pragma once
#include <string>
#include <vector>

namespace parkline {

// The whole program behind main(): parses the command line and runs the chosen mode.
int RunApp(const std::vector<std::string>& args);

}  // namespace parkline
