// What every zodraw command shares: the exit status rule, --help, input
// that cannot be read, and output that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_writer.h"
#include "zodraw/tool_runner.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

using zotool::runZodraw;
using zotool::scratchPath;
using zotool::writeScratch;

namespace {

// A closed, filled red square of 10 by 10 units with the id 'A'. Several tests lean on its shape:
// in a view 100 pixels wide, pixel 50,50 lands inside the square and is a hit, while 1,1 falls in
// the margin around it.
const std::string kDocument =
    "<drawable><graphics id='A' color='#FF0000' filled='true'><polyline isClosed='true'><vertices>"
    "<vertex>0,0,0</vertex><vertex>10,0,0</vertex><vertex>10,10,0</vertex><vertex>0,10,0</vertex>"
    "</vertices></polyline></graphics></drawable>";

// Writes a PNG of one opaque red pixel to a scratch file and returns its path. The bytes go into
// the string by iterator range, so zero bytes inside the PNG do not cut it short.
std::string pngFile() {
    const pngfixture::Bytes png = pngfixture::writePng(pngfixture::PngImage::rgba(1, 1, {255, 0, 0, 255}));
    return writeScratch(".png", std::string(png.begin(), png.end()));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CommandLine, EveryCommandTakesHelp) {
    // Declaring the loop variable as std::string turns each literal into a string, which the + in
    // the expected text below needs.
    for (const std::string command : {"render", "pick", "ids", "check", "encode-image", "trace", "diff"}) {
        const zotool::ToolResult result = runZodraw({command, "--help"});
        EXPECT_EQ(result.status, 0) << command;
        // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
        // with" test. The space after the command name makes sure the whole name was printed.
        EXPECT_EQ(result.out.rfind("usage: zodraw " + command + " ", 0), 0u) << command << ": " << result.out;
        EXPECT_EQ(result.err, "") << command;
    }
}

TEST(CommandLine, UsageErrorsPointAtTheCommandsHelp) {
    for (const std::string command : {"render", "pick", "ids", "check", "encode-image", "trace", "diff"}) {
        const zotool::ToolResult result = runZodraw({command, "--no-such-option"});
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.err.rfind("zodraw: error: " + command + ": unknown option", 0), 0u) << result.err;
        EXPECT_TRUE(contains(result.err, "see 'zodraw " + command + " --help'\n")) << result.err;
    }
    // An unknown command has no help page of its own, so the hint names the general help instead.
    const zotool::ToolResult unknown = runZodraw({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(contains(unknown.err, "see 'zodraw --help'")) << unknown.err;
}

#if !ZODRAW_LIVE_VIEW
// A build without the live page keeps the command's name and says, once,
// that it is not there: for a run, for its --help and for 'help view'.
TEST(CommandLine, ViewIsNotInThisBuild) {
    const std::string document = writeScratch(".xml", kDocument);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"view", document}, {"view", "--port", "8080", document}, {"view", "--help"}, {"help", "view"}}) {
        const zotool::ToolResult result = runZodraw(args);
        EXPECT_EQ(result.status, 2) << args[1];
        EXPECT_EQ(result.out, "") << args[1];
        // The whole of standard error is compared, not a part of it, so a second line or a usage
        // hint after the message would fail here.
        EXPECT_EQ(result.err, "zodraw: error: view is not in this build of zodraw (it was built without the live page)\n")
            << args[1];
    }
    const zotool::ToolResult overview = runZodraw({"--help"});
    // The line break and two spaces match a row of the command list, so the word "view" elsewhere
    // in the help text does not count.
    EXPECT_FALSE(contains(overview.out, "\n  view ")) << overview.out;
    // A near miss is not sent to the command that is not there.
    EXPECT_FALSE(contains(runZodraw({"viwe"}).err, "did you mean 'view'")) << runZodraw({"viwe"}).err;
}
#endif

