// The limits of zodraw view, each with its reason.
#pragma once

#include <cstddef>

namespace zodraw {
namespace live {

// The only address the server listens on: the page is for the author at
// this machine, never for the network.
constexpr char kLoopbackAddress[] = "127.0.0.1";

// How often the files are looked at (time and size, as render --watch
// does): a change shows within a second, and looking costs nothing.
constexpr int kPollMilliseconds = 200;

// Larger files are not shown: each save draws the file four times (the
// layout, the SVG, the ids and their nesting) and sends the SVG to the
// browser, which for larger files takes longer than the page may wait.
constexpr std::size_t kMaxViewedFileBytes = std::size_t(16) << 20;

// Problems listed per file at most; a page with more is no help to read,
// and a file with a million of them would make it slow to build.
constexpr std::size_t kMaxListedProblems = 1000;

// How long the server keeps an idle connection open for the next request.
// The page asks four times a second, so a second is enough, and Ctrl-C is
// answered within it.
constexpr long kKeepAliveSeconds = 1;

// The port --port takes at most.
constexpr long kMaxPort = 65535;

}  // namespace live
}  // namespace zodraw
