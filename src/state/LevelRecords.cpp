/*
 * Keeps the best stars and the most seconds left of each level in the store, under keys built from
 * the level number. keep reads the old record, merges the new run into it and writes it back.
 */
#include "state/LevelRecords.h"

#include "platform/store/Store.h"

#include <algorithm>

namespace level_records {

namespace {

std::string starsKey(int level) {
    return "Stars" + std::to_string(level);
}
std::string timeKey(int level) {
    return "BestTime" + std::to_string(level);
}

} // namespace

Record read(const eng::Store& store, int level) {
    const std::string stars = starsKey(level), time = timeKey(level);
    // Stored values are forced into range: 7 stars read as 3, and negative seconds as 0.
    return {std::clamp(store.get(eng::StoreKey<int32_t>::dynamic(stars)), 0, 3),
            std::max(0, store.get(eng::StoreKey<int32_t>::dynamic(time)))};
}

Record keep(eng::Store& store, int level, int stars, int secondsLeft) {
    Record best = read(store, level);
    // The two bests are independent: 3 stars with 20 s, then 2 stars with 45 s, give 3 stars and
    // 45 s.
    best.stars = std::max(best.stars, std::clamp(stars, 0, 3));
    best.secondsLeft = std::max(best.secondsLeft, secondsLeft);
    const std::string starsName = starsKey(level), timeName = timeKey(level);
    store.set(eng::StoreKey<int32_t>::dynamic(starsName), best.stars);
    store.set(eng::StoreKey<int32_t>::dynamic(timeName), best.secondsLeft);
    return best;
}

std::string line(const Record& r) {
    // An unfinished record gives an empty line.
    if (!r.finished()) return {};
    return std::to_string(r.stars) + " of 3 stars, best " + std::to_string(r.secondsLeft) + " s left";
}

} // namespace level_records