// 0 success, 1 a negative answer, 2 an error: the same for every command.
TEST(CommandLine, ExitStatusRule) {
    const std::string good = writeScratch(".xml", kDocument);
    // Well-formed XML with a misspelt element: check can read it and answers "no" with status 1,
    // which is different from failing to read it.
    const std::string faulty = writeScratch(".xml", "<drawable><lien/></drawable>");
    // This path is named but not written, so opening it fails.
    const std::string missing = scratchPath(".missing");
    // The directory that holds a file just written is sure to exist, which makes it a path that is
    // present but is no document.
    const std::string directory = std::filesystem::path(good).parent_path().string();
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"check", good}, 0},
        {{"check", faulty}, 1},
        {{"pick", "-w", "100", good, "50", "50"}, 0},
        {{"pick", "-w", "100", good, "1", "1"}, 1},  // the margin: no id there
        {{"ids", good}, 0},
        {{"trace", good}, 0},
        {{"render", good, "-o", scratchPath(".png")}, 0},
        {{"encode-image", pngFile()}, 0},
    };
    for (const Case& c : cases) {
        const zotool::ToolResult result = runZodraw(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.front() << " " << c.args.back() << ": " << result.err;
    }
    // A file that is missing, unreadable or a directory is an input error,
    // never an empty document.
    std::vector<std::string> bads = {missing, directory};
    const std::string locked = writeScratch(".xml", kDocument);
    // The file exists with no permission bits, so an ordinary user cannot open it. The probe on
    // the next line adds it to the list if opening really fails.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (!std::ifstream(locked)) bads.push_back(locked);  // root reads it anyway
    for (const std::string& bad : bads) {
        const std::vector<std::vector<std::string>> commands = {
            {"check", bad},       {"pick", bad, "1", "1"},    {"ids", bad}, {"trace", bad},
            {"render", bad, "-o", scratchPath(".png")}, {"encode-image", bad}};
        for (const std::vector<std::string>& args : commands) {
            const zotool::ToolResult result = runZodraw(args);
            EXPECT_EQ(result.status, 2) << args.front() << " " << bad;
            EXPECT_TRUE(contains(result.err, "zodraw: error: ")) << result.err;
            EXPECT_TRUE(contains(result.err, "cannot read")) << args.front() << ": " << result.err;
            // Nothing may reach standard output, so a script reading it cannot take the failure
            // for an empty result.
            EXPECT_EQ(result.out, "") << args.front();
        }
    }
}

// Every message says what was wrong and what is wanted: the nearest known
// name for a slip, the missing argument, the limit, the system's reason.
TEST(CommandLine, MessagesSayWhatIsWrongAndWhatIsWanted) {
    const std::string good = writeScratch(".xml", kDocument);
    const std::string badSchema = writeScratch(".rng", "<grammar\n<");
    const std::string missing = scratchPath(".missing");
    struct Case {
        std::vector<std::string> args;
        std::string message;  // a part of standard error
    };
    // Limits are tried one step outside the range: 0 where 1 is the least, 32768 where 32767 is
    // the most. The file of pick is optional, so a lone argument is told apart by its form: "10"
    // counts as X and leaves Y missing, while a path counts as the file and leaves both missing.
    const Case cases[] = {
        {{"render", "--widht", "5", good}, "render: unknown option '--widht'; did you mean '--width'?"},
        {{"ids", "--fromat", "json", good}, "did you mean '--format'?"},
        {{"rendr", good}, "unknown command 'rendr'; did you mean 'render'?"},
        {{"pick", good, "10"}, "pick: Y is missing (expected [FILE] X Y)"},
        {{"pick", "10"}, "pick: Y is missing"},
        {{"pick", good}, "pick: X and Y are missing"},
        {{"pick", good, "x", "10"}, "pick: X is a whole number of pixels from 0 up, not 'x'"},
        {{"pick", "--aperture", "32768", good, "1", "1"}, "--aperture takes a whole number of pixels from 0 to 32767"},
        {{"render", "-w", "0", good}, "--width takes a whole number of pixels from 1 to 32767, not '0'"},
        {{"render", "-h", "32768", good}, "--height takes a whole number of pixels from 1 to 32767"},
        {{"check", "--max-problems", "0", good}, "--max-problems takes a whole number from 1 to 1000000000, not '0'"},
        {{"render", "-b", "orangey", good, "-o", scratchPath(".png")}, "cannot read the background colour 'orangey': "
                                                                       "give #RRGGBB, #RRGGBBAA, #RGB, #RGBA, none or one "
                                                                       "of white, black,"},
        {{"render", good, "-o", scratchPath(".jpg")}, "cannot write a '.jpg' image"},
        {{"check", missing}, "cannot read '" + missing + "': No such file or directory"},
        {{"trace", missing}, "cannot read '" + missing + "': No such file or directory"},
        {{"check", "--schema", badSchema, good}, "the schema '" + badSchema + "' is not well-formed XML (line 2)"},
    };
    for (const Case& c : cases) {
        const zotool::ToolResult result = runZodraw(c.args);
        EXPECT_EQ(result.status, 2) << c.args.front() << " " << c.args.back();
        EXPECT_TRUE(contains(result.err, c.message)) << c.message << "\n" << result.err;
    }
    // The help lists the names -b takes, and every one of them is taken.
    const std::string help = runZodraw({"render", "--help"}).out;
    for (const std::string name : {"orange", "silver", "transparent", "grey"}) {
        EXPECT_TRUE(contains(help, name)) << name;
        EXPECT_EQ(runZodraw({"render", "-b", name, good, "-o", scratchPath(".png")}).status, 0) << name;
    }
}

