#pragma once
// The saved-state words of the game's command line, for players and tests:
//   prefs set-int-array KEY 1,2,3
//   prefs set-vector3-array KEY x,y,z;x,y,z
//   prefs get-int-array KEY          prints 1,2,3
//   prefs get-vector3-array KEY      prints x,y,z;x,y,z
//   backup show FILE                 prints the backup record as JSON
//   backup write FILE --xp N --board a,b,c,d,e
// An empty list is an empty argument. Floats print in the shortest form that
// reads back to the same float. The other "prefs" words (get, set-int, ...)
// belong to the engine's own prefs command.
// Exit codes: 0 done; 1 key missing, store unusable, file unreadable or not
// written; 2 usage error or a value that does not parse (nothing is written then).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/PrefsStore.h"

// True when the words after "prefs" name one of the array commands above.
bool IsPrefsArraysCommand(const std::vector<std::string>& args);

// `args` are the words after "prefs". The store is opened in `dataDir`.
int RunPrefsArraysCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                          std::ostream& out, std::ostream& err);
int RunPrefsArraysCommand(const std::vector<std::string>& args, pl::PrefsStore& prefs, std::ostream& out,
                          std::ostream& err);

// `args` are the words after "backup".
int RunBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
