// Dispatch of the parser's callbacks to the handler stack.
#include <gtest/gtest.h>

#include <clocale>
#include <new>
#include <string>
#include <vector>

#include "engine/xml_drawer.h"
#include "testkit/recording_host.h"
#include "support/draw_helpers.h"

namespace {

// A handler that accepts every child except those named "skip" and logs
// what happens to it; "boom" throws std::bad_alloc from createChild.
class LoggingHandler : public ElementHandler {
public:
    LoggingHandler(std::vector<std::string>& log, std::string name, int* alive)
        : log_(log), name_(std::move(name)), alive_(alive) {
        // alive_ points at PassResult::aliveAfter, shared by the handlers of one pass: it counts
        // the living ones while the pass runs and what is left once the drawer is gone.
        ++*alive_;
    }
    ~LoggingHandler() override { --*alive_; }

    void onStart(XmlDrawer& drawer, const AttributeList& attributes) override {
        std::string line = "start " + name_ + " top=" + topName(drawer);
        for (const Attribute a : attributes) line += " " + std::string(a.localName) + "=" + std::string(a.valueBegin, a.valueEnd);
        log_.push_back(line);
    }
    void onEnd(XmlDrawer&) override { log_.push_back("end " + name_); }
    ElementHandler* createChild(XmlDrawer& drawer, const char* localName) override {
        const std::string child = localName;
        if (child == "skip") return nullptr;
        if (child == "boom") throw std::bad_alloc();
        // The child gets the same log and counter, so its lines fall between its parent's in the
        // order the callbacks came.
        return drawer.make<LoggingHandler>(log_, child, alive_);
    }
    void onChildEnd(XmlDrawer&, ElementHandler& child) override {
        // On a handler of another type this cast throws std::bad_cast. topName() uses static_cast
        // instead and so relies on the handlers of the pass being LoggingHandlers, the root
        // included.
        auto& c = dynamic_cast<LoggingHandler&>(child);
        log_.push_back("childEnd " + name_ + "<-" + c.name_ + " alive=" + std::to_string(*alive_));
    }
    void onCharacters(XmlDrawer&, const char* bytes, std::int32_t count) override {
        // The length comes from count, so the text needs no terminating zero byte.
        log_.push_back("text " + name_ + " '" + std::string(bytes, static_cast<std::size_t>(count)) + "'");
    }

