// What `zodraw render` and `zodraw pick` share: the size and view options,
// and laying a document out on the image before it is drawn.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "inspect/ZoDrawKit.h"
#include "inspect/view/layout.h"
#include "tools/cli/options.h"

namespace zodraw {

// --width/-w, --height/-h, --3d, --viewport, --antialias, --region and --fit-id.
std::vector<OptionDef> drawOptionDefs();
bool readDrawOptions(const ParsedOptions& parsed, DrawOptions& options, std::string& error);

// The same options as the test kit's pick and ids take them.
zodrawkit::ViewOptions kitView(const DrawOptions& options);

// The help text's lines for the options drawOptionDefs defines.
extern const char kDrawOptionsHelp[];
// A usage text with kDrawOptionsHelp in place of its "%s".
std::string withDrawOptions(const char* usage);

// Reads the document at input ("-" for standard input) into drawable, draws
// it once to measure it and fits it to the requested size. Returns
// kCommandGoesOn, or the exit status after the message when the input cannot
// be read, --fit-id names no id that draws anything, or cairo cannot draw an
// image of that size ("COMMAND: ...").
int loadAndLayOut(const std::string& command, const std::string& input, const DrawOptions& options,
                  ZoGiXmlDrawStream& drawable, Layout& layout, std::string* document = nullptr);

// render's -b: false for a colour it does not take; the names it knows, as
// its messages list them.
bool readBackgroundColour(const std::string& text, double rgba[4]);
std::string backgroundColourNames();

// Lays two loaded documents out on one image, the view fitting what either
// draws (zodraw diff's picture). kCommandGoesOn, or the exit status after the
// message when cairo cannot draw an image of that size.
int layOutTogether(const std::string& command, ZoGiXmlDrawStream& first, ZoGiXmlDrawStream& second,
                   const DrawOptions& options, Layout& layout);

// What a view command has once its opening is done: its options read, the
// document loaded into the drawable and laid out on the image.
struct OpenedView {
    ParsedOptions parsed;
    DrawOptions options;
    std::string input;     // the FILE argument, "-" for standard input
    std::string document;  // its text
    ZoGiXmlDrawStream drawable;
    Layout layout;
};

// The opening that render, pick and ids share: the command line parsed
// against the view options and the command's own (ownDefs; usage holds a
// "%s" for the view options' help), then readOwn for what only the command
// checks (its own options and its trailing arguments, before any file is
// read), then FILE, which is whatever precedes the trailingArguments last
// arguments, and the document laid out. Returns kCommandGoesOn, or the exit
// status to return (after --help, or after the message).
int openView(const std::string& command, const std::vector<std::string>& args, const std::vector<OptionDef>& ownDefs,
             const char* usage, std::size_t trailingArguments, const std::function<int(const ParsedOptions&)>& readOwn,
             OpenedView& view);

}  // namespace zodraw
