#pragma once

// New rows that take the codes after the highest one of their column, or the first free ones under a condition.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/conversion.h"

/// Stops the upgrade, before anything is written, where `count` new codes after the highest one of `table`'s
/// whole-number column `field` (among the rows that `condition` picks) would pass what the column holds by its type
/// in the database. The stop names the customer's codes that must make room. `what` names the new rows in it, in the
/// plural's form: "causa(s) de demissão". With a condition, each new row takes the code after the highest of its
/// own group (the versions of one pay item), and the stop names the rows that reach the limit by their key.
void ConferirCodigosSeguintes(TnDMConvBase& dm, std::string_view table, std::string_view field, std::int64_t count,
                              std::string_view what, std::string_view condition = {});
/// The stop of `ConferirCodigosSeguintes` where the column, of type `type`, has no room for the new codes; none where
/// it has, or `type` is no whole number.
std::optional<std::string> CodigosSeguintesSemLugar(const std::optional<TipoCampo>& type, std::string_view table,
                                                    std::string_view field, std::int64_t count, std::string_view what,
                                                    std::string_view condition = {});

/// The runner's words for the stop of `ConferirCodigosSeguintes`, given before the release's first change: how many new
/// rows, up to which code the column goes, and which of the customer's rows to give which codes.
std::optional<std::string> codesAfterTheHighestWithoutRoom(const std::optional<TipoCampo>& type, std::string_view table,
                                                           std::string_view field, std::int64_t count,
                                                           std::string_view condition = {});

/// The first `count` codes from 1 up that no row of `table` under `condition` holds in `field`, as
/// `TnDMSQLDataSet::PegarCodigoVago` gives them one after another to rows inserted under the condition; fewer where
/// they run out first, at a code outside the condition or one that a row outside it holds.
std::vector<std::int64_t> CodigosVagos(std::string_view table, std::string_view field, std::string_view condition,
                                       std::int64_t count);
/// The walk of `CodigosVagos`: the free codes, and the first code after them that was refused, with why (one outside
/// the condition, or one that a row outside it holds). `heldOutside` has each of the `count` codes wanted that a row
/// outside the condition holds, those after the first refused too: the rows that hold them stand in the new rows' way.
struct FreeCodes {
  std::vector<std::int64_t> codes;
  std::optional<std::int64_t> refused;
  bool outsideTheCondition = false;
  std::vector<std::int64_t> heldOutside;
};
FreeCodes freeCodes(std::string_view table, std::string_view field, std::string_view condition, std::int64_t count);
/// While one lives, each walk of `freeCodes` over a table's column under a condition is made once, as far as the most
/// codes asked, and read again by the later ones: for the checks before a release, over rows that nothing changes in
/// between. One made while another lives leaves the walks to it.
class FreeCodesWalkedOnce {
 public:
  FreeCodesWalkedOnce();
  ~FreeCodesWalkedOnce();
  FreeCodesWalkedOnce(const FreeCodesWalkedOnce&) = delete;
  FreeCodesWalkedOnce& operator=(const FreeCodesWalkedOnce&) = delete;

 private:
  bool owns_;
};
/// The runner's stop, before anything is written, where `count` new rows of `table` take the first free codes of
/// `field` under `condition` (which may be empty) and fewer are free there: how many are free, which, and how many of
/// the customer's rows to give other codes; none where they have room.
std::optional<std::string> CodigosVagosSemLugar(std::string_view table, std::string_view field, std::int64_t count,
                                                std::string_view condition);