    static std::string topName(XmlDrawer& drawer) {
        return static_cast<LoggingHandler&>(drawer.topHandler()).name_;
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
    int* alive_;
};

struct PassResult {
    std::vector<std::string> log;
    int aliveAfter = 0;
    // -1 is no depth, so a 0 seen by a test was really read from the drawer.
    int ignoreDepthAfter = -1;
};

// The document element is already a child of the handler named root, so it goes through
// createChild like the others, and root's childEnd line closes the log of a complete pass. root
// itself gets no start or end line.
PassResult runLogged(const std::string& document) {
    PassResult result;
    IdNameTable idNames;
    std::string cursorType;
    zorecord::RecordingHost host;
    {
        // The inner block destroys the drawer and its handlers before result is returned, since
        // their destructors still write to result.aliveAfter. idNames, cursorType and host are
        // declared outside it and so outlive the drawer.
        XmlDrawer drawer(document.data(), static_cast<std::int32_t>(document.size()), PassOutput{idNames, cursorType},
                         host.worldDraw());
        drawer.runWithRoot<LoggingHandler>(result.log, "root", &result.aliveAfter);
        result.ignoreDepthAfter = drawer.ignoreDepth();
    }
    return result;
}

using Log = std::vector<std::string>;

TEST(Pass, RefusedElementIsSkippedWithItsWholeSubtree) {
    // createChild returns null for skip, so b, c, both texts and their end tags leave no line, and
    // d is handled as usual. alive=3 counts root, a and d; when root sees a end, d is gone and 2
    // remain.
    const PassResult r = runLogged("<a><skip><b><c>x</c></b>y</skip><d/></a>");
    EXPECT_EQ(r.log, (Log{"start a top=a", "start d top=d", "end d", "childEnd a<-d alive=3", "end a",
                          "childEnd root<-a alive=2"}));
    EXPECT_EQ(r.ignoreDepthAfter, 0);
    EXPECT_EQ(r.aliveAfter, 0);
}

TEST(Pass, ChildEndsBeforeItsParentSeesItAndIsStillAlive) {
    // The namespace declaration for q is not among the logged attributes, and q:n arrives as n.
    const PassResult r = runLogged("<a k='v' q:n='w' xmlns:q='urn:q'><b/></a>");
    // onStart runs with the handler already on the stack, which owns it
    // from then on; names are local parts.
    EXPECT_EQ(r.log[0], "start a top=a k=v n=w");
    EXPECT_EQ(r.log[1], "start b top=b");
    EXPECT_EQ(r.log[2], "end b");
    EXPECT_EQ(r.log[3], "childEnd a<-b alive=3");  // root, a and b
}

TEST(Pass, NamespacedElementsAreMatchedByLocalName) {
    // The second applyColor comes from closing graphics, which puts the earlier colour back.
    EXPECT_EQ(zotest::drawLines("<z:drawable xmlns:z='urn:z'><z:graphics color='#FF0000'/></z:drawable>"),
              (Log{"applyColor 255 0 0", "applyColor 0 0 0"}));
}

TEST(Pass, CharacterDataGoesToTheInnermostHandler) {
    const PassResult r = runLogged("<a>1<b>2</b></a>");
    // Entries 0 and 2 are the start lines of a and b.
    EXPECT_EQ(r.log[1], "text a '1'");
    EXPECT_EQ(r.log[3], "text b '2'");
}

TEST(Pass, MalformedDocumentStopsWithoutEndingOpenHandlers) {
    // b and c are complete, but a and d are still open where the text stops, so those two get no
    // end line.
    const PassResult r = runLogged("<a><b><c/></b><d>");
    EXPECT_EQ(r.log.back(), "start d top=d");
    for (const std::string& line : r.log) EXPECT_NE(line, "end a");
    EXPECT_EQ(r.aliveAfter, 0);  // released when the pass ends

    // The end tag of a arrives while b is open, which is already an error, so neither of them
    // ends.
    const PassResult mismatched = runLogged("<a><b></a>");
    EXPECT_EQ(mismatched.log, (Log{"start a top=a", "start b top=b"}));
}

TEST(Pass, EmptyTextMakesNoCallbacks) {
    const PassResult r = runLogged("");
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.aliveAfter, 0);
}

TEST(Pass, FailingHandlerEndsThePassAsMalformedXmlWould) {
    // The exception leaves b's createChild; c and the end tags of b and a then go unreported.
    const PassResult r = runLogged("<a><b><boom/><c/></b></a><!-- more -->");
    // Nothing after the failure reaches a handler; nothing gets onEnd.
    EXPECT_EQ(r.log, (Log{"start a top=a", "start b top=b"}));
    EXPECT_EQ(r.aliveAfter, 0);
}

TEST(Pass, DocumentsWithoutADrawableElementDrawNothing) {
    // In order: graphics as the root, drawable below another root, an empty drawable, and a
    // drawable with text alone.
    for (const char* document : {"<graphics color='#FF0000'><line start='0,0,0' end='1,1,1'/></graphics>",
                                 "<other><drawable><graphics color='#FF0000'/></drawable></other>",
                                 "<drawable/>", "<drawable>text</drawable>"}) {
        EXPECT_TRUE(zotest::drawLines(document).empty()) << document;
    }
}

TEST(Pass, UnknownElementSkipsItsContentAndDrawingGoesOn) {
    // Neither the colour nor the line inside the refused element shows. The expected entry is the
    // point count 2, then (2,0,0) and (3,0,0).
    EXPECT_EQ(zotest::drawLines("<drawable><graphics><unknown><graphics color='#00FF00'>"
                                "<line start='0,0,0' end='1,0,0'/></graphics></unknown>"
                                "<line start='2,0,0' end='3,0,0'/></graphics></drawable>"),
              (Log{"drawPolyline 2 2 0 0 3 0 0"}));
}

TEST(Pass, TruncatedInsideGraphicsDrawsWhatCameBeforeAndRestoresNothing) {
    // The cut falls inside the second line's tag, before graphics closes, so the applyColor that
    // would restore the colour is missing.
    EXPECT_EQ(zotest::drawLines("<drawable><graphics color='#0000FF'><line start='0,0,0' end='1,0,0'/><line st"),
              (Log{"applyColor 0 0 255", "drawPolyline 2 0 0 0 1 0 0"}));
}

TEST(Pass, SamePassesGiveTheSameMarkers) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString("<drawable><graphics id='a'/><graphics id='b'/></drawable>");
    zorecord::RecordingHost first, second;
    first.draw(drawable);
    second.draw(drawable);
    EXPECT_EQ(first.lines(), second.lines());
    // Markers follow the ids in document order, so b still has 2 after two draws.
    EXPECT_STREQ(drawable.getIdNameByGsMarker(2), "b");
}

// The locale in force when the pass starts decides how its numbers read: a
// comma decimal point makes "1,5" one number.
TEST(Pass, ReadsNumbersInTheLocaleItStartsIn) {
    // With a decimal point these are six numbers, of which the first three make the point 1 5 2;
    // with a decimal comma they are three, 1.5 2.5 3.5.
    const std::string document = zotest::inGraphics("<line start='1,5,2,5,3,5' end='0,0,0,0,0,0'/>");
    // Drawn before any setlocale call here, since a program starts in the C locale.
    const std::vector<std::string> inC = zotest::drawLines(document);
    const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"};
    const char* chosen = nullptr;
    for (const char* name : kCommaLocales) {
        // setlocale returns null for a locale that is not installed and changes nothing, so the
        // loop can simply try the next spelling.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a comma decimal point is installed";
    const std::vector<std::string> inComma = zotest::drawLines(document);
    // The locale belongs to the whole process, so it is put back before the comparison; otherwise
    // later tests would read their numbers with a decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(inC, (std::vector<std::string>{"drawPolyline 2 1 5 2 0 0 0"}));
    EXPECT_EQ(inComma, (std::vector<std::string>{"drawPolyline 2 1.5 2.5 3.5 0 0 0"})) << chosen;
}

}  // namespace
