// Character encodings of documents that libxml2 may lack.
#pragma once

// Where libxml2 cannot read windows-1252 (built without iconv, as on
// Windows), registers a decoder for it under that name and "CP1252". Called
// once, after xmlInitParser and before the first parse.
void registerMissingXmlEncodings();
