// Drawing a document on the recording host, for tests.
#pragma once

#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

namespace zotest {

// The host calls of one draw of document, one line each.
std::vector<std::string> drawLines(const std::string& document, zorecord::RecordingOptions options = {});

// The whole `zodraw trace` text of one draw of document.
std::string traceText(const std::string& document, zorecord::RecordingOptions options = {});

// Wraps body in <drawable><graphics>...</graphics></drawable>.
std::string inGraphics(const std::string& body);

}  // namespace zotest
