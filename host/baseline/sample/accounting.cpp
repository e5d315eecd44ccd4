#include "baseline/areas.h"

namespace host::baseline::sample {

void accounting(Description& /*db*/) {}

}  // namespace host::baseline::sample
