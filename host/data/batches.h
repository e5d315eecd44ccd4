#pragma once

// How much goes to a server at once, where the host writes many values into one question or sends many statements
// in one round trip. Each limit is one rule, for every place that the rule holds.

#include <cstddef>

namespace host {

/// The most values written out in the list of one `in`: Firebird 3 takes a statement of at most 64 KB, which a few
/// hundred keys of the application's fill no more than a part of.
inline constexpr std::size_t valuesInOneList = 200;

/// The most rows of one union of one-row selects, such as codes given a name to be compared: Firebird reads at most
/// 255 tables in a statement, and each select of the union reads one, so this is fewer than the values of a list.
inline constexpr std::size_t rowsInOneUnion = 100;

/// The most statements sent in one round trip: their answers wait in the link's buffers until they are read, and a
/// few hundred fit there.
inline constexpr std::size_t statementsInOneRoundTrip = 100;

}  // namespace host
