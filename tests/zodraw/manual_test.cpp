// The manual page and the bash completion script say what --help says: the
// same commands, and for each command the same options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "zodraw/tool_runner.h"

using zotool::runZodraw;

namespace {

using Options = std::set<std::string>;

// The commands this build has: view only with the live page.
const char* const kCommands[] = {"render", "pick", "ids", "check", "encode-image", "trace", "diff",
#if ZODRAW_LIVE_VIEW
                                 "view"
#endif
};
// The manual page and the completion script travel with every build, so
// they know view too; without it the command only says it is not there.
const char kLiveViewCommand[] = "view";

// Every "--long" in the text, and every "-x" written as "-x, --long".
Options optionsIn(const std::string& text) {
    Options out;
    static const std::regex longOption("--[a-z0-9][a-z0-9-]*"), shortOption("(^|[\\s\\[])(-[a-zA-Z])(,| |\\])");
    for (std::sregex_iterator i(text.begin(), text.end(), longOption), end; i != end; ++i) out.insert(i->str());
    for (std::sregex_iterator i(text.begin(), text.end(), shortOption), end; i != end; ++i) out.insert((*i)[2]);
    return out;
}

Options helpOptions(const std::string& command) {
    const zotool::ToolResult help = runZodraw({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // The paragraphs of prose may name an option in passing; the usage line
    // and the option lines list them.
    std::istringstream lines(help.out);
    std::string line, listed;
    while (std::getline(lines, line))
        if (line.rfind("usage:", 0) == 0 || line.rfind("  -", 0) == 0 || line.rfind("      --", 0) == 0)
            listed += line + "\n";
    Options out = optionsIn(listed);
    out.insert("--help");
    return out;
}

// The manual's options by command: the .TP entries of each ".SS COMMAND",
// with those of "VIEW OPTIONS" where a command's section says they apply.
std::map<std::string, Options> manualOptions() {
    std::string text = zotool::readFile(std::string(ZODRAW_SOURCE_DIR) + "/tools/zodraw.1");
    EXPECT_FALSE(text.empty());
    std::map<std::string, std::string> entries, bodies;
    std::istringstream lines(text);
    std::string line, section;
    bool afterTp = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".SS ", 0) == 0) section = line.substr(4);
        else if (line.rfind(".SH ", 0) == 0) section = line.substr(4) == "VIEW OPTIONS" ? "VIEW OPTIONS" : "";
        else if (afterTp) entries[section] += line + "\n";
        bodies[section] += line + "\n";
        afterTp = line == ".TP";
    }
    std::map<std::string, Options> out;
    auto plain = [](std::string s) {
        s = std::regex_replace(s, std::regex("\\\\-"), "-");
        return std::regex_replace(s, std::regex("\\\\f[A-Z]"), " ");
    };
    for (const char* command : kCommands) {
        std::string listed = plain(entries[command]);
        if (bodies[command].find("The VIEW OPTIONS apply.") != std::string::npos) listed += plain(entries["VIEW OPTIONS"]);
        out[command] = optionsIn(listed);
        out[command].insert("--help");  // "Every command takes --help."
    }
    return out;
}

std::string join(const Options& options) {
    std::string out;
    for (const std::string& o : options) out += o + " ";
    return out;
}

}  // namespace