// A name without an extension is a PNG, as the help says; standard input
// is <stdin> in every message.
TEST(CommandLine, OutputWithoutExtensionIsPngAndStandardInputIsNamedOnce) {
    const std::string noExtension = scratchPath("");
    // An assertion that stops the test, because the next line reads the file this run has to
    // create.
    ASSERT_EQ(runZodraw({"render", writeScratch(".xml", kDocument), "-o", noExtension}).status, 0);
    // The hex escape ends at 'P', which is no hex digit, so the literal is four bytes: 0x89, 'P',
    // 'N', 'G'.
    EXPECT_EQ(zotool::readFile(noExtension).substr(0, 4), "\x89PNG");
    EXPECT_TRUE(contains(runZodraw({"render", "-o", scratchPath(".png")}, "<drawable/>").err,
                         "warning: <stdin> draws nothing"));
    EXPECT_TRUE(contains(runZodraw({"check"}, "<drawable><lien/></drawable>").out, "<stdin>:1:11: "));
    EXPECT_TRUE(contains(runZodraw({"encode-image"}, "not a PNG").err, "error: <stdin> is not a PNG file"));
}

TEST(CommandLine, PositionIsValidatedAsAPoint) {
    const std::string png = pngFile();
    // Rejected forms: too few or too many numbers, an empty part, nan and inf, hexadecimal,
    // letters, a number too large for a double (1e999), and a space at either end or before a
    // comma. In "1.,2,3e" the fault is the exponent without digits, since "1." is accepted below.
    for (const std::string position : {"1,2", "1,2,3,4", "nan,0,0", "inf,0,0", "0x10,0,0", "1,,2", "", "a,b,c", "1 ,2,3", "1,2,3 ", "1e999,0,0", " 1,2,3", "1.,2,3e"}) {
        const zotool::ToolResult result = runZodraw({"encode-image", "--position", position, png});
        EXPECT_EQ(result.status, 2) << position;
        EXPECT_TRUE(contains(result.err, "--position takes a point")) << position << ": " << result.err;
        // The image itself is valid, so the complaint must be about the position alone. The search
        // is case-sensitive, so a ".png" in a path would not trip it.
        EXPECT_FALSE(contains(result.err, "PNG")) << result.err;
    }
    // Accepted forms: signs, exponents in either case, a point with digits on one side of it, and
    // a space or tab after a comma.
    for (const std::string position : {"1,2,3", "-1.5, 2e3,0", "+0,-0,.5", "1.,2E+2,\t3"}) {
        const zotool::ToolResult result = runZodraw({"encode-image", "--position", position, png});
        EXPECT_EQ(result.status, 0) << position << ": " << result.err;
        // The position is printed as it was typed, not reformatted: "+0,-0,.5" comes back with its
        // signs and bare point.
        EXPECT_EQ(result.out.rfind("<image position=\"" + position + "\"", 0), 0u) << result.out;
        // The element it prints is one that check accepts.
        const zotool::ToolResult checked =
            runZodraw({"check", "-"}, "<drawable><graphics>" + result.out + "</graphics></drawable>");
        EXPECT_EQ(checked.status, 0) << position << ": " << checked.out;
    }
}

