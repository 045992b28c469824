#pragma once
#include <string>

namespace eng {
class Store;
} // namespace eng

// The best a player did in each career level, kept across runs: the most
// stars and the most seconds left at the finish. Written by the results
// screen only; the level cards read them.
namespace level_records {

struct Record {
    int stars = 0;       // 0..3
    int secondsLeft = 0; // 0 when never finished
    bool finished() const { return secondsLeft > 0 || stars > 0; }
};

Record read(const eng::Store& store, int level);
// Keeps the better of the stored record and this finish; returns the result.
Record keep(eng::Store& store, int level, int stars, int secondsLeft);
// "2 of 3 stars, best 80 s left", or empty for a level never finished.
std::string line(const Record& r);

} // namespace level_records
