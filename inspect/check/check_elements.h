// Judging a document's tree element by element against the schema.
#pragma once

#include "inspect/check/check.h"
#include "inspect/check/check_consequences.h"
#include "inspect/check/check_schema.h"

namespace zodraw {
namespace check {

// What a document is judged against. `library` is true for the library's own
// language: only then do messages say what the library does with a problem.
struct Language {
    const SchemaModel& model;
    PatternProbe& probe;
    bool library;
    Consequences* consequences = nullptr;  // what problems cost the drawing; null: not told
};

// Reports every problem of the tree that `reading` holds, in document order,
// then what ended the reading. False once the sink wants no more.
bool checkDocument(const Language& language, const Reading& reading, ProblemSink& sink);

}  // namespace check
}  // namespace zodraw