#if !defined(_WIN32)

namespace {

// Wraps the argument in single quotes, inside which the shell expands nothing. A single quote in
// the text closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
// An empty argument becomes '' and so still counts as an argument.
std::string shQuoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Shell {
    // The exit status of the shell line, or -1 if the shell did not exit normally, for instance
    // when a signal ended it.
    int status;
    std::string err;
};

// Runs zodraw with args through the shell, prefix before it and standard
// output sent to `to`.
Shell runShell(const std::string& prefix, const std::vector<std::string>& args, const std::string& to) {
    // Standard error goes to a file of its own, so the message can still be read when standard
    // output is a device that refuses writes.
    const std::string err = scratchPath(".err");
    std::string line = prefix + " " + shQuoted(ZODRAW_EXECUTABLE);
    for (const std::string& arg : args) line += " " + shQuoted(arg);
    // With /dev/null as standard input, a command that reads it meets the end of the input at once
    // instead of waiting.
    line += " </dev/null >" + shQuoted(to) + " 2>" + shQuoted(err);
    // The line already holds quoted arguments and is quoted once more as the single argument of sh
    // -c. The inner shell undoes one layer and runs the prefix and zodraw together; zodraw comes
    // last, so its status is the one returned.
    const int raw = std::system(("sh -c " + shQuoted(line)).c_str());
    // The members are initialised from left to right, and the error text is read here, before the
    // file is removed.
    Shell result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, zotool::readFile(err)};
    std::remove(err.c_str());
    return result;
}

// Directory order is unspecified. Callers compare the result with a list of one name, so no
// sorting is needed; a longer expected list would need it.
std::vector<std::string> scratchNamesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(CommandLine, EveryLostWriteIsAnError) {
    // Writes to /dev/full fail as if the disk were full, which gives a write error without filling
    // anything.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string good = writeScratch(".xml", kDocument);
    const std::string faulty = writeScratch(".xml", "<drawable><lien/></drawable>");
    struct Case {
        std::vector<std::string> args;
    };
    // Where the output file is /dev/full, -f names the format, as that path has no extension to
    // tell it by. The last case uses the faulty document: check would answer 1, but its lost
    // report has to turn that into 2.
    const Case cases[] = {
        {{"render", good, "-o", "/dev/full", "-f", "png"}},
        {{"render", good, "-o", "/dev/full", "-f", "svg"}},
        {{"render", good, "-o", "/dev/full", "-f", "pdf"}},
        {{"render", good, "-f", "svg"}},
        {{"render", good, "-f", "png"}},
        {{"trace", good}},
        {{"pick", "-w", "100", good, "50", "50"}},
        {{"ids", good}},
        {{"ids", "--format", "json", good}},
        {{"encode-image", pngFile()}},
        {{"check", faulty}},
    };
    for (const Case& c : cases) {
        const Shell result = runShell("", c.args, "/dev/full");
        EXPECT_EQ(result.status, 2) << c.args.front() << " " << c.args.back() << ": " << result.err;
        EXPECT_TRUE(contains(result.err, "zodraw: error: cannot write")) << c.args.front() << ": " << result.err;
    }
}

