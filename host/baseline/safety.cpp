#include "baseline/areas.h"

namespace host::baseline {

void safety(Description& /*db*/) {}

}  // namespace host::baseline
