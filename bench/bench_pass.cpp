// The drawing pass over whole documents, on a host that does nothing, against
// the parser alone with empty callbacks (the floor), against reading the same
// text into a tree, and, for the image document, against the floor plus
// libpng reading the same PNG files.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/png_peers.h"
#include "drawable/ZoGiXmlDrawStream.h"
#include "testkit/recording_host.h"

namespace {

void saxFloor(benchmark::State& state, const std::string& text) {
    xmlSAXHandler handler = zobench::floorHandler();
    for (auto _ : state) {
        int result = xmlSAXUserParseMemory(&handler, nullptr, text.data(), static_cast<int>(text.size()));
        zobench::keep(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void pass(benchmark::State& state, const std::string& text) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(text.c_str());
    zorecord::NullHost host;
    for (auto _ : state) host.draw(drawable);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Touches every node and attribute the way a tree-walking reader would.
std::size_t walk(const xmlNode* node) {
    std::size_t seen = 0;
    for (; node != nullptr; node = node->next) {
        seen += node->type;
        if (node->type == XML_ELEMENT_NODE) {
            seen += std::strlen(reinterpret_cast<const char*>(node->name));
            for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
                seen += std::strlen(reinterpret_cast<const char*>(attribute->name));
                if (attribute->children != nullptr && attribute->children->content != nullptr)
                    seen += std::strlen(reinterpret_cast<const char*>(attribute->children->content));
            }
        } else if (node->content != nullptr) {
            seen += std::strlen(reinterpret_cast<const char*>(node->content));
        }
        seen += walk(node->children);
    }
    return seen;
}

void dom(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
        std::size_t seen = doc != nullptr ? walk(doc->children) : 0;
        zobench::keep(seen);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void libpngFiles(benchmark::State& state, const std::vector<std::string>& files) {
    for (auto _ : state) {
        for (const std::string& file : files) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
            const zobench::PngSize size = zobench::pngSize(bytes, file.size());
            // A fresh buffer per image, as the pass allocates one per image.
            std::vector<unsigned char> pixels(std::size_t(size.width) * size.height * 4);
            bool ok = zobench::libpngSequential(bytes, file.size(), pixels.data());
            zobench::keep(ok);
            zobench::keep(pixels.data());
        }
    }
}

void registerAll() {
    using zobench::Figure;
    using zobench::input;
    // Each style at each size; the targets differ by style (number-heavy
    // text spends more of the floor's time on numbers, which the DOM
    // reading leaves as text).
    struct Style {
        const char* name;
        double floorTarget;
        double domTarget;
    };
    for (const Style style : {Style{"geometry", 0.72, 3.0}, Style{"nested", 0.72, 1.5}, Style{"detail", 0.68, 1.5}}) {
        for (const char* size : {"1mb", "10mb", "100mb"}) {
            const std::string name = std::string(style.name) + "-" + size;
            const std::string file = name + ".xml";
            const std::string floorName = "sax_floor/" + name;
            const std::string passName = "pass/" + name;
            const std::string domName = "dom/" + name;
            zobench::add(floorName, [file](benchmark::State& s) { saxFloor(s, input(file)); });
            zobench::add(passName, [file](benchmark::State& s) { pass(s, input(file)); });
            zobench::add(domName, [file](benchmark::State& s) { dom(s, input(file)); });
            zobench::addRatio("pass / SAX floor, " + name, Figure::Speed, passName, {floorName}, style.floorTarget);
            zobench::addRatio("pass / DOM reading, " + name, Figure::Speed, passName, {domName}, style.domTarget);
            // The most any pass on this parser can reach in the row above.
            zobench::addRatio("SAX floor / DOM reading (ceiling of the row above), " + name, Figure::Speed,
                              floorName, {domName});
        }
    }

    zobench::add("sax_floor/images", [](benchmark::State& s) { saxFloor(s, input("images.xml")); });
    zobench::add("libpng_sequential/images", [](benchmark::State& s) {
        static const std::vector<std::string> files = zobench::splitPngFiles(input("images.pngs"));
        libpngFiles(s, files);
    });
    zobench::add("pass/images", [](benchmark::State& s) { pass(s, input("images.xml")); });
    zobench::addRatio("image document time / (SAX floor + libpng sequential)", Figure::Time, "pass/images",
                      {"sax_floor/images", "libpng_sequential/images"}, 1.15, false);
}

}  // namespace

int main(int argc, char** argv) { return zobench::run(argc, argv, registerAll); }
