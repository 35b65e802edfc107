// Child process of the prefs kill test: opens the store in the given folder
// and makes the writes of one round (see PrefsWriteSequence.h), printing
// "ack SEQ" after each write has returned, until it is killed or done.
//   prefs_writer DATA_DIR ROUND COUNT
#include <cstdio>
#include <string>

#include "PrefsWriteSequence.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: prefs_writer DATA_DIR ROUND COUNT\n");
        return 2;
    }
    auto round = prefs_kill::ParseInt(argv[2]);
    auto count = prefs_kill::ParseInt(argv[3]);
    if (!round || !count || *round < 0 || *count < 0 || *count >= prefs_kill::kRoundFactor) {
        std::fprintf(stderr, "prefs_writer: ROUND and COUNT must be whole numbers\n");
        return 2;
    }
    auto store = pl::PrefsStore::Open(argv[1]);
    if (!store)
        return 1;
    // The test treats a moved-aside file as a failure; say why on the way out.
    if (!store->movedAside().empty()) {
        std::fprintf(stderr, "prefs_writer: store was moved aside to %s\n", store->movedAside().c_str());
        return 4;
    }
    for (int seq = 0; seq < *count; ++seq) {
        if (!prefs_kill::Apply(*store, prefs_kill::WriteAt(*round, seq)))
            return 3;
        std::printf("ack %d\n", seq);
        std::fflush(stdout);
    }
    return 0;
}
