#pragma once

#include <cstdint>

#include "host/conversion.h"

/// Brings the application's own DAVO triggers on SQL Server to their current form, one kind at a time:
///
///     TnDavoConvTrigger(dm).ConverterTrigger(1).ConverterTrigger(2);
///
/// No release creates or relies on those triggers, and the baseline has none, so this host has nothing to convert.
class TnDavoConvTrigger {
 public:
  explicit TnDavoConvTrigger(TnDMConvBase& /*dm*/) {}

  TnDavoConvTrigger& ConverterTrigger(std::uint8_t /*kind*/) { return *this; }
};
