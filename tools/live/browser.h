// Opening a page in the desktop's browser, for zodraw view --open.
#pragma once

#include <string>

namespace zodraw {
namespace live {

// Starts the desktop's browser on url without waiting for it; false with
// the reason when no way of starting one is known or it cannot be started.
bool openInBrowser(const std::string& url, std::string& why);

}  // namespace live
}  // namespace zodraw
