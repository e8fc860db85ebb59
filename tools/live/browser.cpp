#include "tools/live/browser.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zodraw {
namespace live {

#if defined(_WIN32)
bool openInBrowser(const std::string& url, std::string& why) {
    // Values above 32 mean success (the shell's own convention).
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    why = "the shell could not open the page";
    return false;
}
#else
bool openInBrowser(const std::string& url, std::string& why) {
    // xdg-open hands the address to whatever browser the desktop prefers.
    // No shell stands between: the address is an argument, never a command.
    const char* opener = "xdg-open";
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, argv, environ) != 0) {
        why = "xdg-open, which starts the desktop's browser, is not installed";
        return false;
    }
    // Some browsers keep xdg-open waiting as long as they run: it is
    // reaped on a thread of its own rather than waited for.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
#endif

}  // namespace live
}  // namespace zodraw