TEST(CommandLine, FailedOutputLeavesTheEarlierFileInPlace) {
    // Enough geometry that every format writes well over 512 bytes.
    std::string many = "<drawable><graphics>";
    // Line i runs from (0,i) to (100-i,100), so the first ends at x = 100 and the last at x = 61.
    // The slopes differ, which keeps the picture from being a simple repeated pattern.
    for (int i = 0; i < 40; ++i)
        many += "<line start='0," + std::to_string(i) + ",0' end='" + std::to_string(100 - i) + ",100,0'/>";
    const std::string good = writeScratch(".xml", many + "</graphics></drawable>");
    // A directory of its own lets the test list all that is in it, so a temporary file left behind
    // would show.
    const std::string directory = scratchPath(".dir");
    std::filesystem::create_directory(directory);
    for (const std::string format : {"png", "svg", "pdf"}) {
        const std::string target = directory + "/picture." + format;
        // The unnamed stream is closed at the end of this statement, so the old text is in the
        // file before zodraw starts. It is written by the test process, outside the limit set
        // below.
        std::ofstream(target) << "the earlier picture";
        // A file-size limit of 512 bytes makes the write fail part-way
        // through; the signal that would stop the tool is ignored, so it
        // sees the failed write itself.
        const Shell failed = runShell("ulimit -f 1; trap '' XFSZ;", {"render", good, "-w", "300", "-o", target}, "/dev/null");
        EXPECT_EQ(failed.status, 2) << format << ": " << failed.err;
        EXPECT_TRUE(contains(failed.err, "cannot write")) << failed.err;
        EXPECT_EQ(zotool::readFile(target), "the earlier picture") << format;
        // Exactly one name may remain: a second would be a leftover of the failed write, and none
        // would mean the old picture was lost.
        EXPECT_EQ(scratchNamesIn(directory), std::vector<std::string>{"picture." + format}) << format;

        // Written in full, the new picture replaces the old one.
        const Shell written = runShell("", {"render", good, "-w", "300", "-o", target}, "/dev/null");
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_NE(zotool::readFile(target), "the earlier picture");
        EXPECT_EQ(scratchNamesIn(directory), std::vector<std::string>{"picture." + format});
        // The next format expects its own file alone in the directory, so this one has to go
        // first.
        std::filesystem::remove(target);
    }
    std::filesystem::remove_all(directory);
}

// Standard input and standard error on a terminal, through script(1).
TEST(CommandLine, TerminalGetsANoticeAndColour) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
    const std::string transcript = scratchPath(".txt");
    // Runs a shell line with a terminal made by script and returns what appeared on it. The record
    // script keeps goes to /dev/null; the copy it prints is caught in the transcript, which is
    // read and then removed so the next call starts afresh.
    auto onTerminal = [&](const std::string& line) {
        const std::string command = "script -qec " + shQuoted(line) + " /dev/null </dev/null >" + shQuoted(transcript);
        // This tells whether a shell could be started at all. The status of the command is not
        // checked, since two of the lines below are meant to fail.
        EXPECT_EQ(std::system(command.c_str()) == -1, false);
        const std::string out = zotool::readFile(transcript);
        std::remove(transcript.c_str());
        return out;
    };
    const std::string tool = shQuoted(ZODRAW_EXECUTABLE);
    // Unsetting NO_COLOR keeps the result independent of the environment the tests run in. With no
    // file named, check turns to standard input, here the terminal, and says so.
    const std::string waiting = onTerminal("unset NO_COLOR; " + tool + " check");
    EXPECT_TRUE(contains(waiting, "zodraw: reading standard input")) << waiting;

    const std::string coloured = onTerminal("unset NO_COLOR; " + tool + " ids " + shQuoted(scratchPath(".missing")));
    // The escape sequences switch to bold red before "error:" and reset after it.
    EXPECT_TRUE(contains(coloured, "\033[1;31merror:\033[0m")) << coloured;
    const std::string plain = onTerminal("NO_COLOR=1 " + tool + " ids " + shQuoted(scratchPath(".missing")));
    // The text has to match in one piece, so a colour code before or after "error:" would break
    // it.
    EXPECT_TRUE(contains(plain, "zodraw: error: cannot read")) << plain;

    // Not on a terminal: no notice, no colour.
    const zotool::ToolResult piped = runZodraw({"ids", scratchPath(".missing")});
    EXPECT_EQ(piped.err.rfind("zodraw: error: cannot read", 0), 0u) << piped.err;
    EXPECT_FALSE(contains(runZodraw({"check"}).err, "reading standard input"));
}

#endif