TEST(Manual, EveryCommandsOptionsAreTheOnesItsHelpLists) {
    const std::map<std::string, Options> manual = manualOptions();
    for (const char* command : kCommands) {
        const Options help = helpOptions(command);
        EXPECT_GT(help.size(), 1u) << command;
        EXPECT_EQ(join(manual.at(command)), join(help)) << command;
    }
    // The commands themselves: those that zodraw --help lists have a section.
    const std::string text = zotool::readFile(std::string(ZODRAW_SOURCE_DIR) + "/tools/zodraw.1");
    const std::string overview = runZodraw({"--help"}).out;
    std::set<std::string> listed, described;
    const std::regex commandLine("\\n  ([a-z][a-z-]*) "), sectionLine("\\n\\.SS ([a-z-]+)\\n");
    for (std::sregex_iterator i(overview.begin(), overview.end(), commandLine), end; i != end; ++i) listed.insert((*i)[1]);
    for (std::sregex_iterator i(text.begin(), text.end(), sectionLine), end; i != end; ++i) described.insert((*i)[1]);
    EXPECT_EQ(listed, std::set<std::string>(std::begin(kCommands), std::end(kCommands)));
    std::set<std::string> documented = listed;
    documented.insert(kLiveViewCommand);
    EXPECT_EQ(described, documented);
#if !ZODRAW_LIVE_VIEW
    // Its section says that a build may lack it, and what such a build answers.
    const std::size_t section = text.find("\n.SS view\n");
    ASSERT_NE(section, std::string::npos);
    const std::string body = text.substr(section, text.find("\n.S", section + 1) - section);
    EXPECT_NE(body.find("not in this build"), std::string::npos) << body;
    const zotool::ToolResult view = runZodraw({"view", "--help"});
    EXPECT_EQ(view.status, 2);
    EXPECT_EQ(view.out, "");
#endif
}

namespace {

// The reference's options by command: what each "## COMMAND" section of
// docs/zodraw.md names, with the view options where it says they apply.
std::map<std::string, Options> referenceOptions() {
    std::string text = zotool::readFile(std::string(ZODRAW_SOURCE_DIR) + "/docs/zodraw.md");
    std::replace(text.begin(), text.end(), '`', ' ');  // `-o`, as -o
    EXPECT_FALSE(text.empty());
    std::map<std::string, std::string> sections;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0) section = line.substr(3);
        else sections[section] += line + "\n";
    }
    std::map<std::string, Options> out;
    for (const char* command : kCommands) {
        out[command] = optionsIn(sections[command]);
        if (sections[command].find("The view options apply.") != std::string::npos) {
            const Options view = optionsIn(sections["View options"]);
            out[command].insert(view.begin(), view.end());
        }
        out[command].insert("--help");
    }
    return out;
}

}  // namespace

TEST(Manual, TheReferenceNamesEveryOptionOfEachCommand) {
    const std::map<std::string, Options> reference = referenceOptions();
    for (const char* command : kCommands) EXPECT_EQ(join(reference.at(command)), join(helpOptions(command))) << command;
}

#if !defined(_WIN32)

namespace {

// What the completion script offers for the words, the last being completed.
Options completions(const std::string& words) {
    const std::string script = std::string(ZODRAW_SOURCE_DIR) + "/tools/zodraw.bash";
    const std::string out = zotool::scratchPath(".txt");
    const std::string line = "bash --norc --noprofile -c '. \"$0\"; COMP_WORDS=(" + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zodraw; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" +
                             script + "' >'" + out + "' 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    std::istringstream lines(zotool::readFile(out));
    std::remove(out.c_str());
    Options offered;
    std::string word;
    while (std::getline(lines, word))
        if (!word.empty()) offered.insert(word);
    return offered;
}

}  // namespace

TEST(Completion, OffersTheCommandsAndEachCommandsOptions) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
    Options commands(std::begin(kCommands), std::end(kCommands));
    commands.insert({kLiveViewCommand, "help", "-h", "--help", "--version", "-V"});
    EXPECT_EQ(join(completions("zodraw \"\"")), join(commands));
    for (const char* command : kCommands)
        EXPECT_EQ(join(completions(std::string("zodraw ") + command + " -")), join(helpOptions(command))) << command;
    // Values from a fixed set.
    EXPECT_EQ(join(completions("zodraw ids --format \"\"")), "json text ");
    EXPECT_EQ(join(completions("zodraw render -f p")), "pdf png ");
    EXPECT_EQ(join(completions("zodraw pick --antialias n")), "none ");
}

#endif
