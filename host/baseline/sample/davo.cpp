#include "baseline/areas.h"

namespace host::baseline::sample {

void davo(Description& /*db*/) {}

}  // namespace host::baseline::sample
