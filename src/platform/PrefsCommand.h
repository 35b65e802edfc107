#pragma once
// "parkline prefs ...": reads and writes the preference store from the command
// line, for players backing up or repairing a profile and for tests.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace pl {

// `args` are the words after "prefs": "list", "get KEY", "set-int KEY V",
// "set-float KEY V", "set-string KEY V", "delete KEY". `list` prints one line
// per key, sorted: KEY <tab> int|float|string <tab> VALUE, with backslash, tab,
// newline and carriage return in keys and strings written as \\ \t \n \r so a
// line always holds exactly one entry. `get` prints the value as stored. Floats
// print in the shortest form that reads back to the same float.
// Exit codes: 0 done; 1 key missing or store unusable; 2 usage error or a value
// that does not parse (nothing is written then).
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace pl
