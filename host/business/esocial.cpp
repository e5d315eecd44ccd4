/*
 * Builds in code the member lists, number and text, of two enumerations.
 */
#include "host/esocial.h"

template <>
std::vector<TnMembro> TnEnumTipo<TneSocialEvento>::Membros() {
  constexpr int events[]{1000, 1005, 1010, 1020, 1030, 1035, 1040, 1050, 1060, 1070, 1080, 1200, 1202, 1207,
                         1210, 1250, 1260, 1270, 1280, 1295, 1298, 1299, 1300, 2100, 2190, 2200, 2205, 2206,
                         2210, 2220, 2230, 2240, 2241, 2250, 2260, 2298, 2299, 2300, 2306, 2399, 2400, 2500,
                         2501, 3000, 3500, 4000, 5001, 5002, 5003, 5011, 5012, 5013, 5501};
  // A member's number is its place in the list: "Nenhum" takes 0, so S-1000 gets 1 and S-1005 gets
  // 2. This catches a code left out or added, but not two swapped.
  static_assert(std::size(events) == static_cast<std::size_t>(TneSocialEvento::S5501));

  std::vector<TnMembro> membros{{0, "Nenhum"}};
  for (int event : events) membros.push_back({static_cast<int>(membros.size()), Format("S-%d", event)});
  return membros;
}

template <>
std::vector<TnMembro> TnEnumTipo<TneSocialStatusTransacao>::Membros() {
  std::vector<TnMembro> membros;
  for (int code = 0; code <= 13; ++code) membros.push_back({code, Format("Status %d", code)});
  return membros;
}
