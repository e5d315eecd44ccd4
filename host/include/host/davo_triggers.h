#pragma once

#include <cstdint>

#include "host/conversion.h"

/// Brings the triggers of the tables whose names begin with DAVO to their current form, one kind at a time:
///
///     TnDavoConvTrigger(dm).ConverterTrigger(1).ConverterTrigger(2);
///
/// On SQL Server a trigger reports the row counts of its own statements, which a client takes for that of the statement
/// it sent. In the current form it begins by switching those reports off; the rest of its text stays.
class TnDavoConvTrigger {
 public:
  explicit TnDavoConvTrigger(TnDMConvBase& dm) : dm_(dm) {}

  /// Kind 1 is the triggers on insert, 2 those on update and 4 those on delete. Raises for any other.
  TnDavoConvTrigger& ConverterTrigger(std::uint8_t kind);

 private:
  TnDMConvBase& dm_;
};
