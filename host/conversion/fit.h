#pragma once

#include "host/field_type.h"
#include "host/variant.h"

namespace host {

/// Whether every value of one type is also a value of the other.
bool alwaysFits(TipoCampo from, TipoCampo to);

/// Whether a column of `type` can hold the value without cutting or rounding it.
bool fits(const Variant& value, TipoCampo type);

}  // namespace host
