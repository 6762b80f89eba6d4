// Made-up research-note items and page files for benchmarks and tests: every wording the
// decoder rewrites, with the mix of accepted and rejected notes a real page has. The same
// seed always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// count note items as the page cutter hands them to the decoder: one note line followed by
// its separator line, 300 to 500 bytes each.
//   generateNoteItems(3000, 1)[0] == "1.业内点评】【2019-10-19】【出处】甲乙证券..."
std::vector<std::string> generateNoteItems(size_t count, uint64_t seed);

// A whole stored page of one stock: an HTML head line, notes lines each followed by a
// separator line, and a closing line; line ends are LF.
std::string generatePage(size_t notes, uint64_t seed);
