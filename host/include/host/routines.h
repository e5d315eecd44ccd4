#pragma once

// The routines that the DAVO module runs on a schedule, kept in DAVOMAESTRO and DAVOMAESTRODET.

#include <string>
#include <vector>

/// A routine, by its code: `TnTipoRotinaMaestro{6}`.
enum class TnTipoRotinaMaestro : int {};

/// The statements that register one routine, to be run in this order. Each passes over what is registered already,
/// so a schedule that the customer has changed stays.
struct TnQueryMaestro {
  std::string routine;
  std::string schedule;
};

class TnSQLDavoMaestro {
 public:
  /// The routines 0 to 5, which the scheduler began with.
  static std::vector<TnQueryMaestro> AdicionarRotina();
  static std::vector<TnQueryMaestro> AdicionarRotina(const std::vector<TnTipoRotinaMaestro>& routines);
};
