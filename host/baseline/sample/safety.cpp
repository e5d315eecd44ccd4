#include "baseline/areas.h"

namespace host::baseline::sample {

void safety(Description& /*db*/) {}

}  // namespace host::baseline::sample
