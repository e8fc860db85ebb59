// zodraw view where the build has no live page (ZODRAW_LIVE_VIEW=OFF): its
// server cannot be linked there, so the command says so, whatever its
// arguments, --help included.
#include "tools/cli/commands.h"

namespace zodraw {

int runView(const std::vector<std::string>&) {
    return failure("view is not in this build of zodraw (it was built without the live page)");
}

}  // namespace zodraw
